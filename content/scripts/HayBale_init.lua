-- A hay bale: scenery.
c_EntityCreate("STATIC_SHADOWED")
c_EntitySetModel("assets\\models\\haybale\\haybale.rtg")
c_EntitySetCollisionCircle(0.45)
