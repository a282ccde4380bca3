-- A cow of the level. It walks the loop of its own waypoints, one after the
-- other, for as long as the level lasts; a cow that the level gave no
-- waypoints stands still.

-- Frames of the cow model's clips: {first, last, seconds per cycle}.
COW_CLIPS = {
    stand = {0, 0, 1.0},
    walk = {1, 16, 1.6},
}

-- Shows one of the clips on the current cow; the clip restarts only when it
-- changes.
function Cow_show(clipName)
    local id = c_EntityGetID()
    local data = LevelData[id]
    if data == nil then
        data = {}
        LevelData[id] = data
    end
    if data.clip ~= clipName then
        c_EntitySetAnimation(COW_CLIPS[clipName])
        data.clip = clipName
    end
end

function Cow_update()
    local x, z = c_EntityGetCurrentWaypoint()
    if x == -1 and z == -1 then
        Cow_show("stand")
        return
    end
    Cow_show("walk")
    if c_EntityMoveTowardsPoint(x, z) then
        c_EntityNextWaypoint()
    end
end

c_EntityCreate("COW")
c_EntitySetModel("assets\\models\\cow\\cow.rtg")
c_EntitySetCollisionCircle(0.5)
-- The pace that matches the walk cycle, in world units per second.
c_EntitySetSpeed(0.6)
Cow_show("walk")
c_EntitySetUpdateFunction("Cow_update")
