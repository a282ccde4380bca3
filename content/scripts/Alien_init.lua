-- The player's alien. The game itself walks it by the player's input and runs
-- its probe and abilities; this script sets it up and, every frame, tells the
-- game how loud it is, shows the clip of its gait and counts the hits of the
-- rednecks' bullets.

-- Frames of the alien model's clips: {first, last, seconds per cycle}.
ALIEN_CLIPS = {
    stand = {0, 0, 1.0},
    walk = {1, 16, 0.8},
    run = {17, 32, 0.5},
}

-- World units per second at full deflection; one arrow key gives a little
-- less, two together the whole of it.
ALIEN_BASE_SPEED = 2.0

-- Footsteps follow the clips: a cycle of each gait lasts as long as its clip,
-- and each foot sets down once in it, at the start and half-way through.
ALIEN_WALK_SECONDS = ALIEN_CLIPS.walk[3]
ALIEN_RUN_SECONDS = ALIEN_CLIPS.run[3]
ALIEN_FIRST_STEP = 0.0
ALIEN_SECOND_STEP = 0.5

-- The probe: world units per second, how far it reaches before it comes
-- back, and its collision radius.
ALIEN_PROBE_SPEED = 8.0
ALIEN_PROBE_RANGE = 3.0
ALIEN_PROBE_RADIUS = 0.3

-- Seconds the decoy runs and a force wall stands; the run, in world units,
-- after which a force wall sets a post.
ALIEN_DECOY_SECONDS = 8.0
ALIEN_WALL_SECONDS = 10
ALIEN_WALL_POST_SPACING = 1

-- A bullet costs a visa at most once a second, however long it touches.
ALIEN_HIT_TIMER = "AlienHit"
ALIEN_HIT_SECONDS = 1.0

function Alien_data()
    local id = c_EntityGetID()
    local data = LevelData[id]
    if data == nil then
        data = {}
        LevelData[id] = data
    end
    return data
end

-- Shows one of the clips on the alien; the clip restarts only when it
-- changes.
function Alien_show(clipName)
    local data = Alien_data()
    if data.clip ~= clipName then
        c_EntitySetAnimation(ALIEN_CLIPS[clipName])
        data.clip = clipName
    end
end

-- The alien is as loud as it is fast: 0 standing, 1 at full speed. A noise
-- at least as loud as the floor's amplification is a run, as the game takes
-- it for the footsteps.
function Alien_makeNoise()
    local noise = c_EntityGetSpeed() / ALIEN_BASE_SPEED
    c_AlienSetNoise(noise)
    if noise == 0 then
        Alien_show("stand")
        return
    end
    local amplification = c_EntityGetTileAmplification()
    if amplification <= 0 then
        amplification = 1
    end
    if noise / amplification >= 1 then
        Alien_show("run")
    else
        Alien_show("walk")
    end
end

function Alien_countHits()
    local hit = false
    while not c_EntityNoMoreCollidees() do
        if c_EntityGetCurrentCollidee() == "WEAPON" then
            hit = true
        end
        c_EntityNextCollidee()
    end
    local id = c_EntityGetID()
    if hit and c_TimerGetElapsedSeconds(ALIEN_HIT_TIMER, id) >= ALIEN_HIT_SECONDS then
        c_AlienRegisterHit()
        c_TimerReset(ALIEN_HIT_TIMER, id)
    end
end

function Alien_update()
    Alien_makeNoise()
    Alien_countHits()
end

c_EntityCreate("ALIEN")
-- Before anything that reaches the alien through the game's pointer to it.
c_AlienSetTheAlien(c_EntityGetID())
c_EntitySetModel("assets\\models\\alien\\alien.rtg")
c_EntitySetCollisionCircle(0.4)
c_AlienSetBaseSpeed(ALIEN_BASE_SPEED)
c_AlienSetWalkSeconds(ALIEN_WALK_SECONDS)
c_AlienSetRunSeconds(ALIEN_RUN_SECONDS)
c_AlienSetThresholdAnimationPercentages(ALIEN_FIRST_STEP, ALIEN_SECOND_STEP, ALIEN_FIRST_STEP, ALIEN_SECOND_STEP)
c_AlienSetNoise(0)
c_AlienConfigureProbe(ALIEN_PROBE_SPEED, ALIEN_PROBE_RANGE, ALIEN_PROBE_RADIUS)
c_AlienSetCloneTime(ALIEN_DECOY_SECONDS)
c_AlienSetWallTime(ALIEN_WALL_SECONDS)
c_AlienSetWallSize(ALIEN_WALL_POST_SPACING)
Alien_show("stand")
c_TimerCreate(ALIEN_HIT_TIMER, c_EntityGetID())
c_EntitySetUpdateFunction("Alien_update")
