/*
 * Runs the easing curves and the tween system through simulated frames and checks the values
 * written, the callbacks fired and the state of the handles. A tween is made by a Tweens factory,
 * configured by chained setters before its first frame, and then moved on only by the fixture's
 * Step or Advance calls, so the order of set-up, stepping and checking is part of each case. The
 * handle kept by a case can still be queried after the system has dropped the tween. System-wide
 * checks go through TweenSystem::Current(), which finds tweens by the address of their target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "support/SceneFixture.h"

namespace {

using namespace platform;

// The tolerance is 1e-3 because exponential curves may not quite close: the form used below, 1 -
// 2^(-10t), gives about 0.99902 at t = 1.
TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  const Ease all[] = {
      Ease::Linear,     Ease::InSine,       Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
      Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
      Ease::InQuart,    Ease::OutQuart,     Ease::InOutQuart, Ease::InExpo,    Ease::OutExpo,
      Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,    Ease::InOutBack, Ease::InElastic,
      Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce, Ease::InOutBounce};
  for (Ease e : all) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-3);
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-3);
  }
}

TEST(EaseTest, ShapesAtTheMiddle) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Worked values: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and OutCubic at 0.5 is 1 - 0.5^3
  // = 0.875. OutBounce first touches 1 at t = 1 / 2.75, where its opening parabola 7.5625 * t * t
  // peaks.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::OutExpo, 0.5f, 1 - std::pow(2.0f, -5.0f)},
      {Ease::OutBounce, 1 / 2.75f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5);
  }
  // Back overshoots below 0 early on, elastic above 1.
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1);
}

class TweenTest : public testsupport::SceneTest {
 protected:
  GameObject* Make(const char* name = "Thing") { return scene().CreateGameObject(name); }
  // Frames are capped at 1/3 s, so long advances go in quarter seconds.
  void Advance(double seconds) {
    // Advance(0.9) makes frames of 0.25, 0.25, 0.25 and 0.15. The 1e-9 floor keeps a rounding
    // remainder of the subtractions from adding one more, almost empty frame.
    while (seconds > 1e-9) {
      double s = seconds > 0.25 ? 0.25 : seconds;
      StepSeconds(s);
      seconds -= s;
    }
  }
};

// OutBack passes 0.3 and comes back to it, so a tween that stopped on first reaching the value, or
// that kept writing after its end, would be caught by the recorded list.
TEST_F(TweenTest, ReachesItsEndValueExactlyOnceAndCompletesOnce) {
  std::vector<float> written;
  int completions = 0;
  float value = 0.1f;
  auto tw = Tweens::To([&] { return value; },
                       [&](float v) {
                         value = v;
                         written.push_back(v);
                       },
                       0.3f, 0.5f);
  tw->SetEase(Ease::OutBack).OnComplete([&] { ++completions; });
  Step(60);  // well past its end
  // Compared exactly: the last write has to be the end value itself, not an interpolation that
  // rounds to a neighbouring float.
  EXPECT_EQ(value, 0.3f);
  EXPECT_EQ(std::count(written.begin(), written.end(), 0.3f), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tw->IsActive());  // auto-killed
  // Completing a tween that is already dead has to do nothing, so the callback count stays at one.
  tw->Complete();
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ReadsItsStartValueWhenItStartsAfterTheDelay) {
  GameObject* go = Make();
  auto tw = Tweens::LocalMoveX(go->transform(), 10, 1.0f);
  tw->SetDelay(0.5f).SetEase(Ease::Linear);
  go->transform().SetLocalPosition({4, 0, 0});  // moved before the tween starts
  Advance(0.5);
  Advance(0.5);
  // Half of the move from 4 to 10 is 7. A start value read at creation would have been 0 and given
  // 5.
  EXPECT_NEAR(go->transform().localPosition().x, 7, 1e-4);
}

TEST_F(TweenTest, RestartReplaysTheDelay) {
  GameObject* go = Make();
  auto tw = Tweens::LocalMoveX(go->transform(), 10, 1.0f);
  // Without this the finished tween would be killed and there would be nothing left to restart.
  tw->SetDelay(1.0f).SetEase(Ease::Linear).SetAutoKill(false);
  Advance(2.0);  // delay, then the whole tween
  Advance(0.1);
  ASSERT_TRUE(tw->IsComplete());
  ASSERT_FLOAT_EQ(go->transform().localPosition().x, 10);

  tw->Restart();  // back to the start value, waiting through the delay again
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 0);
  Advance(0.9);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 0);
  // 1.1 s after the restart the 1 s delay is over and the remaining 0.1 s counts towards the move,
  // a tenth of the way from 0 to 10. The frame that crosses the end of the delay must not lose its
  // surplus.
  Advance(0.2);
  EXPECT_NEAR(go->transform().localPosition().x, 1, 1e-4);

  tw->Restart(false);  // without the delay it moves at once
  Advance(0.5);
  EXPECT_NEAR(go->transform().localPosition().x, 5, 1e-4);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTimeScaleIsZero) {
  GameObject* a = Make("Scaled");
  GameObject* b = Make("Unscaled");
  Time::SetTimeScale(0);
  auto scaled = Tweens::LocalMoveY(a->transform(), 1, 0.5f);
  auto unscaled = Tweens::LocalMoveY(b->transform(), 1, 0.5f);
  // True puts the tween on unscaled time, which goes on while the time scale is 0.
  unscaled->SetUpdate(true);
  Step(40);
  EXPECT_FLOAT_EQ(a->transform().localPosition().y, 0);
  EXPECT_FLOAT_EQ(b->transform().localPosition().y, 1);
  // The scaled tween is not paused or ended, it just receives no time.
  EXPECT_TRUE(scaled->IsPlaying());
  // The time scale is global, so it is put back for whatever runs next.
  Time::SetTimeScale(1);
}

TEST_F(TweenTest, LoopsAndYoyo) {
  struct Case {
    LoopType type;
    int loops;
    float end;
    int steps;
  };
  // The step callback fires between loops and not after the last one, so n loops give n - 1 steps.
  // A yoyo runs back on every second loop: two loops end at 0, three at 1.
  const Case cases[] = {
      {LoopType::Restart, 3, 1, 2}, {LoopType::Yoyo, 2, 0, 1}, {LoopType::Yoyo, 3, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    float v = 0;
    int stepDone = 0, done = 0;
    // The lambdas refer to locals of this pass, so the tween must be over before the pass ends. It
    // gets 1.375 s in all, and the longest case needs 3 * 0.25 = 0.75 s.
    auto tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.25f);
    tw->SetLoops(c.loops, c.type).SetEase(Ease::Linear);
    tw->OnStepComplete([&] { ++stepDone; }).OnComplete([&] { ++done; });
    Advance(0.125);
    EXPECT_NEAR(v, 0.5f, 1e-4);
    for (int i = 0; i < 10; ++i) Advance(0.125);
    EXPECT_EQ(v, c.end);
    EXPECT_EQ(stepDone, c.steps);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(TweenTest, KillAndCompleteByTarget) {
  GameObject* go = Make();
  int completed = 0;
  auto a = Tweens::LocalMoveX(go->transform(), 5, 1);
  auto b = Tweens::Scale(go->transform(), 2, 1);
  a->OnComplete([&] { ++completed; });
  b->OnComplete([&] { ++completed; });
  auto& sys = *TweenSystem::Current();
  EXPECT_EQ(sys.OfTarget(&go->transform()).size(), 2u);

  // The result is the number of tweens affected. False leaves out the completion callbacks but
  // still writes the end values.
  EXPECT_EQ(sys.Complete(&go->transform(), false), 2);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 5);
  EXPECT_EQ(go->transform().localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(completed, 0);

  auto c = Tweens::LocalMoveX(go->transform(), 9, 1);
  Step();
  // Only the new tween is counted, because the two completed ones have already left the system.
  // Killing leaves x wherever the last frame put it, short of 9.
  EXPECT_EQ(sys.Kill(&go->transform()), 1);
  Step(100);
  EXPECT_LT(go->transform().localPosition().x, 9);
  EXPECT_FALSE(c->IsActive());
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenQuietly) {
  GameObject* go = Make();
  auto tw = Tweens::Move(go->transform(), {1, 2, 3}, 1);
  Step();
  scene().Destroy(go);
  Step(3);
  EXPECT_FALSE(tw->IsActive());
  // A count of zero shows that the system let go of the tween, not merely that its handle went
  // inactive.
  EXPECT_EQ(TweenSystem::Current()->tweenCount(), 0);
}

TEST_F(TweenTest, RotateTakesTheShortWay) {
  GameObject* go = Make();
  go->transform().SetRotation(Quaternion::Euler(0, 350, 0));
  auto tw = Tweens::Rotate(go->transform(), {0, 10, 0}, 1);
  tw->SetEase(Ease::Linear);
  Advance(0.5);
  // Halfway between 350 and 10 the short way is 0, not 180.
  EXPECT_LT(Quaternion::Angle(go->transform().rotation(), Quaternion::identity()), 0.5f);
  Advance(0.6);
  EXPECT_EQ(go->transform().rotation(), Quaternion::Euler(0, 10, 0));
}

TEST_F(TweenTest, JumpArcsAndLands) {
  GameObject* go = Make();
  // Height 2, one jump, one second: halfway through, x is half of 4 and y is at the full height.
  auto tw = Tweens::Jump(go->transform(), {4, 0, 0}, 2, 1, 1);
  Advance(0.5);
  EXPECT_NEAR(go->transform().position().x, 2, 1e-4);
  EXPECT_NEAR(go->transform().position().y, 2, 1e-4);  // top of the arc
  Advance(0.6);
  EXPECT_EQ(go->transform().position(), Vector3(4, 0, 0));
}

TEST_F(TweenTest, ShakeFadesOutAndReturnsToTheStart) {
  auto pts = Tweens::ShakePoints(1, {1, 0, 0}, 10, 0, true, 7);
  ASSERT_EQ(pts.size(), 10u);
  EXPECT_EQ(pts.back(), Vector3());
  // The last point is left out because it is zero, and its product with the point before it could
  // not be negative.
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    EXPECT_LT(pts[i].x * pts[i - 1].x, 0) << "no randomness alternates the side";
    EXPECT_LE(std::abs(pts[i].x), std::abs(pts[i - 1].x) + 1e-6f) << "fade-out shrinks";
  }
  GameObject* go = Make();
  // A start away from the origin tells a return to the start from a reset to zero.
  go->transform().SetLocalPosition({1, 1, 1});
  Tweens::ShakePosition(go->transform(), 0.5f, {2, 2, 0});
  Step(5);
  EXPECT_NE(go->transform().localPosition(), Vector3(1, 1, 1));
  Step(40);
  EXPECT_EQ(go->transform().localPosition(), Vector3(1, 1, 1));
}

TEST_F(TweenTest, SequencePlaysInOrderWithCallbacks) {
  GameObject* go = Make();
  std::vector<std::string> events;
  auto seq = Tweens::NewSequence();
  auto first = Tweens::LocalMoveX(go->transform(), 1, 0.5f);
  first->SetEase(Ease::Linear).OnComplete([&] { events.push_back("first"); });
  auto second = Tweens::LocalMoveY(go->transform(), 2, 0.5f);
  second->SetEase(Ease::Linear).SetDelay(0.25f);
  seq->Append(first).AppendCallback([&] { events.push_back("between"); }).Append(second);
  seq->OnComplete([&] { events.push_back("sequence"); });
  // 0.5 for the first move plus 0.25 of delay and 0.5 of movement for the second. The callback
  // takes no time.
  EXPECT_FLOAT_EQ(seq->duration(), 1.25f);

  Advance(0.25);
  EXPECT_NEAR(go->transform().localPosition().x, 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 0);
  Advance(0.5);  // 0.75: first done, second still in its delay
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 1);
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 0);
  Advance(0.25);  // 1.0: second halfway
  EXPECT_NEAR(go->transform().localPosition().y, 1, 1e-4);
  Advance(1);
  EXPECT_EQ(go->transform().localPosition(), Vector3(1, 2, 0));
  // The first move's completion and the callback both fall at 0.5 s, so their order comes from the
  // order of appending.
  EXPECT_EQ(events, (std::vector<std::string>{"first", "between", "sequence"}));
  EXPECT_FALSE(first->IsActive());  // killed with the sequence
}

TEST_F(TweenTest, CompletingASequenceWithoutCallbacksSilencesItsChildren) {
  GameObject* go = Make();
  int calls = 0;
  auto seq = Tweens::NewSequence();
  auto child = Tweens::LocalMoveX(go->transform(), 3, 0.5f);
  child->OnComplete([&] { ++calls; });
  seq->Append(child).AppendCallback([&] { ++calls; });
  seq->OnComplete([&] { ++calls; });
  // Called before any frame has run, so completing must itself start the child and carry it to its
  // end.
  seq->Complete(false);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 3);
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, CapacityIsSetOnceAndGrowingPastItWarns) {
  auto& sys = *TweenSystem::Current();
  sys.SetCapacity(3, 1);
  // The first call fixed the capacities, so this one changes nothing and only logs.
  sys.SetCapacity(10, 10);
  EXPECT_EQ(sys.tweenCapacity(), 3);
  EXPECT_TRUE(log_.Contains("set once"));
  float v = 0;
  // The handles are dropped at once, yet the tweens still count against the capacity, so the
  // system keeps them itself.
  for (int i = 0; i < 3; ++i) Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1);
  // The log accumulates, so the absence of the warning has to be checked before the fourth tween
  // is added.
  EXPECT_FALSE(log_.Contains("tweens are running"));
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1);
  EXPECT_TRUE(log_.Contains("More than 3 tweens are running"));
  // The fourth tween is accepted and the capacity goes from 3 to 6.
  EXPECT_EQ(sys.tweenCapacity(), 6);
  Tweens::NewSequence();
  Tweens::NewSequence();
  EXPECT_TRUE(log_.Contains("More than 1 sequences are running"));
}

TEST_F(TweenTest, RewindRestoresTheStartAndPauses) {
  GameObject* go = Make();
  auto tw = Tweens::Scale(go->transform(), 3, 1);
  tw->SetAutoKill(false);
  Advance(0.5);
  tw->Rewind();
  EXPECT_EQ(go->transform().localScale(), Vector3::one());
  // Enough frames to finish the one-second tween if the rewind had left it playing.
  Step(100);
  EXPECT_EQ(go->transform().localScale(), Vector3::one());
  tw->Play();
  Step(100);
  EXPECT_EQ(go->transform().localScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, SpriteAndMaterialColours) {
  GameObject* go = Make();
  auto* sprite = go->AddComponent<SpriteRenderer>();
  Tweens::Fade(*sprite, 0, 0.25f)->SetEase(Ease::Linear);
  auto mat = std::make_shared<Material>();
  Tweens::ColorTo(mat, Color::red(), 0.25f, "_EmissionColor");
  Step(30);
  EXPECT_FLOAT_EQ(sprite->color.a, 0);
  EXPECT_EQ(mat->GetColor("_EmissionColor"), Color::red());
  EXPECT_TRUE(TweenSystem::Current()->Kill(sprite) == 0);  // done and gone
  // A null material is reported in the log instead of being dereferenced.
  Tweens::ColorTo(nullptr, Color::red(), 1);
  EXPECT_TRUE(log_.Contains("missing material"));
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
  GameObject* go = Make();
  go->transform().SetPosition({1, 1, 1});
  auto tw = Tweens::Move(go->transform(), {0, 2, 0}, 0.2f);
  // Set before the first frame, it turns the end value into an offset: (1, 1, 1) + (0, 2, 0) = (1,
  // 3, 1).
  tw->SetRelative();
  Step(30);
  EXPECT_EQ(go->transform().position(), Vector3(1, 3, 1));
}

}  // namespace
