-- The farm's tractor, parked: scenery.
c_EntityCreate("STATIC_SHADOWED")
c_EntitySetModel("assets\\models\\tractor\\tractor.rtg")
c_EntitySetCollisionCircle(1.2)
