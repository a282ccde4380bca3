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

-- How loud the alien is, before the floor: a run (full speed) is full noise,
-- a walk treads softly and is never louder than ALIEN_WALK_NOISE; standing
-- still is silent. The floor's amplification multiplies it, so that boards
-- carry a step farther than earth; the game divides it out again to pick the
-- footsteps' gait.
ALIEN_WALK_NOISE = 0.6

-- A bullet costs a visa at most once a second, however long it touches.
ALIEN_HIT_TIMER = "AlienHit"
ALIEN_HIT_SECONDS = 1.0

-- Shows one of the alien's clips; it restarts only when it changes.
function Alien_show(clipName)
    Level_showClip(ALIEN_CLIPS, clipName)
end

function Alien_makeNoise()
    local pace = c_EntityGetSpeed() / ALIEN_BASE_SPEED
    if pace <= 0 then
        c_AlienSetNoise(0)
        Alien_show("stand")
        return
    end
    local amplification = c_EntityGetTileAmplification()
    if amplification <= 0 then
        amplification = 1
    end
    if pace >= 1 then
        c_AlienSetNoise(amplification)
        Alien_show("run")
    else
        c_AlienSetNoise(math.min(pace, ALIEN_WALK_NOISE) * amplification)
        Alien_show("walk")
    end
end

function Alien_countHits()
    local id = c_EntityGetID()
    if Level_isTouchedBy("WEAPON") and c_TimerGetElapsedSeconds(ALIEN_HIT_TIMER, id) >= ALIEN_HIT_SECONDS then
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
