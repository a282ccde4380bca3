// The battery's shared routines: the numeric check and what it counts, the
// node print, and the quadtree visitor that testQuadTree walks with.
#include "selftest/TestingSweetie.h"

#include "core/GLFrame.h"
#include "entities/EntityManager.h"
#include "entities/QuadTree.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <regex>
#include <string>

namespace {

// Checks TestingSweetie by what it writes to standard output and by how far its failure count
// moves. The tests compare the captured text whole, line ends included. The count outlives a test,
// so it is read before and after a call and only the difference is compared. The last test builds
// its own world and entity manager and counts leaves through the quadtree visitor.
template <typename Call>
std::string outputOf(Call&& call)
{
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

struct NearCase {
    // Ends up in the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    double actual;
    double expected;
    double tolerance;
    const char* message;
    const char* printed;
};

void PrintTo(const NearCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssertNearTest : public testing::TestWithParam<NearCase> {};

TEST_P(AssertNearTest, PrintsTheMessageOnlyBeyondTheToleranceAndCountsIt)
{
    const NearCase& c = GetParam();
    TestingSweetie* battery = TestingSweetie::getInstance();
    const int failuresBefore = TestingSweetie::getFailureCount();

    const std::string printed =
        outputOf([&] { battery->assertNear(c.actual, c.expected, c.message, c.tolerance); });

    EXPECT_EQ(printed, c.printed);
    // An empty expected output stands for a check that passes. A failure with an empty message
    // still prints its line end, so EmptyMessage counts 1.
    const int counted = std::string(c.printed).empty() ? 0 : 1;
    EXPECT_EQ(TestingSweetie::getFailureCount() - failuresBefore, counted);
}

// 0.75, 1.0 and 0.25 are exact in binary, so EqualToTolerance differs by exactly 0.25 and pins
// down that only a larger difference fails. A NaN on either side is expected to print and count
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssertNearTest,
    testing::Values(NearCase{"WithinTolerance", 1.0000005, 1.0, 1e-6, "off", ""},
                    NearCase{"BeyondTolerance", 1.000002, 1.0, 1e-6, "off", "off\n"},
                    NearCase{"EqualToTolerance", 0.75, 1.0, 0.25, "off", ""},
                    NearCase{"WideTolerance", 1.0, 1.5, 0.1, "TEST FAILURE in x(): y", "TEST FAILURE in x(): y\n"},
                    NearCase{"NanActual", std::nan(""), 1.0, 1e-6, "off", ""},
                    NearCase{"NanExpected", 1.0, std::nan(""), 1e-6, "off", ""},
                    NearCase{"EmptyMessage", 2.0, 1.0, 1e-6, "", "\n"}),
    [](const testing::TestParamInfo<NearCase>& info) { return std::string(info.param.name); });

TEST(TestingSweetieTest, FramesThatDifferInOneAxisFailOnceEach)
{
    TestingSweetie* battery = TestingSweetie::getInstance();
    GLFrame a;
    GLFrame b;
    b.getUp()[2] = 0.5f;
    b.getOrigin()[0] = 3.0f;
    const int failuresBefore = TestingSweetie::getFailureCount();

    // Two axes differ, up z and origin x, and each failure prints an empty message and a line end.
    EXPECT_EQ(outputOf([&] { battery->assertFramesNear(&a, &b); }), "\n\n");
    EXPECT_EQ(TestingSweetie::getFailureCount() - failuresBefore, 2);
}

TEST(TestingSweetieTest, PrintNodeWritesTheAddressInUpperCaseHexadecimal)
{
    TestingSweetie* battery = TestingSweetie::getInstance();
    bool result = false;
    EXPECT_EQ(outputOf([&] { result = battery->printNode(nullptr); }), "node = 0x00000000\n");
    EXPECT_TRUE(result);

    const int value = 0;
    const std::string printed = outputOf([&] { battery->printNode(&value); });
    EXPECT_TRUE(std::regex_match(printed, std::regex("node = 0x[0-9A-F]{8,16}\n"))) << printed;
}

// A depth-5 tree over 32 x 32 units has 1 x 1 leaves: a circle of radius
// 2.5 spans six leaves a side, or five where it passes the world's edge.
TEST(TestingSweetieTest, QuadTreeVisitorCountsTheLeavesThatHoldTheEntity)
{
    EntityManager::destroyInstance();
    World::destroyInstance();
    World::getInstance()->create(32, 32, 1.0f);
    EntityManager* manager = EntityManager::getInstance();
    CollidableEntity* e =
        static_cast<CollidableEntity*>(manager->createNewEntity(Entity::Type::ENTITY_MANAGER_TEST.getName()));
    e->setCollisionCircle(2.5f);

    // At 25 the circle covers 22.5 to 27.5 on both axes, leaves 22 to 27, so 6 x 6 = 36, corners
    // included. At 30 it covers 27.5 to 32.5, and the world's edge leaves 27 to 31, so 5 x 5 = 25.
    const struct {
        float at;
        int leaves;
    } cases[] = {{25.0f, 36}, {30.0f, 25}};
    for (const auto& c : cases) {
        e->getFrame()->setOrigin(c.at, 0.0f, c.at);
        manager->updateInQuadTree(e);
        // The count carries over between walks; without the reset the second case would start from
        // the first one's 36.
        resetQuadTreeHitCount();
        EXPECT_TRUE(manager->getQuadTree()->traverse(countQuadTreeHits, e));
        EXPECT_EQ(getQuadTreeHitCount(), c.leaves) << "at " << c.at;
    }

    EntityManager::destroyInstance();
    World::destroyInstance();
}

}  // namespace
