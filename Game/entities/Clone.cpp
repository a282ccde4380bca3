#include "entities/Clone.h"

#include "entities/Alien.h"
#include "sound/SoundManager.h"

namespace {

// Far above the level, out of every sense's and the camera's reach.
constexpr float PARKED_HEIGHT = 1000.0f;
constexpr int ON_VOLUME = 70;
constexpr int HUM_VOLUME = 30;

}  // namespace

Clone::Clone() : CollidableEntity(&Type::CLONE) {}

Clone::~Clone() = default;

void Clone::update()
{
    if (!isActive()) {
        frame.setOrigin(0.0f, PARKED_HEIGHT, 0.0f);
        return;
    }
    if (withSound)
        keepHumming();
}

void Clone::activate(const GLFrame* pose, bool sound)
{
    withSound = sound ? 1 : 0;
    everActivated = 1;
    activatedAt = timer.getElapsedSeconds();
    frame.setOrigin(pose->origin);
    for (int i = 0; i < 3; ++i) {
        frame.forward[i] = pose->forward[i];
        frame.up[i] = pose->up[i];
    }
    if (!withSound)
        return;
    playOnSound();
    keepHumming();
}

bool Clone::isActive() const
{
    return everActivated && timer.getElapsedSeconds() - activatedAt < duration;
}

void Clone::playOnSound()
{
    SoundManager* sounds = SoundManager::getInstance();
    if (theAlien && !sounds->isPlaying(onSource))
        onSource = sounds->playSoundAt(theAlien->hologramOnSound, ON_VOLUME, false, this);
}

// The hum is played without looping and restarted whenever it has ended, so
// that it stops by itself soon after the decoy expires.
void Clone::keepHumming()
{
    SoundManager* sounds = SoundManager::getInstance();
    if (theAlien && !sounds->isPlaying(loopSource))
        loopSource = sounds->playSoundAt(theAlien->holoLoopSound, HUM_VOLUME, false, this);
}
