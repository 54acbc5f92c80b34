#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/SceneFixture.h"
#include "toolkit/AverageVelocity.h"
#include "toolkit/Directional.h"
#include "toolkit/Distance.h"
#include "toolkit/MathU.h"
#include "toolkit/Trajectory.h"

namespace qv {
namespace {

using platform::Vector3;

// Where a body launched with v is after t seconds under gravity.
Vector3 PositionAt(Vector3 start, Vector3 v, Vector3 gravity, float t) {
  return start + v * t + gravity * (0.5f * t * t);
}

// Time at which the body has covered the horizontal distance to the target.
float TimeOverTarget(Vector3 start, Vector3 target, Vector3 v, Vector3 gravity) {
  const Vector3 h = Trajectory::GetHorizontalVector(target - start, gravity);
  const Vector3 vh = Trajectory::GetHorizontalVector(v, gravity);
  return h.magnitude() / vh.magnitude();
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct Shot {
  std::string name;
  Vector3 start, target, gravity;
};
const std::vector<Shot>& Shots() {
  static const std::vector<Shot> shots = {
      {"level", {0, 0, 0}, {10, 0, 0}, {0, -9.81f, 0}},
      {"uphill", {1, 2, 3}, {6, 4, -2}, {0, -9.81f, 0}},
      {"downhill", {0, 5, 0}, {0, 0, 8}, {0, -20, 0}},
      {"sideways gravity", {0, 0, 0}, {0, 6, 2}, {0, 0, -9.81f}},
  };
  return shots;
}

TEST(TrajectoryTest, HitTargetAtTimeArrivesOnTime) {
  for (const Shot& s : Shots()) {
    SCOPED_TRACE(s.name);
    const Vector3 v = Trajectory::HitTargetAtTime(s.start, s.target, s.gravity, 1.5f);
    ExpectNear(PositionAt(s.start, v, s.gravity, 1.5f), s.target, 1e-3f);
  }
  // No time to fly: no launch rather than an infinite one.
  EXPECT_EQ(Trajectory::HitTargetAtTime({}, {1, 0, 0}, {0, -9.81f, 0}, 0), Vector3{});
}

TEST(TrajectoryTest, HitTargetByAngleLaunchesAtTheAngleThroughTheTarget) {
  for (const Shot& s : Shots()) {
    SCOPED_TRACE(s.name);
    const Vector3 v = Trajectory::HitTargetByAngle(s.start, s.target, s.gravity, 60);
    const Vector3 up = -s.gravity.normalized();
    const float elevation = std::asin(Vector3::Dot(v.normalized(), up)) * 180.0f / 3.14159265f;
    EXPECT_NEAR(elevation, 60.0f, 1e-2f);
    const float t = TimeOverTarget(s.start, s.target, v, s.gravity);
    ExpectNear(PositionAt(s.start, v, s.gravity, t), s.target, 1e-2f);
  }
  struct Case {
    std::string name;
    Vector3 target;
    float angle;
  };
  const std::vector<Case> zeroCases = {
      {"straight up angle", {5, 0, 0}, 90},
      {"straight down angle", {5, 0, 0}, -90},
      {"target above the launch line", {1, 5, 0}, 45},
      {"target straight above", {0, 3, 0}, 45},
      {"straight above at 90", {0, 3, 0}, 90},
      {"target on the start", {0, 0, 0}, 45},
  };
  for (const Case& c : zeroCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Trajectory::HitTargetByAngle({}, c.target, {0, -9.81f, 0}, c.angle), Vector3{});
  }
}

TEST(TrajectoryTest, HitTargetBySpeedGivesBothArcsOrFortyFive) {
  for (const Shot& s : Shots()) {
    SCOPED_TRACE(s.name);
    const float speed = 25;
    const Vector3 flat = Trajectory::HitTargetBySpeedMin(s.start, s.target, s.gravity, speed);
    const Vector3 steep = Trajectory::HitTargetBySpeedMax(s.start, s.target, s.gravity, speed);
    EXPECT_NEAR(flat.magnitude(), speed, 1e-3f);
    EXPECT_NEAR(steep.magnitude(), speed, 1e-3f);
    const Vector3 up = -s.gravity.normalized();
    EXPECT_LT(Vector3::Dot(flat, up), Vector3::Dot(steep, up));
    for (const Vector3& v : {flat, steep}) {
      const float t = TimeOverTarget(s.start, s.target, v, s.gravity);
      ExpectNear(PositionAt(s.start, v, s.gravity, t), s.target, 2e-2f);
    }
  }
  const Vector3 far(1000, 0, 0), gravity(0, -9.81f, 0);
  const Vector3 expected(10 * 0.70710677f, 10 * 0.70710677f, 0);
  ExpectNear(Trajectory::HitTargetBySpeedMin({}, far, gravity, 10), expected, 1e-5f);
  ExpectNear(Trajectory::HitTargetBySpeedMax({}, far, gravity, 10), expected, 1e-5f);
  // Straight above and in reach: straight up at full speed.
  ExpectNear(Trajectory::HitTargetBySpeedMin({}, {0, 2, 0}, gravity, 10), {0, 10, 0}, 1e-4f);
  EXPECT_EQ(Trajectory::HitTargetBySpeedMin({}, {}, gravity, 10), Vector3{});
}

TEST(TrajectoryTest, ThrowWithTimeReachesHeightThenTarget) {
  Vector3 v;
  float gravity = 0;
  ASSERT_TRUE(
      Trajectory::GetVelocityAndGravityToHitTargetWithTime({0, 0, 0}, 1, {4, 0, 3}, 2, v, gravity));
  EXPECT_FLOAT_EQ(gravity, 16);
  EXPECT_FLOAT_EQ(v.y, 8);
  ExpectNear({v.x, 0, v.z}, {4, 0, 3}, 1e-5f);
  const Vector3 down(0, -gravity, 0);
  EXPECT_NEAR(PositionAt({}, v, down, 0.5f).y, 2, 1e-5f);
  ExpectNear(PositionAt({}, v, down, 1.0f), {4, 0, 3}, 1e-5f);

  // Different heights: still over the target at the end.
  ASSERT_TRUE(
      Trajectory::GetVelocityAndGravityToHitTargetWithTime({1, 3, 1}, 2, {5, 1, 1}, 6, v, gravity));
  ExpectNear(PositionAt({1, 3, 1}, v, {0, -gravity, 0}, 2), {5, 1, 1}, 1e-4f);
  EXPECT_NEAR(PositionAt({1, 3, 1}, v, {0, -gravity, 0}, 1).y, 6, 1e-4f);

  struct Case {
    std::string name;
    Vector3 target;
    float time;
  };
  const std::vector<Case> refused = {
      {"straight above", {0, 5, 0}, 1},
      {"straight below", {0, -5, 0}, 1},
      {"no time", {3, 0, 0}, 0},
      {"negative time", {3, 0, 0}, -1},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    v = {1, 1, 1};
    gravity = 0;
    EXPECT_FALSE(
        Trajectory::GetVelocityAndGravityToHitTargetWithTime({}, c.time, c.target, 2, v, gravity));
    EXPECT_EQ(v, Vector3{});
    EXPECT_TRUE(std::isnan(gravity));
  }
}

TEST(TrajectoryTest, BezierResolutions) {
  const Vector3 start(0, 0, 0), control(2, 4, 0), end(4, 0, 0);
  struct Case {
    int resolution;
    std::vector<Vector3> expected;
  };
  const std::vector<Case> cases = {
      {4, {{0, 0, 0}, {1, 1.5f, 0}, {2, 2, 0}, {3, 1.5f, 0}}},
      {1, {{0, 0, 0}}},
      {0, {}},
      {-3, {}},
  };
  ::testing::internal::CaptureStderr();
  testsupport::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    const auto points = Trajectory::GetQuadraticBezierCurve(start, control, end, c.resolution);
    ASSERT_EQ(points.size(), c.expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) ExpectNear(points[i], c.expected[i], 1e-5f);
  }
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);  // only the negative resolution
}

