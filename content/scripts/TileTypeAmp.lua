-- Runs first whenever a level is created, before any entity's init script:
-- it defines what the other scripts and the game rely on, then sets the
-- sound amplification of the tile types that levels use.

-- The message handler of every update call: the error text followed by the
-- Lua call stack, which the game writes to its log.
function KavrelErrorHandler(message)
    return debug.traceback(tostring(message))
end

-- What the behaviour scripts keep about the running level: one table per
-- entity id, the rednecks hunting the alien now (by id), and the redneck
-- whose search the game's one path finder is running, or nil.
function Level_resetState()
    LevelData = {}
    Hunters = {}
    PathHolder = nil
end
Level_resetState()

-- The game calls this once a level has been unloaded, while its entities
-- still exist: a second play of the level starts as the first did.
function NotifyLevelReloading()
    Level_resetState()
end

-- The current entity's table in LevelData, made on first use.
function Level_data()
    local id = c_EntityGetID()
    local data = LevelData[id]
    if data == nil then
        data = {}
        LevelData[id] = data
    end
    return data
end

-- Shows one of the clips ({first, last, seconds}) on the current entity;
-- the clip restarts only when it changes.
function Level_showClip(clips, clipName)
    local data = Level_data()
    if data.clip ~= clipName then
        c_EntitySetAnimation(clips[clipName])
        data.clip = clipName
    end
end

-- Whether an entity of the type touches the current entity: its collidee
-- list, walked up to the first match, from the last collision pass.
function Level_isTouchedBy(typeName)
    while not c_EntityNoMoreCollidees() do
        if c_EntityGetCurrentCollidee() == typeName then
            return true
        end
        c_EntityNextCollidee()
    end
    return false
end

-- How far a step carries on each kind of floor, relative to open ground:
-- type 1 is the ground outdoors (grass, earth, straw), type 5 the board
-- floors of the buildings, which carry a step twice as far.
c_TileSetAmplification(1, 1.0)
c_TileSetAmplification(5, 2.0)
