/*
 * Builds each wall as a triangle strip in a fixed array, with index marking where the movable end
 * is written. startWall lays the first post, extendWall drags the end along and turns it into a
 * post when the stretch is long enough, and stopWall or a full strip closes the wall. Calls travel
 * down the chain by recursion, so only its last wall is extended or stopped.
 */
#include "entities/ForceWall.h"

#include "entities/Alien.h"
#include "sound/SoundManager.h"

#include <GL/gl.h>

#include <cmath>

int ForceWall::wallTime = 10;
int ForceWall::wallSize = 1;
float ForceWall::pulse = 0.0f;

namespace {

constexpr float WALL_HEIGHT = 2.0f;
constexpr int CLOSED = -1;
// The float index of the first open end: it overwrites the start post's
// second bottom vertex (vertex 3).
constexpr int FIRST_OPEN_END = 9;
// A committed post moves the open end on by two vertices.
constexpr int POST_FLOATS = 6;
// Past this float index the wall is full and closes.
constexpr int LAST_OPEN_END = 120;
constexpr float PULSE_STEP = 0.01f;
constexpr int SOUND_VOLUME = 70;
// Red pulsing towards yellow, three-quarters opaque.
constexpr float WALL_RED = 1.0f;
constexpr float WALL_BLUE = 0.0f;
constexpr float WALL_ALPHA = 0.75f;

}  // namespace

ForceWall::ForceWall(ForceWall** holder) : link(holder), soundManager(SoundManager::getInstance()) {}

ForceWall::~ForceWall()
{
    // The follower inherits the pointer that held this wall. In a chain A, B, C, deleting B makes
    // A's next point to C and C's link point to A's next.
    if (next)
        next->link = link;
    *link = next;
}

void ForceWall::writeVertex(int at, float x, float y, float z)
{
    vertices[at] = x;
    vertices[at + 1] = y;
    vertices[at + 2] = z;
}

void ForceWall::playAtAlien(unsigned int sound, unsigned int* source) const
{
    if (!theAlien)
        return;
    const unsigned int playing = soundManager->playSoundAt(sound, SOUND_VOLUME, false, theAlien);
    if (source)
        *source = playing;
}

void ForceWall::startWall(float x, float z)
{
    if (index == CLOSED) {
        if (!next)
            next = new ForceWall(&next);
        next->startWall(x, z);
        return;
    }
    // The doubled top puts the post's top at vertex 1, where the odd-numbered tops begin.
    writeVertex(0, x, WALL_HEIGHT, z);
    writeVertex(3, x, WALL_HEIGHT, z);
    writeVertex(6, x, 0.0f, z);
    writeVertex(9, x, 0.0f, z);
    lastPostX = x;
    lastPostZ = z;
    index = FIRST_OPEN_END;
    if (theAlien) {
        playAtAlien(theAlien->forceOnSound, nullptr);
        playAtAlien(theAlien->holoLoopSound, &humSource);
    }
}

bool ForceWall::extendWall(float x, float z)
{
    if (next)
        return next->extendWall(x, z);
    if (index < 0)
        return false;
    const float dx = std::fabs(lastPostX - x);
    const float dz = std::fabs(lastPostZ - z);
    // Equal runs count as along z.
    const bool alongX = dx > dz;
    const float px = alongX ? x : lastPostX;
    const float pz = alongX ? lastPostZ : z;
    const float run = alongX ? dx : dz;
    // From index 9 this writes vertices 3, 4 and 5. Committing moves index to 15, so the next top
    // overwrites vertex 5, the spare bottom.
    writeVertex(index, px, WALL_HEIGHT, pz);
    writeVertex(index + 3, px, 0.0f, pz);
    writeVertex(index + 6, px, 0.0f, pz);
    if (float(wallSize) < run) {
        lastPostX = px;
        lastPostZ = pz;
        index += POST_FLOATS;
    }
    // After 18 posts index is 9 + 18 * 6 = 117 and the wall stays open; the 19th makes it 123 and
    // closes it.
    if (index > LAST_OPEN_END)
        index = CLOSED;
    return true;
}

void ForceWall::stopWall()
{
    if (next) {
        next->stopWall();
        return;
    }
    if (theAlien)
        playAtAlien(theAlien->forceOffSound, nullptr);
    index = CLOSED;
}

bool ForceWall::draw()
{
    pulse += PULSE_STEP;
    if (pulse > 1.0f)
        pulse = 0.0f;
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glColor4f(WALL_RED, pulse, WALL_BLUE, WALL_ALPHA);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, DRAWN_VERTICES);
    if (theAlien && !soundManager->isPlaying(humSource))
        playAtAlien(theAlien->holoLoopSound, &humSource);
    // The deleted wall's destructor stores its own follower in next, so the chain stays whole, and
    // that follower has already been drawn by the recursion.
    if (next && next->draw())
        delete next;
    return timer.getElapsedSeconds() > float(wallTime);
}
