-- The self-test's second test entity. Its update function changes the
-- animation's duration from the 5 seconds given here to 2 seconds, which is
-- how the self-test sees that update functions run.
function TEST_EntityManagerTestEntity2_update()
    c_EntitySetAnimation({0, 9, 2.0})
end

c_EntityCreate("ENTITY_MANAGER_TEST")
c_EntitySetAnimation({0, 9, 5.0})
c_EntitySetUpdateFunction("TEST_EntityManagerTestEntity2_update")
