-- The self-test's first test entity. Its update function changes the
-- animation's duration from the 5 seconds given here to 1 second, which is
-- how the self-test sees that update functions run.
function TEST_EntityManagerTestEntity1_update()
    c_EntitySetAnimation({0, 9, 1.0})
end

c_EntityCreate("ENTITY_MANAGER_TEST")
c_EntitySetAnimation({0, 9, 5.0})
c_EntitySetUpdateFunction("TEST_EntityManagerTestEntity1_update")