TEST(DistanceTest, BoundaryIsInside) {
  EXPECT_TRUE(Distance::IsInRange({0, 0, 0}, {3, 4, 0}, 5));
  EXPECT_TRUE(Distance::IsInRange({0, 0, 0}, {3, 4, 0}, -5));
  EXPECT_FALSE(Distance::IsInRange({0, 0, 0}, {3, 4, 0.01f}, 5));
  EXPECT_TRUE(Distance::IsInSqrRange({1, 1, 1}, {1, 1, 3}, 4));
  EXPECT_FALSE(Distance::IsInSqrRange({1, 1, 1}, {1, 1, 3}, 3.99f));
}

TEST(DirectionalTest, Table) {
  struct Case {
    Direction in, opposite, clockwise, counter;
    Vector3 vector;
  };
  const std::vector<Case> cases = {
      {Direction::Left, Direction::Right, Direction::Up, Direction::Down, {-1, 0, 0}},
      {Direction::Up, Direction::Down, Direction::Right, Direction::Left, {0, 1, 0}},
      {Direction::Right, Direction::Left, Direction::Down, Direction::Up, {1, 0, 0}},
      {Direction::Down, Direction::Up, Direction::Left, Direction::Right, {0, -1, 0}},
      {Direction::Invalid, Direction::Down, Direction::Invalid, Direction::Invalid, {}},
      {static_cast<Direction>(9), Direction::Down, Direction::Invalid, Direction::Invalid, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.in));
    EXPECT_EQ(Directional::GetOpposite(c.in), c.opposite);
    EXPECT_EQ(Directional::ClockWise(c.in), c.clockwise);
    EXPECT_EQ(Directional::CounterClockWise(c.in), c.counter);
    EXPECT_EQ(Directional::ClockWise(c.in, true), c.counter);
    EXPECT_EQ(Directional::ClockWise(c.in, false), c.clockwise);
    EXPECT_EQ(Directional::ToVector(c.in), c.vector);
  }
}

