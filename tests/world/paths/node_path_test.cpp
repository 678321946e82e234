// Node paths: a closed loop walked from a start fraction, forwards and
// backwards, and the degenerate loops.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/string_map.h"
#include "world/paths/node_path.h"

namespace {

// Walks a square of side 10 and checks the point found for a start fraction, a time and a speed.
// The distance along the loop is fraction times total length plus time times speed, wrapped into
// one lap. Adding a point keeps the leg back to the first node and the total up to date, so a path
// can be used straight after its last point.
NodePath square() {
    NodePath path("square");
    for (const Vec2& p : {Vec2(2, 2), Vec2(12, 2), Vec2(12, 12), Vec2(2, 12)})
        path.addPoint(p);
    return path;
}

struct OrbitCase {
    const char* name;
    float fraction;
    float time;
    float speed;
    Vec2 expected;
};

class NodePathOrbitTest : public ::testing::TestWithParam<OrbitCase> {};

TEST_P(NodePathOrbitTest, PositionOnTheSquare) {
    const OrbitCase& c = GetParam();
    const NodePath path = square();
    const Vec2 p = path.positionAt(c.fraction, c.time, c.speed);
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
}

// One lap is 40. ManyLapsBackwards: -85 plus three laps is 35, halfway down the last leg, at (2,
// 7). MidLeg: 0.5 * 40 + 3 * 2 = 26, so 6 along the third leg from (12, 12).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodePathOrbitTest,
    ::testing::Values(OrbitCase{"QuarterWayIsSecondNode", 0.25f, 0, 1, Vec2(12, 2)},
                      OrbitCase{"TimeWrapsRoundTheLoop", 0, 50, 1, Vec2(12, 2)},
                      OrbitCase{"NegativeTimeRunsBackwards", 0, -5, 1, Vec2(2, 7)},
                      OrbitCase{"NegativeSpeedRunsBackwards", 0, 5, -1, Vec2(2, 7)},
                      OrbitCase{"ManyLapsBackwards", 0, -85, 1, Vec2(2, 7)},
                      OrbitCase{"WholeFractionIsTheFirstNode", 1.0f, 0, 1, Vec2(2, 2)},
                      OrbitCase{"MidLeg", 0.5f, 3, 2, Vec2(6, 12)}),
    [](const ::testing::TestParamInfo<OrbitCase>& info) { return info.param.name; });

// The last node's leg leads back to the first, from (2, 12) to (2, 2), and counts in the total.
TEST(NodePathTest, LegsCloseTheLoop) {
    const NodePath path = square();
    EXPECT_FLOAT_EQ(path.totalLength, 40.0f);
    ASSERT_EQ(path.nodeCount(), 4);
    EXPECT_FLOAT_EQ(path.nodes[3].vector.x, 0.0f);
    EXPECT_FLOAT_EQ(path.nodes[3].vector.y, -10.0f);
    EXPECT_FLOAT_EQ(path.nodes[3].length, 10.0f);
}

// A lap of length 0 can't be used to wrap a distance. Without nodes the answer is the origin, and
// with a single node it is that node at any time or speed.
TEST(NodePathTest, LoopsWithoutLength) {
    NodePath empty("empty");
    Vec2 p = empty.positionAt(0.3f, 2, 1);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);

    NodePath one("one");
    one.addPoint(Vec2(3, -4));
    for (float t : {0.0f, 1.5f, -7.0f}) {
        p = one.positionAt(0.5f, t, 2);
        EXPECT_EQ(p.x, 3.0f);
        EXPECT_EQ(p.y, -4.0f);
    }
}

TEST(NodePathTest, NodeElementReadsItsOrigin) {
    StringValueMap attributes;
    attributes.put("origin", new String("1.5,-2"));
    NodePath path("read");
    path.addNode(attributes);
    // Cleared before the path is checked, so the node must hold its own numbers and not the
    // string.
    attributes.clear();  // the map leaves deleting its values to clear()
    StringValueMap none;
    path.addNode(none);  // no origin: the world's origin
    ASSERT_EQ(path.nodeCount(), 2);
    EXPECT_FLOAT_EQ(path.nodes[0].position.x, 1.5f);
    EXPECT_FLOAT_EQ(path.nodes[0].position.y, -2.0f);
    EXPECT_FLOAT_EQ(path.nodes[1].position.x, 0.0f);
    // Two nodes make a loop of two legs, out and back, each sqrt(1.5² + 2²) = 2.5 long.
    EXPECT_FLOAT_EQ(path.totalLength, 2.0f * 2.5f);
}

}  // namespace
