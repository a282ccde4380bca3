-- A redneck of the level, armed with a shotgun whose bullets fly straight
-- from where he stands. He patrols the loop of his own waypoints (or stands
-- guard where he was placed, without any), and every frame he is in one of
-- these states:
--   patrol      walks the waypoints, listening and looking;
--   suspicious  heard the alien: turns to the sound and waits, looking;
--   hunt        sees the alien: walks at it along a path of the game's path
--               finder and shoots once in range, facing it with a clear line;
--   search      lost sight of it: goes to where it was last seen and looks
--               round;
--   return      walks back to his patrol;
--   abducted    the alien's probe took him: he waits for his effect and his
--               weapon, then leaves the level.
-- He counts as having heard or spotted the alien once between leaving his
-- patrol and taking it up again.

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

-- World units per second: the patrol's pace matches the walk cycle; a
-- hunter runs almost as fast as the alien.
REDNECK_PATROL_SPEED = 1.2
REDNECK_HUNT_SPEED = 1.8
REDNECK_SEARCH_SPEED = 1.5

-- Senses. Hearing reaches REDNECK_HEARING_RANGE times the alien's noise
-- (plus its body). Sight reaches a range within a field of view in degrees:
-- narrower on patrol than while hunting, when he keeps his eyes on it.
REDNECK_HEARING_RANGE = 4.0
REDNECK_SIGHT_RANGE = 7.0
REDNECK_SIGHT_FOV = 110
REDNECK_HUNT_SIGHT_RANGE = 9.0
REDNECK_HUNT_SIGHT_FOV = 160

-- Shooting: the distance from which he fires, how nearly he must face the
-- alien (degrees) before he takes his aim, how long he takes to raise the
-- gun after spotting it, and the seconds between shots. An alien seen in the
-- open that makes at once for shadow up to 4 units away is hit at most once
-- (about 1.3 s after it was seen, the next shot coming 2.5 s later); one
-- that stands there loses its three visas in under 7 s.
REDNECK_SHOOT_RANGE = 6.0
REDNECK_AIM_FOV = 24
REDNECK_DRAW_SECONDS = 1.0
REDNECK_RELOAD_SECONDS = 2.5

-- Seconds: how long a sound keeps him suspicious, how long he follows an
-- alien he has just lost before searching, how long he may take to reach
-- the place it was last seen, how long he looks round there, and how long
-- he may take to get back to his patrol before walking straight at it.
REDNECK_SUSPICIOUS_SECONDS = 3.0
REDNECK_LOST_SECONDS = 1.0
REDNECK_SEARCH_WALK_SECONDS = 12.0
REDNECK_LOOK_SECONDS = 4.0
REDNECK_RETURN_SECONDS = 20.0
-- Degrees per second of turning while he looks round.
REDNECK_LOOK_TURN_RATE = 90

-- The share of abductions that end in a blood splat instead of a beam-up,
-- and how long the splat's meat flies before the body leaves.
REDNECK_SPLAT_SHARE = 0.25
REDNECK_SPLAT_LINGER_SECONDS = 2.0

-- The redneck's clock, restarted whenever his state changes, and the one of
-- his last shot.
REDNECK_STATE_TIMER = "RedneckState"
REDNECK_SHOT_TIMER = "RedneckShot"

function Redneck_stateSeconds()
    return c_TimerGetElapsedSeconds(REDNECK_STATE_TIMER, c_EntityGetID())
end

function Redneck_enter(data, state)
    data.state = state
    c_TimerReset(REDNECK_STATE_TIMER, c_EntityGetID())
end

function Redneck_show(clipName)
    Level_showClip(REDNECK_CLIPS, clipName)
end

-- Stands still, turning toward (x, z). The game's move clock runs on with a
-- step of length 0, so the first step after standing is no longer than any.
function Redneck_standFacing(x, z)
    Redneck_show("stand")
    c_EntitySetSpeed(0)
    c_EntityMoveTowardsPoint(x, z)