TEST(MathUTest, ConversionsSaturate) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct ToULongCase {
    double in;
    std::uint64_t out;
  };
  const std::vector<ToULongCase> toULong = {
      {2.5, 2},
      {3.5, 4},
      {-1.5, 0},
      {18446744073709551616.0, kMax},
      {1e30, kMax},
      {std::nan(""), kMax},
      {9223372036854775808.0, 9223372036854775808ull},
  };
  for (const auto& c : toULong) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(MathU::ToULong(c.in), c.out);
  }
  struct RoundCase {
    float in;
    std::uint64_t out;
  };
  const std::vector<RoundCase> round = {{2.5f, 2},     {3.5f, 4},          {-2.5f, 0},
                                        {1e30f, kMax}, {std::nanf(""), 0}, {0.4f, 0}};
  for (const auto& c : round) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(MathU::RoundToInt(c.in), c.out);
  }
}

TEST(MathUTest, LerpAndInverseLerp) {
  const std::uint64_t big = 1ull << 63;
  struct Case {
    std::uint64_t a, b;
    float t;
    std::uint64_t out;
  };
  const std::vector<Case> cases = {
      {10, 20, -1, 10},
      {10, 20, 0, 10},
      {10, 20, 0.5f, 15},
      {10, 20, 0.99f, 19},  // truncated toward zero
      {10, 20, 3, 20},
      {20, 10, 0.25f, 17},
      {0, big * 1, 1.0f, big},
      {big, big + (big - 1), 0.5f, big + (big / 2)},  // at and above 2^63
      {0, ~0ull, 0.75f, 13835058055282163712ull},     // 0.75 * 2^64
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.t));
    EXPECT_EQ(MathU::Lerp(c.a, c.b, c.t), c.out);
  }
  EXPECT_EQ(MathU::InverseLerp(10, 20, 5), 0.0f);
  EXPECT_EQ(MathU::InverseLerp(10, 20, 25), 1.0f);
  EXPECT_FLOAT_EQ(MathU::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_EQ(MathU::InverseLerp(20, 20, 20), 0.0f);
}

TEST(AverageVelocityTest, SlowingDownTakesTheDelayEachTime) {
  AverageVelocity tracker;
  tracker.precision = 2;
  const Vector3 fast(20, 0, 0), slow(1, 0, 0);
  tracker.Register(fast, 1.0f);
  EXPECT_TRUE(tracker.IsMoving());
  EXPECT_FLOAT_EQ(tracker.VelocityMagnitude(), 20);
  tracker.Register(slow, 1.1f);  // average 10.5: still moving
  EXPECT_TRUE(tracker.IsMoving());
  tracker.Register(slow, 1.2f);  // average 1: slow, stop due at 1.7
  EXPECT_FLOAT_EQ(tracker.VelocityMagnitude(), 1);
  EXPECT_TRUE(tracker.IsMoving());
  tracker.Register(slow, 1.7f);
  EXPECT_TRUE(tracker.IsMoving());
  tracker.Register(slow, 1.71f);
  EXPECT_FALSE(tracker.IsMoving());

  tracker.Register(fast, 2.0f);
  EXPECT_TRUE(tracker.IsMoving());
  tracker.Register(slow, 2.1f);  // average 10.5 again
  tracker.Register(slow, 2.2f);  // slow: stop due at 2.7
  tracker.Register(slow, 2.6f);
  EXPECT_TRUE(tracker.IsMoving());  // the full delay again
  tracker.Register(slow, 2.75f);
  EXPECT_FALSE(tracker.IsMoving());
}

TEST(AverageVelocityTest, NegativeDelayStopsAtOnceAndBadPrecisionIsSafe) {
  AverageVelocity tracker;
  tracker.timeToFullStop = -1;
  tracker.Register({50, 0, 0}, 0);
  EXPECT_TRUE(tracker.IsMoving());
  tracker.Register({-50, 0, 0}, 0.1f);  // the mean cancels out
  EXPECT_FALSE(tracker.IsMoving());

  AverageVelocity none;
  none.precision = 0;
  none.Register({30, 0, 0}, 0);
  EXPECT_FLOAT_EQ(none.VelocityMagnitude(), 30);
  none.precision = 3;  // edited: the buffer is rebuilt
  none.Register({3, 0, 0}, 1);
  EXPECT_FLOAT_EQ(none.VelocityMagnitude(), 3);
  none.Restart();
  EXPECT_FALSE(none.IsMoving());
}

}  // namespace
}  // namespace qv
