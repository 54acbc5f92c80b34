#include <gtest/gtest.h>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Gradient.h"
#include "platform/serial/Json.h"

using namespace platform;

TEST(AnimationCurve, EvaluatesKeysAndClampsOutside) {
  AnimationCurve c = AnimationCurve::Linear(0, 2, 1, 4);
  struct Case {
    float t, want;
  };
  for (Case k : std::vector<Case>{{-5, 2}, {0, 2}, {0.5f, 3}, {1, 4}, {7, 4}}) {
    SCOPED_TRACE(k.t);
    EXPECT_NEAR(c.Evaluate(k.t), k.want, 1e-5f);
  }
}

TEST(AnimationCurve, EaseInOutIsFlatAtItsEndsAndSymmetric) {
  AnimationCurve c = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_LT(c.Evaluate(0.1f), 0.1f);  // slow start
  EXPECT_NEAR(c.Evaluate(0.25f) + c.Evaluate(0.75f), 1.0f, 1e-5f);
}

TEST(AnimationCurve, TangentsShapeTheSegmentAndInfiniteOnesStep) {
  AnimationCurve steep({Keyframe(0, 0, 0, 3), Keyframe(1, 1, 3, 0)});
  EXPECT_GT(steep.Evaluate(0.1f), 0.2f);
  AnimationCurve step({Keyframe(0, 5, 0, INFINITY), Keyframe(1, 9)});
  EXPECT_EQ(step.Evaluate(0.99f), 5);
  EXPECT_EQ(step.Evaluate(1), 9);
}

TEST(AnimationCurve, KeepsKeysOrderedAndRefusesDuplicateTimes) {
  AnimationCurve c;
  EXPECT_EQ(c.Evaluate(3), 0);
  EXPECT_EQ(c.AddKey(1, 10), 0);
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(1, 99), -1);
  EXPECT_EQ(c.lastKeyTime(), 1);
  EXPECT_EQ(c[1].value, 10);
}

TEST(AnimationCurve, ReadsUnorderedKeysFromJson) {
  AnimationCurve c;
  serial::ReadContext ctx("test");
  ASSERT_TRUE(serial::ReadJsonText(
      R"({"keys":[{"time":1,"value":4,"inTangent":2},{"time":0,"value":2,"outTangent":2}]})", c,
      ctx));
  EXPECT_NEAR(c.Evaluate(0.5f), 3, 1e-5f);
  AnimationCurve back;
  ASSERT_TRUE(serial::ReadJson(serial::ToJson(c), back, ctx));
  EXPECT_EQ(back.length(), 2);
  serial::ReadContext bad("test");
  bad.SetLogging(false);
  EXPECT_FALSE(serial::ReadJsonText(R"([1,2])", back, bad));
  EXPECT_EQ(back.length(), 2);  // rejected value leaves the curve alone
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
  Gradient g({{Color::red(), 0}, {Color::blue(), 1}}, {{1, 0}, {0, 1}});
  Color mid = g.Evaluate(0.5f);
  EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
  EXPECT_EQ(g.Evaluate(-1), Color::red());
  EXPECT_EQ(g.Evaluate(2), Color(0, 0, 1, 0));
  g.mode = GradientMode::Fixed;
  EXPECT_EQ(g.Evaluate(0.5f).b, 1);
}

TEST(Gradient, KeepsAtMostEightKeys) {
  std::vector<GradientColorKey> keys;
  for (int i = 0; i < 10; ++i) keys.push_back({Color(i / 10.0f, 0, 0), i / 9.0f});
  Gradient g;
  g.SetColorKeys(keys);
  ASSERT_EQ(g.colorKeys().size(), 8u);
  EXPECT_NEAR(g.colorKeys().back().color.r, 0.7f, 1e-5f);
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white());
}

TEST(Gradient, ReadsUnorderedKeysFromJson) {
  Gradient g;
  serial::ReadContext ctx("gradient");
  ASSERT_TRUE(serial::ReadJsonText(R"({"colorKeys": [{"color": {"r": 0, "g": 0, "b": 1}, "time": 1},
      {"color": {"r": 1, "g": 0, "b": 0}, "time": 0}], "alphaKeys": [{"alpha": 1, "time": 0}]})",
                                   g, ctx));
  EXPECT_EQ(g.Evaluate(0), Color::red());
  EXPECT_EQ(g.Evaluate(1), Color::blue());
  Gradient back;
  ASSERT_TRUE(serial::ReadJson(serial::ToJson(g), back, ctx));
  EXPECT_EQ(back.Evaluate(0.5f), g.Evaluate(0.5f));
}
