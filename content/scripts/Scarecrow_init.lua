-- The scarecrow in the field: scenery that sways in the wind.
c_EntityCreate("STATIC_SHADOWED")
c_EntitySetModel("assets\\models\\scarecrow\\scarecrow.rtg")
c_EntitySetCollisionCircle(0.3)
c_EntitySetAnimation({0, 15, 4.0})
