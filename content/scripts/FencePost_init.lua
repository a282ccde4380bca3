-- A fence post at a corner or gate of a rail fence: scenery, too thin to
-- matter for shadows.
c_EntityCreate("STATIC")
c_EntitySetModel("assets\\models\\fencepost\\fencepost.rtg")
c_EntitySetCollisionCircle(0.1)
