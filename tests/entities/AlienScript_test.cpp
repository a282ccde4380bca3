// The alien's init script and update function, run from the source tree's
// content in the fixture's run layout.
#include "EntitiesFixture.h"

#include "entities/Alien.h"
#include "entities/Weapon.h"
#include "game/HudManager.h"
#include "game/MenuManager.h"
#include "graphics/Camera.h"
#include "sound/SoundManager.h"
#include "world/Tile.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Returns the script's whole text, or an empty string when the file cannot be opened, which the
// fixture's constructor reports. Without KAVREL_SOURCE_DIR the path starts at the working
// directory.
std::string sourceScript(const std::string& name)
{
    const char* source = std::getenv("KAVREL_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/content/scripts/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class AlienScriptTest : public EntitiesTest {
protected:
    AlienScriptTest()
    {
        // What every level runs first defines what the behaviour scripts use.
        for (const char* name : {"TileTypeAmp.lua", "Alien_init.lua"}) {
            const std::string script = sourceScript(name);
            // The fatal ASSERT macros cannot be used in a constructor, so a missing script is
            // reported here and the run goes on.
            EXPECT_FALSE(script.empty()) << name;
            writeScript(name, script);
            EXPECT_TRUE(runLua(std::string("dofile('../Lua Scripts/") + name + "')")) << name;
        }
        World::getInstance()->getTile(0, 0)->amplification = 1.0f;
        // Running the init script leaves the alien as the manager's current entity. The cast
        // checks nothing, so the first test asserts the type.
        alien = static_cast<Alien*>(manager->getCurrentEntity());
    }

    ~AlienScriptTest() override
    {
        EntityManager::destroyInstance();
        HudManager::destroyInstance();
        MenuManager::destroyInstance();
        Camera::destroyInstance();
        SoundManager::destroyInstance();
    }

    // One call of the update function with the alien current, as the frame
    // makes it, touching the entity given (if any).
    void updateTouching(CollidableEntity* other)
    {
        // Contacts of the call before would otherwise still count, and a null argument would not
        // mean that nothing is touched.
        alien->clearCollidees();
        if (other)
            alien->addCollidee(other);
        manager->setCurrentEntity(alien);
        EXPECT_TRUE(runLua("Alien_update()"));
    }

    Alien* alien = nullptr;
};

TEST_F(AlienScriptTest, TheScriptSetsTheAlienBeforeItsProbeSoThatTheProbeIsTheAliens)
{
    ASSERT_NE(alien, nullptr);
    ASSERT_EQ(alien->getType(), &Entity::Type::ALIEN);
    EXPECT_EQ(theAlien, alien);
    EXPECT_EQ(alien->getProbe()->getOwner(), alien);
    EXPECT_EQ(alien->getProbe()->getKind(), 1);
    EXPECT_EQ(alien->getUpdateFunction(), "Alien_update");
}

TEST_F(AlienScriptTest, TheAliensSpeedIsItsNoiseAndPicksItsClip)
{
    // The noise is half the speed in each row, and the first frame tells which clip was picked: 17
    // at full speed, 1 at half speed and 0 at rest.
    const struct {
        float speed;
        float noise;
        int firstFrame;
    } cases[] = {{2.0f, 1.0f, 17}, {1.0f, 0.5f, 1}, {0.0f, 0.0f, 0}};
    for (const auto& c : cases) {
        alien->setSpeed(c.speed);
        updateTouching(nullptr);
        EXPECT_FLOAT_EQ(alien->getNoise(), c.noise) << c.speed;
        EXPECT_EQ(alien->getAnimation()->getStartFrame(), c.firstFrame) << c.speed;
    }
}

TEST_F(AlienScriptTest, ABulletCostsAVisaAtMostOnceASecond)
{
    HudManager* hud = HudManager::getInstance();
    hud->setVisas(3);
    auto* bullet = static_cast<CollidableEntity*>(manager->createNewEntity("WEAPON"));
    CollidableEntity* cow = makeEntity("COW", 1.0f, 1.0f, 0.5f);
    // The rows share one running clock. The first bullet takes the visas from 3 to 2, half a
    // second later it costs nothing, and a full second after the first cost it takes another. The
    // cow costs nothing, but its 2 s let the last bullet cost a visa with no time added in its own
    // row.
    const struct {
        std::uint32_t milliseconds;
        CollidableEntity* touching;
        int visas;
    } frames[] = {
        {1000, bullet, 2}, {500, bullet, 2}, {500, bullet, 1}, {2000, cow, 1}, {0, nullptr, 1}, {0, bullet, 0},
    };
    for (const auto& f : frames) {
        advanceClock(f.milliseconds);
        updateTouching(f.touching);
        EXPECT_EQ(hud->getVisas(), f.visas);
    }
}

}  // namespace
