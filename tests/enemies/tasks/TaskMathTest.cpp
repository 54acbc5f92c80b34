// The shared arithmetic of the tree tasks: ranges that cross, the coin
// formula's guard and the view cone's edge.
#include <gtest/gtest.h>

#include "enemies/tasks/TaskMath.h"
#include "platform/random/Random.h"

namespace qv::tasks {
namespace {

TEST(TaskMathTest, CrossedRangesCollapseToTheirCentre) {
  struct Case {
    float v, lo, hi, clamped;
  } cases[] = {
      {5, 0, 10, 5}, {-3, 0, 10, 0}, {12, 0, 10, 10},
      // A margin wider than the floor: every input lands in the middle.
      {-7, 4, -4, 0}, {9, 4, -4, 0}, {0, 3, 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ClampOrCentre(c.v, c.lo, c.hi), c.clamped) << c.v << " in " << c.lo << ".." << c.hi;
  }
  platform::Random::InitState(7);
  for (int i = 0; i < 20; ++i) {
    EXPECT_FLOAT_EQ(DrawOrCentre(2, -2), 0);
    const float d = DrawOrCentre(-2, 2);
    EXPECT_GE(d, -2);
    EXPECT_LE(d, 2);
  }
}

TEST(TaskMathTest, BoundsClampKeepsHeightAndCentresAnAxisTheMarginSwallows) {
  platform::Bounds floor({0, 0, 10}, {10, 2, 20});  // x -5..5, z 0..20
  const platform::Vector3 p = ClampToBounds({9, 7, -4}, floor, {1, 0, 1});
  EXPECT_FLOAT_EQ(p.x, 4);
  EXPECT_FLOAT_EQ(p.y, 7);
  EXPECT_FLOAT_EQ(p.z, 1);
  const platform::Vector3 q = ClampToBounds({-9, 0, 30}, floor, {6, 0, 1});
  EXPECT_FLOAT_EQ(q.x, 0);
  EXPECT_FLOAT_EQ(q.z, 19);
}

TEST(TaskMathTest, CoinDropWithoutAPositiveIncrementUsesNoFloorSteps) {
  bool bad = false;
  EXPECT_FLOAT_EQ(CoinDropAmount(12, 10, 0, 0.5f, &bad), 10);
  EXPECT_TRUE(bad);
  EXPECT_FLOAT_EQ(CoinDropAmount(12, 10, -3, 0.5f, &bad), 10);
  EXPECT_TRUE(bad);
  EXPECT_FLOAT_EQ(CoinDropAmount(12, 10, 5, 0.5f, &bad), 20);
  EXPECT_FALSE(bad);
}

}  // namespace
}  // namespace qv::tasks
