#ifndef KAVREL_TESTS_CONTENT_PLAY_KEYPLAYER_H
#define KAVREL_TESTS_CONTENT_PLAY_KEYPLAYER_H

// The alien played by keys alone, as a player plays it. The player watches
// what the screen shows (where the camera looks, where the rednecks stand,
// which way they face and whether one is being taken) and answers with the
// arrow keys and the probe key, held in the input manager's key-state array
// frame by frame. It never moves an entity, calls a script or reads what the
// scripts keep.
//
// The arrows are bound to the camera: Up walks where the camera looks, Left
// and Right to its sides, Down toward it, and the camera swings round behind
// wherever the alien faces. One arrow walks; two together run, loudly and
// only at a slant to the camera, which then swings on and on. So the player
// holds one arrow at a time, and steers by putting side steps among the
// steps ahead.

#include "FarmPlay.h"

#include <SDL.h>

#include <array>
#include <map>
#include <set>
#include <vector>

class Entity;

// What a player learns of the farm's rules by playing: how far the rednecks
// see and hear, and how far and fast the probe flies.
struct FarmRules {
    float sightRange;
    float sightDegrees;
    float walkHeardWithin;
    float probeRange;
    float probeSpeed;
    float probeRadius;
};

class KeyPlayer {
public:
    KeyPlayer(std::array<Uint8, SDLK_LAST>& keys, const FarmRules& rules);

    // Holds the keys of the next frame toward the point; false, with no key
    // held, once the alien stands there. The last stretch is walked straight
    // on, so that the alien ends facing where the camera looks.
    bool steer(const Point& target);
    void releaseKeys();

    // Holds the probe key when the redneck, walking on as he walks now, will
    // cross the alien's line of fire within the probe's reach as the probe
    // gets there; true when it does.
    bool fireAsItCrosses(Entity& redneck);

    // Whether no redneck in play could see the alien on a lit point of the
    // way, or hear it walk there, within the seconds ahead: each is taken to
    // walk on to his next waypoint, to turn there any way at all, and to see
    // a little farther and wider than he does.
    bool wayIsClear(const std::vector<Point>& way, float seconds) const;

    // After every frame: how the rednecks moved, and which one the probe took
    // when the abduction count went up.
    void watch();
    bool isTaken(int redneck) const { return taken.count(redneck) != 0; }
    int takenCount() const { return static_cast<int>(taken.size()); }

private:
    bool couldSee(const Point& eye, const Point& facing, float degrees, const Point& spot) const;
    bool notices(const Point& eye, const Point& facing, float degrees, const std::vector<Point>& way) const;

    std::array<Uint8, SDLK_LAST>& keys;
    FarmRules rules;
    // Side steps owed to the turn in progress, as a share of a step.
    float sideShare = 0.0f;
    std::map<int, Point> lastSeen;
    std::map<int, Point> velocity;
    std::set<int> taken;
    int abductions = 0;
};

#endif
