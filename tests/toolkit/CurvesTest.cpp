#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/random/Random.h"
#include "platform/serial/Json.h"
#include "support/SceneFixture.h"
#include "toolkit/MinMaxCurve.h"
#include "toolkit/ScaledCurve.h"

namespace qv {
namespace {

TEST(ScaledCurveTest, DefaultsKeysAndScale) {
  struct Case {
    std::string name;
    ScaledCurve curve;
    float time, expected, endTime;
  };
  ScaledCurve doubled;
  doubled.scale = 2;
  const std::vector<Case> cases = {
      {"default start", ScaledCurve(), 0, 1, 1},
      {"default middle", ScaledCurve(), 0.5f, 0.5f, 1},
      {"default end", ScaledCurve(), 1, 0, 1},
      {"scaled", doubled, 0.25f, 1.5f, 1},
      {"two values, start", ScaledCurve(4, 2, 8), 0, 4, 2},
      {"two values, end", ScaledCurve(4, 2, 8), 2, 8, 2},
      {"two values, eased middle", ScaledCurve(4, 2, 8), 1, 6, 2},
      {"keys", ScaledCurve({{0, 0}, {3, 0}, {5, 1}}), 1, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
    EXPECT_FLOAT_EQ(c.curve.EndTime(), c.endTime);
  }
  // Flat tangents: the value leaves the first key slowly.
  const ScaledCurve eased(0, 1, 1);
  EXPECT_LT(eased.Evaluate(0.1f), 0.1f);
}

TEST(ScaledCurveTest, EmptyCurveIsLoggedNotACrash) {
  testsupport::LogCapture log;
  ::testing::internal::CaptureStderr();
  const ScaledCurve empty{std::vector<platform::Keyframe>{}};
  EXPECT_EQ(empty.EndTime(), 0.0f);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
}

TEST(MinMaxCurveTest, DrawsBetweenBothCurves) {
  platform::Random::InitState(12);
  MinMaxCurve range;
  range.min = platform::AnimationCurve::Linear(0, 0, 1, 10);
  range.max = platform::AnimationCurve::Linear(0, 1, 1, 20);
  for (int i = 0; i < 100; ++i) {
    const float v = range.GetRandom(0.5f);
    EXPECT_GE(v, 5.0f);
    EXPECT_LE(v, 10.5f);
  }
  const platform::serial::Json j = platform::serial::ToJson(range);
  EXPECT_TRUE(j.contains("min"));
  EXPECT_TRUE(j.contains("max"));
}

}  // namespace
}  // namespace qv
