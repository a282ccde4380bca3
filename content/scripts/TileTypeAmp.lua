-- Runs first whenever a level is created, before any entity's init script:
-- it defines what the other scripts and the game rely on, then sets the
-- sound amplification of the tile types that levels use.

-- The message handler of every update call: the error text followed by the
-- Lua call stack, which the game writes to its log.
function KavrelErrorHandler(message)
    return debug.traceback(tostring(message))
end

-- What the behaviour scripts remember about the running level's entities,
-- one table per entity id.
LevelData = {}

-- The game calls this once a level has been unloaded, while its entities
-- still exist: what the scripts kept about them is dropped.
function NotifyLevelReloading()
    LevelData = {}
end

-- How far a step carries on each kind of floor, relative to open ground:
-- type 1 is the ground outdoors (grass, earth, straw), type 5 the board
-- floors of the buildings, which carry a step twice as far.
c_TileSetAmplification(1, 1.0)
c_TileSetAmplification(5, 2.0)