end

-- Turns at once to face (x, z) exactly: the forward axis is read as the step
-- that moving forward makes, and the rest of the turn is made about the up
-- axis.
function Redneck_aimAt(x, z)
    local sx, sz = c_EntityGetPosition()
    c_EntityMoveForward(1)
    local fx, fz = c_EntityGetPosition()
    c_EntityMoveForward(-1)
    fx, fz = fx - sx, fz - sz
    local dx, dz = x - sx, z - sz
    local angle = math.atan2(fz * dx - fx * dz, fx * dx + fz * dz)
    c_EntityRotateLocal(math.deg(angle), 0, 1, 0)
end

-- Paths. The game runs one search at a time for all rednecks, and clearing
-- a path discards whatever search is running; so a redneck holds the path
-- finder (PathHolder) from his request until he has walked his path or given
-- it up, and one who cannot have it walks straight meanwhile.

-- Whether the current redneck has a path to the tile; asks for one when the
-- finder is free.
function Redneck_havePath(data, tileX, tileZ)
    if data.hasPath then
        return true
    end
    local id = c_EntityGetID()
    if PathHolder ~= nil and PathHolder ~= id then
        return false
    end
    PathHolder = id
    data.hasPath = c_RedneckMakePath(tileX, tileZ)
    return data.hasPath
end

-- Gives the path (and the finder, if he holds it) up.
function Redneck_dropPath(data)
    if PathHolder == c_EntityGetID() then
        c_RedneckClearPathPoints()
        PathHolder = nil
    end
    data.hasPath = false
end

-- One step toward (x, z): along a path to its tile while he has one, then
-- (or without one) straight. True once he stands there.
function Redneck_walkTo(data, x, z, speed)
    Redneck_show("walk")
    c_EntitySetSpeed(speed)
    local tileX, tileZ = c_ConvertWorldToTileCoordinates(x, z)
    if data.goalX ~= tileX or data.goalZ ~= tileZ then
        Redneck_dropPath(data)
        data.goalX, data.goalZ, data.pathWalked = tileX, tileZ, false
    end
    if not data.pathWalked and Redneck_havePath(data, tileX, tileZ) then
        local px, pz = c_RedneckGetCurrentPathPoint()
        if c_EntityMoveTowardsPoint(px, pz) then
            if c_RedneckHasNextPathPoint() then
                c_RedneckNextPathPoint()
            else
                data.pathWalked = true
                Redneck_dropPath(data)
            end
        end
        return false
    end
    return c_EntityMoveTowardsPoint(x, z)
end

-- Forgets the goal of the last walk, so that the next walk asks afresh.
function Redneck_endWalk(data)
    Redneck_dropPath(data)
    data.goalX, data.goalZ = nil, nil
end

-- Senses.

function Redneck_sees(data)
    if data.state == "hunt" or data.state == "search" then
        return c_RedneckCheckSight(REDNECK_HUNT_SIGHT_RANGE, REDNECK_HUNT_SIGHT_FOV)
    end
    return c_RedneckCheckSight(REDNECK_SIGHT_RANGE, REDNECK_SIGHT_FOV)
end

-- Where the alien seems to be, and where it will seem to be when a bullet
-- fired now reaches it: its last move is taken to go on.
function Redneck_track(data)
    local x, z = c_RedneckGetAlienPos()
    local now = Redneck_stateSeconds()
    local leadX, leadZ = x, z
    if data.seenX ~= nil and now > data.seenAt then
        local flight = c_EntityDistanceToAlien() / REDNECK_BULLET_SPEED
        local scale = flight / (now - data.seenAt)
        leadX, leadZ = x + (x - data.seenX) * scale, z + (z - data.seenZ) * scale
    end
    data.seenX, data.seenZ, data.seenAt = x, z, now
    return leadX, leadZ
end

-- Hunting: the music and the aura go with the first hunter and the last.

