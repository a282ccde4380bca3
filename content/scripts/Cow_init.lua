-- A cow of the level. It grazes a while, then ambles on: to the next of its
-- own waypoints when the level gave it some, else to a spot a little way
-- from where it was put, so that it stays in its pasture. A cow that the
-- alien's probe touches is mutilated: it counts as cattle, drops in a blood
-- splat and leaves the level.

-- Frames of the cow model's clips: {first, last, seconds per cycle}.
COW_CLIPS = {
    stand = {0, 0, 1.0},
    walk = {1, 16, 1.6},
}

-- The pace that matches the walk cycle, in world units per second.
COW_SPEED = 0.6
-- Seconds of grazing between two walks: the least, and the most more.
COW_GRAZE_SECONDS = 4.0
COW_GRAZE_SPREAD_SECONDS = 6.0
-- How far, in world units, a cow without waypoints strays from its place.
COW_WANDER_RADIUS = 1.0
-- Seconds a walk may last; a cow that a wall or the herd stops grazes again.
COW_WALK_SECONDS = 8.0
-- Seconds the meat flies before the body leaves.
COW_SPLAT_LINGER_SECONDS = 2.0

COW_TIMER = "CowState"

function Cow_seconds()
    return c_TimerGetElapsedSeconds(COW_TIMER, c_EntityGetID())
end

function Cow_enter(data, state)
    data.state = state
    c_TimerReset(COW_TIMER, c_EntityGetID())
end

-- Picks where the next walk goes.
function Cow_pickGoal(data)
    local x, z = c_EntityGetCurrentWaypoint()
    if x == -1 and z == -1 then
        local angle = math.random() * 2 * math.pi
        local reach = math.random() * COW_WANDER_RADIUS
        x, z = data.homeX + reach * math.cos(angle), data.homeZ + reach * math.sin(angle)
    else
        c_EntityNextWaypoint()
        x, z = c_EntityGetCurrentWaypoint()
    end
    data.goalX, data.goalZ = x, z
end

-- While it grazes it turns toward where it will go next, with a move of
-- length 0 that keeps the game's move clock running, so the first step of
-- the walk is no longer than any.
function Cow_startGrazing(data)
    Cow_pickGoal(data)
    Cow_enter(data, "graze")
    data.grazeSeconds = COW_GRAZE_SECONDS + math.random() * COW_GRAZE_SPREAD_SECONDS
end

function Cow_graze(data)
    Level_showClip(COW_CLIPS, "stand")
    c_EntitySetSpeed(0)
    c_EntityMoveTowardsPoint(data.goalX, data.goalZ)
    if Cow_seconds() >= data.grazeSeconds then
        Cow_enter(data, "walk")
    end
end

function Cow_walk(data)
    Level_showClip(COW_CLIPS, "walk")
    c_EntitySetSpeed(COW_SPEED)
    if c_EntityMoveTowardsPoint(data.goalX, data.goalZ) or Cow_seconds() >= COW_WALK_SECONDS then
        Cow_startGrazing(data)
    end
end

function Cow_mutilate(data)
    c_IncrementCattleAbducted(1)
    Level_showClip(COW_CLIPS, "stand")
    c_EntitySetSpeed(0)
    Cow_enter(data, "mutilated")
    data.effect = makeParticle("splat", c_EntityGetID())
end

-- Leaves once the splat has burst and its meat has flown a while.
function Cow_mutilated(data)
    if data.gone then
        return
    end
    if data.effect ~= nil then
        if not c_BloodsplatIsComplete(data.effect) then
            return
        end
        data.burstAt = data.burstAt or Cow_seconds()
        if Cow_seconds() - data.burstAt < COW_SPLAT_LINGER_SECONDS then
            return
        end
        c_EntityRemoveAndDelete(data.effect)
    end
    data.gone = true
    c_EntityRemoveAndDelete()
end

function Cow_update()
    local data = Level_data()
    if data.state == nil then
        -- A cow with waypoints stands at its first one and sets off for the
        -- next; one without grazes first.
        data.homeX, data.homeZ = c_EntityGetPosition()
        local x, z = c_EntityGetCurrentWaypoint()
        if x == -1 and z == -1 then
            Cow_startGrazing(data)
        else
            Cow_pickGoal(data)
            Cow_enter(data, "walk")
        end
    end
    if data.state == "mutilated" then
        Cow_mutilated(data)
    elseif Level_isTouchedBy("PROBE") then
        Cow_mutilate(data)
    elseif data.state == "graze" then
        Cow_graze(data)
    else
        Cow_walk(data)
    end
end

c_EntityCreate("COW")
c_EntitySetModel("assets\\models\\cow\\cow.rtg")
c_EntitySetCollisionCircle(0.5)
c_EntitySetSpeed(COW_SPEED)
c_TimerCreate(COW_TIMER, c_EntityGetID())
Level_showClip(COW_CLIPS, "walk")
c_EntitySetUpdateFunction("Cow_update")
