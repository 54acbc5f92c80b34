#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/serial/Json.h"
#include "support/SceneFixture.h"
#include "toolkit/FloatSetting.h"
#include "toolkit/IntSetting.h"
#include "toolkit/MutatingFloat.h"
#include "toolkit/Percentage.h"
#include "toolkit/Point2D.h"
#include "toolkit/Point3D.h"
#include "toolkit/RunningStat.h"
#include "toolkit/TimeSpanSerializable.h"

namespace qv {
namespace {

using platform::serial::Json;
using platform::serial::ReadContext;
using platform::serial::ReadJson;
using platform::serial::ToJson;

TEST(MinMaxIntTest, LerpRoundsHalvesToEvenAndClamps) {
  struct Case {
    int min, max;
    float t;
    int expected;
  };
  const std::vector<Case> cases = {
      {0, 10, 0.25f, 2},  // 2.5 -> 2
      {0, 10, 0.75f, 8},  // 7.5 -> 8
      {0, 10, 0.5f, 5},
      {0, 10, 2.0f, 10},
      {0, 10, -1.0f, 0},
      {1, 2, 0.5f, 2},              // 1.5 -> 2
      {-3, 3, 0.25f, -2},           // -1.5 -> -2
      {0, INT_MAX, 1.0f, INT_MAX},  // the float is 2^31: saturates, no overflow
      {INT_MIN, 0, 0.0f, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) +
                 " t=" + std::to_string(c.t));
    EXPECT_EQ(MinMaxInt(c.min, c.max).Lerp(c.t), c.expected);
  }
}

TEST(MinMaxIntTest, RandomExcludesUpperBoundInclusiveReachesIt) {
  platform::Random::InitState(7);
  EXPECT_EQ(MinMaxInt(3, 3).GetRandom(), 3);
  std::set<int> plain, inclusive;
  const MinMaxInt range(1, 3);
  for (int i = 0; i < 400; ++i) {
    plain.insert(range.GetRandom());
    inclusive.insert(range.GetRandomInclusive());
  }
  EXPECT_EQ(plain, (std::set<int>{1, 2}));
  EXPECT_EQ(inclusive, (std::set<int>{1, 2, 3}));

  std::set<int> top;
  const MinMaxInt edge(INT_MAX - 1, INT_MAX);
  for (int i = 0; i < 100; ++i) top.insert(edge.GetRandomInclusive());
  EXPECT_EQ(top, (std::set<int>{INT_MAX - 1, INT_MAX}));

  // The whole integer range: spread over both signs, never stuck at one end.
  std::set<int> whole;
  int negative = 0;
  for (int i = 0; i < 1000; ++i) {
    const int v = MinMaxInt(INT_MIN, INT_MAX).GetRandomInclusive();
    whole.insert(v);
    negative += v < 0;
  }
  EXPECT_GT(whole.size(), 990u);
  EXPECT_GT(negative, 400);
  EXPECT_LT(negative, 600);
  EXPECT_EQ(MinMaxInt(INT_MIN, INT_MIN).GetRandomInclusive(), INT_MIN);
  std::set<int> low;
  for (int i = 0; i < 100; ++i) low.insert(MinMaxInt(INT_MIN, INT_MIN + 1).GetRandomInclusive());
  EXPECT_EQ(low, (std::set<int>{INT_MIN, INT_MIN + 1}));
}

TEST(MinMaxFloatTest, RandomStaysInRangeAndClampBounds) {
  platform::Random::InitState(3);
  const MinMaxFloat range(-2, 5);
  for (int i = 0; i < 200; ++i) {
    const float v = range;
    EXPECT_GE(v, -2.0f);
    EXPECT_LE(v, 5.0f);
  }
  EXPECT_EQ(range.Clamp(-9), -2.0f);
  EXPECT_EQ(range.Clamp(9), 5.0f);
  EXPECT_EQ(range.Clamp(1.5f), 1.5f);
}

TEST(PercentageTest, PercentRoundsHalvesToEven) {
  struct Case {
    float chance;
    int percent;
  };
  const std::vector<Case> cases = {{0.125f, 12}, {0.375f, 38}, {0.5f, 50}, {0.0f, 0}, {1.0f, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    EXPECT_EQ(Percentage(c.chance).Percent(), c.percent);
  }
  Percentage p;
  EXPECT_FLOAT_EQ(p.chance, 0.5f);
  p.SetPercent(37);
  EXPECT_FLOAT_EQ(p.chance, 0.37f);
  EXPECT_EQ(Percentage::MaxPercentage, 100);
}

TEST(SettingTest, StartIsClampedConversionIsRaw) {
  const FloatSetting f(5, 0, 3);
  EXPECT_EQ(f.Start(), 3.0f);
  EXPECT_EQ(static_cast<float>(f), 5.0f);
  EXPECT_EQ(FloatSetting().start, 1.0f);

  struct Case {
    float min, max, size, expected;
  };
  const std::vector<Case> cases = {
      {0, 10, 5, 0.5f}, {0, 10, -5, 0}, {0, 10, 50, 1}, {4, 4, 9, 0}, {10, 0, 2.5f, 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_FLOAT_EQ(FloatSetting(0, c.min, c.max).GetLerp(c.size), c.expected);
  }

  const IntSetting i(7, 0, 3);
  EXPECT_EQ(static_cast<int>(i), 7);
  EXPECT_EQ(i.Min(), 0);
  EXPECT_EQ(i.Max(), 3);
}

TEST(TimeSpanSerializableTest, MinutesToTicksAndSeconds) {
  const TimeSpanSerializable span(90);
  EXPECT_EQ(span.ticks, 90LL * 600000000);
  EXPECT_FLOAT_EQ(span.Seconds(), 5400.0f);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::minutes>(span.Span()).count(), 90);
  // The largest int of minutes still fits.
  EXPECT_EQ(TimeSpanSerializable(INT_MAX).ticks, static_cast<long long>(INT_MAX) * 600000000);
  TimeSpanSerializable set;
  set.SetSpan(std::chrono::seconds(2));
  EXPECT_EQ(set.ticks, 2 * TimeSpanSerializable::TICKS_PER_SECOND);
}

TEST(PointTest, GridDistanceShiftAndNotEquals) {
  EXPECT_FLOAT_EQ(Point2D::Distance({0, 0}, {3, -4}), 7.0f);
  EXPECT_FLOAT_EQ(Point2D::Distance({INT_MIN, 0}, {INT_MAX, 0}), 4294967295.0f);
  EXPECT_EQ(Point2D(3, -2).ToString(), "3 -2");

  struct Shift {
    Direction dir;
    Point2D expected;
  };
  const Point2D origin(5, 5);
  const std::vector<Shift> shifts = {{Direction::Left, {4, 5}},
                                     {Direction::Right, {6, 5}},
                                     {Direction::Up, {5, 6}},
                                     {Direction::Down, {5, 4}},
                                     {Direction::Invalid, {5, 5}}};
  for (const Shift& s : shifts) {
    SCOPED_TRACE(static_cast<int>(s.dir));
    EXPECT_EQ(Point2DDirection::ShiftPoint(origin, s.dir), s.expected);
    EXPECT_EQ(origin, Point2D(5, 5));
  }

  EXPECT_FALSE(Point3D(1, 2, 3).NotEquals(Point3D(1, 5, 6)));
  EXPECT_TRUE(Point3D(1, 2, 3).NotEquals(Point3D(4, 5, 6)));
  EXPECT_EQ(Point3D(1, 2, 3).ToVector3({0.5f, 0, -1}), platform::Vector3(1.5f, 2, 2));
}

TEST(RunningStatTest, MeanAndVarianceAndClear) {
  RunningStat stat;
  EXPECT_EQ(stat.Mean(), 0.0);
  EXPECT_EQ(stat.Variance(), 0.0);
  for (double x : {2, 4, 4, 4, 5, 5, 7, 9}) stat.Push(x);
  EXPECT_EQ(stat.NumDataValues(), 8);
  EXPECT_DOUBLE_EQ(stat.Mean(), 5.0);
  EXPECT_DOUBLE_EQ(stat.Variance(), 32.0 / 7.0);
  EXPECT_DOUBLE_EQ(stat.StandardDeviation(), std::sqrt(32.0 / 7.0));
  stat.Clear();
  stat.Push(10);
  EXPECT_DOUBLE_EQ(stat.Mean(), 10.0);
  EXPECT_EQ(stat.Variance(), 0.0);
  stat.Push(12);
  EXPECT_DOUBLE_EQ(stat.Variance(), 2.0);
}

TEST(MutatingIntTest, StepsAtMostMutationStep) {
  platform::Random::InitState(11);
  MutatingInt m(0, 100, 3);
  m.value = 50;
  for (int i = 0; i < 200; ++i) {
    const int before = m.value;
    const int after = m.Mutate();
    EXPECT_LE(std::abs(after - before), 3);
    EXPECT_GE(after, 0);
    EXPECT_LT(after, 100);
  }
  MutatingInt edge(INT_MAX - 1, INT_MAX, INT_MAX);
  edge.value = INT_MAX;
  EXPECT_EQ(edge.Mutate(), INT_MAX - 1);  // no wrap of value + step
}

// Drives a MutatingFloat the way its owners do: one goal, then a step per frame.
class MutatingDriver : public platform::Component {
  PLATFORM_COMPONENT(MutatingDriver)
 public:
  MutatingFloat wander{0, 10};
  std::vector<float> values;
  std::vector<float> goals;
  void Start() override {
    wander.speed = 40;
    wander.MutateGoal();
  }
  void Update() override {
    values.push_back(wander.MutateOverTime());
    goals.push_back(*wander.newValue);
  }
};

class MutatingFloatTest : public testsupport::SceneTest {};

TEST_F(MutatingFloatTest, StaysInRangeAndPicksNewGoalAfterLanding) {
  platform::Random::InitState(5);
  auto* driver = scene().CreateGameObject("shake")->AddComponent<MutatingDriver>();
  Step(300);
  ASSERT_EQ(driver->values.size(), driver->goals.size());
  int landings = 0;
  for (std::size_t i = 0; i < driver->values.size(); ++i) {
    EXPECT_GE(driver->values[i], 0.0f);
    EXPECT_LE(driver->values[i], 10.0f);
    if (i + 1 < driver->values.size() && driver->values[i] == driver->goals[i]) {
      ++landings;
      EXPECT_NE(driver->goals[i + 1], driver->goals[i]) << "frame " << i;
    }
    if (i > 0 && driver->values[i - 1] != driver->goals[i - 1]) {
      EXPECT_EQ(driver->goals[i], driver->goals[i - 1])
          << "goal changed before landing, frame " << i;
    }
  }
  EXPECT_GT(landings, 3);
}

TEST(ValueTypesJsonTest, KeysMatchRemotePayloads) {
  EXPECT_EQ(ToJson(FloatSetting(2, 1, 3)).dump(), R"({"min":1.0,"max":3.0,"start":2.0})");
  EXPECT_EQ(ToJson(IntSetting(2, 1, 3)).dump(), R"({"min":1,"max":3,"start":2})");
  EXPECT_EQ(ToJson(Percentage(0.25f)).dump(), R"({"chance":0.25})");
  EXPECT_EQ(ToJson(TimeSpanSerializable(1)).dump(), R"({"ticks":600000000})");

  ReadContext ctx("payload");
  ctx.SetLogging(false);
  MutatingFloat shake;
  ASSERT_TRUE(ReadJson(Json::parse(R"({"range":{"min":-1,"max":1},"mutation":0.5,"speed":3})"),
                       shake, ctx));
  EXPECT_EQ(shake.range.min, -1.0f);
  EXPECT_EQ(shake.range.max, 1.0f);
  EXPECT_EQ(shake.mutation, 0.5f);
  EXPECT_EQ(shake.speed, 3.0f);
  EXPECT_FALSE(shake.newValue.has_value());

  IntSetting kept(4, 0, 9);
  ASSERT_TRUE(ReadJson(Json::parse(R"({"max":20})"), kept, ctx));
  EXPECT_EQ(kept.start, 4);
  EXPECT_EQ(kept.max, 20);
}

}  // namespace
}  // namespace qv
