#ifndef KAVREL_TESTS_CONTENT_PLAY_FARMPLAY_H
#define KAVREL_TESTS_CONTENT_PLAY_FARMPLAY_H

// The farm played as the game plays it: the game started in its run tree,
// the level loaded by the load state and stepped by the game's own play
// frame, with the level's scripts. Time in play is a clock driven by hand,
// one fixed step before every frame, so that a busy machine plays the same
// game as a quiet one; every wait is bounded in seconds of that clock. Keys
// are held through the input manager's key-state array; the rednecks' states
// are read from what their scripts keep in LevelData.

#include "entities/EntityManager.h"

#include "game/GameInRunTree.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <string>

class Entity;

extern const char* const kFarm;

// The clock's step per frame: a frame rate of 50, well inside what the game
// reaches on this machine's software renderer.
constexpr Uint32 kFrameMs = 20;

struct Point {
    float x, z;
};

// Where the level puts its rednecks, by the patrol each walks.
extern const Point kYardRedneck;
extern const Point kFarmhouseRedneck;
extern const Point kBarnSideRedneck;
extern const Point kTrackRedneck;
extern const Point kPastureRedneck;
extern const Point kInBarnRedneck;

float distanceBetween(const Point& a, const Point& b);
Point positionOf(Entity* entity);
// The level's entities of the type, by id.
const EntityManager::EntityMap& ofType(const Entity::Type& type);

class FarmPlay : public GameInRunTree {
protected:
    // The game in its run tree with the farm loaded.
    void SetUp() override;

    void loadLevel();

    // Play frames until the condition holds, at most the given seconds of
    // play; returns the seconds it took, or a negative number when it never
    // held. afterFrame runs after every frame (to hold entities in place).
    // What the frames and the two callbacks print goes to frameLog.
    double playUntil(double seconds, const std::function<bool()>& condition,
                     const std::function<void()>& afterFrame = [] {});
    void playFor(double seconds, const std::function<void()>& afterFrame = [] {});

    // The redneck that the level placed at the point.
    int redneckPlacedAt(const Point& p) const;

    // A Lua expression's value as text ("nil" for nil).
    static std::string lua(const std::string& expression);
    static std::string stateOf(int redneck);

    static void place(int id, const Point& p);
    static void placeAlien(const Point& p);
    // Turns the alien to face the point.
    static void faceAlien(const Point& p);

    bool anyoneHunts() const;

    // The level left through the statistics page and loaded afresh.
    void replay();
    // Runs the ending's beam-up to its end: the ending's effect is the
    // beam-up that targets the alien's decoy.
    void finishEndingBeam() const;
    std::string titleNow() const;

    std::string loadLog;
    std::string frameLog;
    std::map<int, Point> startOf;
};

#endif
