-- A water trough: scenery.
c_EntityCreate("STATIC_SHADOWED")
c_EntitySetModel("assets\\models\\trough\\trough.rtg")
c_EntitySetCollisionCircle(0.6)
