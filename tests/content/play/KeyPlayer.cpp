#include "KeyPlayer.h"

#include "entities/Alien.h"
#include "entities/Weapon.h"
#include "game/HudManager.h"
#include "graphics/Camera.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float DEGREES_PER_RADIAN = 57.29578f;
constexpr float FRAME_SECONDS = kFrameMs / 1000.0f;

// Steering: within this angle the camera looks at the point and Up walks
// there; from this distance on the alien walks straight on; this close it
// stands there.
constexpr float ON_COURSE_DEGREES = 2.0f;
constexpr float LAST_STRETCH = 0.3f;
constexpr float THERE = 0.1f;
// Beyond this angle the point lies behind: Down walks back toward it.
constexpr float BEHIND_DEGREES = 135.0f;

// Firing: the redneck must come this near the line of fire, and no nearer
// the alien than this along it.
constexpr float FIRE_LINE_TOLERANCE = 0.3f;
constexpr float NEAREST_SHOT = 0.3f;

// The margins of a careful player's judgement over the rednecks' senses,
// and the steps in which a way and the time ahead are looked over.
constexpr float SIGHT_RANGE_MARGIN = 0.5f;
constexpr float SIGHT_DEGREES_MARGIN = 10.0f;
constexpr float HEARING_MARGIN = 0.7f;
constexpr float LOOK_STEP = 0.25f;

Point flatForward(const float* forward)
{
    const float length = std::hypot(forward[0], forward[2]);
    return {forward[0] / length, forward[2] / length};
}

// The points of the way, LOOK_STEP apart along each stretch.
std::vector<Point> pointsAlong(const std::vector<Point>& way)
{
    std::vector<Point> points(way.begin(), way.end());
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        const float length = distanceBetween(way[i], way[i + 1]);
        for (float d = LOOK_STEP; d < length; d += LOOK_STEP)
            points.push_back({way[i].x + (way[i + 1].x - way[i].x) * d / length,
                              way[i].z + (way[i + 1].z - way[i].z) * d / length});
    }
    return points;
}

}  // namespace

KeyPlayer::KeyPlayer(std::array<Uint8, SDLK_LAST>& keys, const FarmRules& rules) : keys(keys), rules(rules) {}

void KeyPlayer::releaseKeys()
{
    for (const int key : {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_a})
        keys[key] = 0;
}

bool KeyPlayer::steer(const Point& target)
{
    releaseKeys();
    const Point at = positionOf(theAlien);
    const float distance = distanceBetween(at, target);
    if (distance < THERE)
        return false;
    const Point look = flatForward(Camera::getInstance()->getForward());
    const Point left = {look.z, -look.x};
    const float dx = (target.x - at.x) / distance;
    const float dz = (target.z - at.z) / distance;
    const float degrees = std::atan2(dx * left.x + dz * left.z, dx * look.x + dz * look.z) * DEGREES_PER_RADIAN;
    const float off = std::fabs(degrees);
    const int sideKey = degrees > 0.0f ? SDLK_LEFT : SDLK_RIGHT;
    if (distance < LAST_STRETCH) {
        if (off < 45.0f)
            keys[SDLK_UP] = 1;
        else if (off > BEHIND_DEGREES)
            keys[SDLK_DOWN] = 1;
        return off < 45.0f || off > BEHIND_DEGREES;
    }
    if (off > BEHIND_DEGREES) {
        keys[SDLK_DOWN] = 1;
    } else if (off <= ON_COURSE_DEGREES) {
        keys[SDLK_UP] = 1;
    } else {
        // A side step turns the alien, and so the camera after it; in the
        // share the turn asks for, the walk goes toward the point.
        sideShare += std::min(off, 90.0f) / 90.0f;
        if (sideShare >= 1.0f) {
            sideShare -= 1.0f;
            keys[sideKey] = 1;
        } else {
            keys[SDLK_UP] = 1;
        }
    }
    return true;
}