function Redneck_countHunters()
    local count = 0
    for _, hunting in pairs(Hunters) do
        if hunting then
            count = count + 1
        end
    end
    return count
end

function Redneck_startHunt(data)
    local id = c_EntityGetID()
    if not data.spotted then
        data.spotted = true
        c_IncrementTimesSpottedStat(1)
    end
    Redneck_endWalk(data)
    Redneck_enter(data, "hunt")
    data.seenX, data.seenAt = nil, 0
    Hunters[id] = true
    c_SetBerzerk(Redneck_countHunters())
    if data.aura == nil then
        data.aura = makeParticle("aura", id)
    end
end

function Redneck_stopHunt(data)
    Hunters[c_EntityGetID()] = nil
    c_SetBerzerk(Redneck_countHunters())
    if data.aura ~= nil then
        c_EntityRemoveAndDelete(data.aura)
        data.aura = nil
    end
end

-- The states, each given whether he sees the alien this frame.

function Redneck_patrol(data, sees)
    local x, z = c_EntityGetCurrentWaypoint()
    if x == -1 and z == -1 then
        Redneck_show("stand")
        c_EntitySetSpeed(0)
        return
    end
    Redneck_show("walk")
    c_EntitySetSpeed(REDNECK_PATROL_SPEED)
    if c_EntityMoveTowardsPoint(x, z) then
        c_EntityNextWaypoint()
    end
end

function Redneck_suspicious(data, sees)
    Redneck_standFacing(data.soundX, data.soundZ)
    if Redneck_stateSeconds() >= REDNECK_SUSPICIOUS_SECONDS then
        Redneck_backToPatrol(data)
    end
end

function Redneck_hunt(data, sees)
    local id = c_EntityGetID()
    if not sees then
        if Redneck_stateSeconds() - (data.seenAt or 0) >= REDNECK_LOST_SECONDS then
            Redneck_stopHunt(data)
            Redneck_endWalk(data)
            Redneck_enter(data, "search")
            data.looking = false
        elseif data.seenX ~= nil then
            Redneck_walkTo(data, data.seenX, data.seenZ, REDNECK_HUNT_SPEED)
        end
        return
    end
    local aimX, aimZ = Redneck_track(data)
    if c_EntityDistanceToAlien() > REDNECK_SHOOT_RANGE then
        Redneck_walkTo(data, data.seenX, data.seenZ, REDNECK_HUNT_SPEED)
        return
    end
    Redneck_endWalk(data)
    Redneck_standFacing(aimX, aimZ)
    local ready = Redneck_stateSeconds() >= REDNECK_DRAW_SECONDS and c_RedneckCheckWeaponIdle() and
        c_TimerGetElapsedSeconds(REDNECK_SHOT_TIMER, id) >= REDNECK_RELOAD_SECONDS
    if ready and c_RedneckCheckSight(REDNECK_SHOOT_RANGE, REDNECK_AIM_FOV) then
        Redneck_aimAt(aimX, aimZ)
        if c_RedneckInitiateWeapon() then
            c_TimerReset(REDNECK_SHOT_TIMER, id)
        end
    end
end

function Redneck_search(data, sees)
    if not data.looking then
        local arrived = Redneck_walkTo(data, data.seenX, data.seenZ, REDNECK_SEARCH_SPEED)
        if arrived or Redneck_stateSeconds() >= REDNECK_SEARCH_WALK_SECONDS then
            Redneck_endWalk(data)
            data.looking = true
            data.lookStartedAt = Redneck_stateSeconds()
        end
        return
    end
    -- Looks round: faces a point that circles him.
    local looked = Redneck_stateSeconds() - data.lookStartedAt
    local x, z = c_EntityGetPosition()
    local angle = math.rad(looked * REDNECK_LOOK_TURN_RATE)
    Redneck_standFacing(x + math.cos(angle), z + math.sin(angle))
    if looked >= REDNECK_LOOK_SECONDS then
        Redneck_enter(data, "return")
    end
end

