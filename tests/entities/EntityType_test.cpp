// The entity types and their registry: identity, exact names, late types.
#include "entities/Entity.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Looks entity types up by name and compares addresses, so what counts is getting the very same
// object back. The tests share one registry for the whole process. Types constructed in the last
// test stay registered after it, which is why it registers them under a name the other two tests
// do not use.
TEST(EntityTypeTest, EveryGameTypeIsItsOwnObjectUnderItsName)
{
    const struct {
        const char* name;
        const Entity::Type* type;
    } types[] = {
        {"ALIEN", &Entity::Type::ALIEN},
        {"CLONE", &Entity::Type::CLONE},
        {"PROBE", &Entity::Type::PROBE},
        {"PARTICLE", &Entity::Type::PARTICLE},
        {"WAYPOINT", &Entity::Type::WAYPOINT},
        {"REDNECK", &Entity::Type::REDNECK},
        {"STATIC", &Entity::Type::STATIC},
        {"STATIC_SHADOWED", &Entity::Type::STATIC_SHADOWED},
        {"WEAPON", &Entity::Type::WEAPON},
        {"COW", &Entity::Type::COW},
        {"POWERUP", &Entity::Type::POWERUP},
        {"TEST", &Entity::Type::TEST},
        {"ENTITY_MANAGER_TEST", &Entity::Type::ENTITY_MANAGER_TEST},
    };
    // Thirteen rows must leave thirteen addresses; two names bound to one object would make the
    // set smaller.
    std::set<const Entity::Type*> distinct;
    for (const auto& t : types) {
        EXPECT_EQ(Entity::Type::lookup(t.name), t.type) << t.name;
        EXPECT_EQ(Entity::Type::lookup(t.name), t.type) << t.name << ", asked again";
        EXPECT_EQ(t.type->getName(), t.name);
        distinct.insert(t.type);
    }
    EXPECT_EQ(distinct.size(), std::size(types));
}

TEST(EntityTypeTest, NamesMatchExactlyOrNotAtAll)
{
    for (const char* name : {"redneck", "Redneck", "", "REDNECK ", "NO_SUCH_TYPE"}) {
        EXPECT_EQ(Entity::Type::lookup(name), nullptr) << "'" << name << "'";
        // The second miss catches a lookup that adds an entry for an unknown name, as operator[]
        // on a std::map would.
        EXPECT_EQ(Entity::Type::lookup(name), nullptr) << "'" << name << "', asked again";
    }
}

TEST(EntityTypeTest, ALaterTypeRegistersAndTheNewestOfANameWins)
{
    // Types must outlive every lookup of their names.
    static const Entity::Type first("TEST_RENDERED_ENTITY");
    EXPECT_EQ(Entity::Type::lookup("TEST_RENDERED_ENTITY"), &first);
    static const Entity::Type second("TEST_RENDERED_ENTITY");
    EXPECT_EQ(Entity::Type::lookup("TEST_RENDERED_ENTITY"), &second);
    // A new registration must leave the other names as they were.
    EXPECT_EQ(Entity::Type::lookup("REDNECK"), &Entity::Type::REDNECK);
}

}  // namespace
