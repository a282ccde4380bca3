-- A waypoint record's own entity. The level loader gives the waypoint to its
-- owner; this entity only marks the place, and having no model it is never
-- drawn.
c_EntityCreate("WAYPOINT")