function Redneck_return(data, sees)
    local x, z = c_EntityGetCurrentWaypoint()
    if x == -1 and z == -1 then
        x, z = data.homeX, data.homeZ
    end
    if Redneck_stateSeconds() >= REDNECK_RETURN_SECONDS and not data.pathWalked then
        Redneck_dropPath(data)
        data.pathWalked = true
    end
    if Redneck_walkTo(data, x, z, REDNECK_SEARCH_SPEED) then
        Redneck_backToPatrol(data)
    end
end

function Redneck_backToPatrol(data)
    Redneck_endWalk(data)
    data.heard, data.spotted = false, false
    Redneck_enter(data, "patrol")
end

-- Abduction: counted once, when the probe first touches him; he leaves the
-- level once his effect is done with him and his weapon has landed.

function Redneck_abduct(data)
    Redneck_stopHunt(data)
    Redneck_endWalk(data)
    Redneck_enter(data, "abducted")
    c_AlienRegisterAbductedRedneck()
    Redneck_show("stand")
    c_EntitySetSpeed(0)
    local id = c_EntityGetID()
    data.splat = math.random() < REDNECK_SPLAT_SHARE
    if data.splat then
        data.effect = makeParticle("splat", id)
    else
        data.effect = makeParticle("beam", id)
    end
end

function Redneck_effectDone(data)
    if data.effect == nil then
        return true
    end
    if not data.splat then
        return c_BeamUpIsComplete(data.effect)
    end
    if not c_BloodsplatIsComplete(data.effect) then
        data.burstAt = nil
        return false
    end
    data.burstAt = data.burstAt or Redneck_stateSeconds()
    return Redneck_stateSeconds() - data.burstAt >= REDNECK_SPLAT_LINGER_SECONDS
end

function Redneck_abducted(data, sees)
    if data.gone or not Redneck_effectDone(data) or not c_RedneckCheckWeaponIdle() then
        return
    end
    if data.effect ~= nil then
        c_EntityRemoveAndDelete(data.effect)
        data.effect = nil
    end
    data.gone = true
    c_EntityRemoveAndDelete()
end

REDNECK_STATES = {
    patrol = Redneck_patrol,
    suspicious = Redneck_suspicious,
    hunt = Redneck_hunt,
    search = Redneck_search,
    ["return"] = Redneck_return,
    abducted = Redneck_abducted,
}

function Redneck_update()
    local data = Level_data()
    if data.state == nil then
        data.homeX, data.homeZ = c_EntityGetPosition()
        Redneck_enter(data, "patrol")
    end
    if data.state == "abducted" then
        Redneck_abducted(data, false)
        return
    end
    if Level_isTouchedBy("PROBE") then
        Redneck_abduct(data)
        return
    end
    local sees = Redneck_sees(data)
    if sees then
        if data.state ~= "hunt" then
            Redneck_startHunt(data)
        end
    elseif data.state ~= "hunt" and c_RedneckCheckHearing(REDNECK_HEARING_RANGE) then
        if not data.heard then
            data.heard = true
            c_IncrementTimesHeardStat(1)
        end
        Redneck_endWalk(data)
        Redneck_enter(data, "suspicious")
        data.soundX, data.soundZ = c_RedneckGetAlienPos()
    end
    REDNECK_STATES[data.state](data, sees)
end

c_EntityCreate("REDNECK")
c_EntitySetModel("assets\\models\\redneck\\redneck.rtg")
c_EntitySetCollisionCircle(0.4)
c_EntitySetSpeed(REDNECK_PATROL_SPEED)
c_RedneckConfigureWeapon(REDNECK_BULLET_SPEED, REDNECK_BULLET_RANGE, REDNECK_BULLET_RADIUS, false)
c_TimerCreate(REDNECK_STATE_TIMER, c_EntityGetID())
c_TimerCreate(REDNECK_SHOT_TIMER, c_EntityGetID())
Redneck_show("walk")
c_EntitySetUpdateFunction("Redneck_update")