bool KeyPlayer::fireAsItCrosses(Entity& redneck)
{
    keys[SDLK_a] = 0;
    if (theAlien->isProbing())
        return false;
    const Point at = positionOf(theAlien);
    const Point aim = flatForward(theAlien->getFrame()->getForward());
    const Point now = positionOf(&redneck);
    const float along = (now.x - at.x) * aim.x + (now.z - at.z) * aim.z;
    if (along < NEAREST_SHOT || along > rules.probeRange + rules.probeRadius)
        return false;
    const float flight = along / rules.probeSpeed + FRAME_SECONDS;
    const Point step = velocity.count(redneck.getID()) ? velocity[redneck.getID()] : Point{0.0f, 0.0f};
    const Point then = {now.x + step.x * flight, now.z + step.z * flight};
    const float across = std::fabs((then.x - at.x) * aim.z - (then.z - at.z) * aim.x);
    if (across > FIRE_LINE_TOLERANCE)
        return false;
    keys[SDLK_a] = 1;
    return true;
}

bool KeyPlayer::couldSee(const Point& eye, const Point& facing, float degrees, const Point& spot) const
{
    const World* world = World::getInstance();
    if (world->isShadowed(spot.x, spot.z))
        return false;
    const float distance = distanceBetween(eye, spot);
    if (distance < rules.walkHeardWithin + HEARING_MARGIN)
        return true;
    if (distance > rules.sightRange + SIGHT_RANGE_MARGIN)
        return false;
    if (world->isLineObstructed(int(spot.x), int(spot.z), int(eye.x), int(eye.z)))
        return false;
    const float cosine = ((spot.x - eye.x) * facing.x + (spot.z - eye.z) * facing.z) / distance;
    return cosine >= std::cos(degrees * 0.5f / DEGREES_PER_RADIAN);
}

bool KeyPlayer::notices(const Point& eye, const Point& facing, float degrees, const std::vector<Point>& way) const
{
    return std::any_of(way.begin(), way.end(), [&](const Point& spot) { return couldSee(eye, facing, degrees, spot); });
}

bool KeyPlayer::wayIsClear(const std::vector<Point>& way, float seconds) const
{
    const std::vector<Point> points = pointsAlong(way);
    const float degrees = rules.sightDegrees + SIGHT_DEGREES_MARGIN;
    for (const auto& [id, redneck] : ofType(Entity::Type::REDNECK)) {
        if (isTaken(id))
            continue;
        const Point at = positionOf(redneck);
        // He may still be turning toward his waypoint.
        if (notices(at, flatForward(redneck->getFrame()->getForward()), degrees, points))
            return false;
        const Waypoint corner = redneck->getCurrentWaypoint();
        const Point next = {corner.x, corner.z};
        const float toCorner = distanceBetween(at, next);
        const Point heading = toCorner > THERE ? Point{(next.x - at.x) / toCorner, (next.z - at.z) / toCorner}
                                               : flatForward(redneck->getFrame()->getForward());
        for (float t = 0.0f; t <= seconds; t += LOOK_STEP) {
            const float walked = redneck->getSpeed() * t;
            if (walked >= toCorner) {
                if (notices(next, heading, 360.0f, points))
                    return false;
                break;
            }
            if (notices({at.x + heading.x * walked, at.z + heading.z * walked}, heading, degrees, points))
                return false;
        }
    }
    return true;
}

void KeyPlayer::watch()
{
    for (const auto& [id, redneck] : ofType(Entity::Type::REDNECK)) {
        const Point now = positionOf(redneck);
        const auto last = lastSeen.find(id);
        if (last != lastSeen.end())
            velocity[id] = {(now.x - last->second.x) / FRAME_SECONDS, (now.z - last->second.z) / FRAME_SECONDS};
        lastSeen[id] = now;
    }
    const int count = HudManager::getInstance()->getAbducted();
    if (count == abductions)
        return;
    abductions = count;
    // The one the probe touched: the redneck nearest its tip.
    const Point tip = positionOf(theAlien->getProbe());
    int nearest = -1;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const auto& [id, redneck] : ofType(Entity::Type::REDNECK)) {
        const float d = distanceBetween(tip, positionOf(redneck));
        if (!isTaken(id) && d < nearestDistance) {
            nearest = id;
            nearestDistance = d;
        }
    }
    taken.insert(nearest);
}
