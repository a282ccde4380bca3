-- A redneck of the level, armed with a shotgun whose bullets fly straight
-- from where he stands. He patrols the loop of his own waypoints, one after
-- the other, for as long as the level lasts; a redneck that the level gave
-- no waypoints stands guard where he was placed.

-- Frames of the redneck model's clips: {first, last, seconds per cycle}.
REDNECK_CLIPS = {
    stand = {0, 0, 1.0},
    walk = {1, 16, 1.1},
}

-- The shotgun's bullet: world units per second, how far it carries, and its
-- collision radius.
REDNECK_BULLET_SPEED = 12.0
REDNECK_BULLET_RANGE = 8.0
REDNECK_BULLET_RADIUS = 0.1

-- Shows one of the clips on the current redneck; the clip restarts only when
-- it changes.
function Redneck_show(clipName)
    local id = c_EntityGetID()
    local data = LevelData[id]
    if data == nil then
        data = {}
        LevelData[id] = data
    end
    if data.clip ~= clipName then
        c_EntitySetAnimation(REDNECK_CLIPS[clipName])
        data.clip = clipName
    end
end

function Redneck_update()
    local x, z = c_EntityGetCurrentWaypoint()
    if x == -1 and z == -1 then
        Redneck_show("stand")
        return
    end
    Redneck_show("walk")
    if c_EntityMoveTowardsPoint(x, z) then
        c_EntityNextWaypoint()
    end
end

c_EntityCreate("REDNECK")
c_EntitySetModel("assets\\models\\redneck\\redneck.rtg")
c_EntitySetCollisionCircle(0.4)
-- The pace that matches the walk cycle, in world units per second.
c_EntitySetSpeed(1.2)
c_RedneckConfigureWeapon(REDNECK_BULLET_SPEED, REDNECK_BULLET_RANGE, REDNECK_BULLET_RADIUS, false)
Redneck_show("walk")
c_EntitySetUpdateFunction("Redneck_update")
