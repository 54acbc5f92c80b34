/*
 * Drives authored scale and fade tweens frame by frame and reads the resulting scale or alpha back
 * from the scene. Most cases build a component with auto-play off, start it by a direct call, by
 * id on an object or by id across the scene, and then step past delay plus duration before
 * checking. The counts returned by the id calls show which components were reached. The last case
 * bypasses the component and tweens a group's alpha while game time stands still.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/TweenAnimation.h"
#include "platform/ui/UITweens.h"

namespace {

using namespace platform;
using uitest::CanvasTest;

class TweenAnimationTest : public CanvasTest {
 protected:
  // The start scale is one and the end value is 2 on each axis, so a finished tween is told from
  // an untouched one by a single scale comparison. Linear easing keeps the path free of overshoot.
  TweenAnimation* Authored(GameObject* go, const char* id, float delay, float duration) {
    auto* a = go->AddComponent<TweenAnimation>();
    a->id = id;
    a->animationType = TweenAnimationType::Scale;
    a->endValueV3 = {2, 2, 2};
    a->delay = delay;
    a->duration = duration;
    a->easeType = Ease::Linear;
    a->autoPlay = false;
    return a;
  }
};

TEST_F(TweenAnimationTest, RestartReplaysDelayAndCompletesWithOrWithoutCallbacks) {
  GameObject* go = Element("Panel", {10, 10})->gameObject();
  TweenAnimation* show = Authored(go, "Show", 0.5f, 0.5f);
  int done = 0;
  show->onComplete.AddListener([&] { ++done; });
  Step(60);
  EXPECT_EQ(go->transform().localScale(), Vector3::one());  // no auto-play

  show->Restart();
  // 27 frames of 1/60 s make 0.45 s, just short of the 0.5 s delay, so the scale must not have
  // moved yet.
  for (int i = 0; i < 27; ++i) StepSeconds(1.0 / 60);  // inside the delay
  EXPECT_EQ(go->transform().localScale(), Vector3::one());
  // Sixty more frames bring the total to about 1.45 s, past the end at 0.5 + 0.5 = 1 s.
  Step(60);
  EXPECT_EQ(go->transform().localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(done, 1);

  // Restarting replays from the start; completing jumps to the end.
  show->Restart();
  EXPECT_EQ(go->transform().localScale(), Vector3::one());
  // The argument decides whether onComplete fires: false jumps to the end silently and leaves the
  // count at 1, true below raises it to 2.
  show->Complete(false);
  EXPECT_EQ(go->transform().localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(done, 1);
  show->Restart();
  show->Complete(true);
  EXPECT_EQ(done, 2);
  show->Rewind();
  EXPECT_EQ(go->transform().localScale(), Vector3::one());
}

TEST_F(TweenAnimationTest, FoundByIdOnTheObjectAndThroughTheSystem) {
  GameObject* go = Element("Popup", {10, 10})->gameObject();
  GameObject* child = Element("Body", {10, 10}, &go->transform())->gameObject();
  Authored(go, "Show", 0, 0.2f);
  TweenAnimation* inner = Authored(child, "Show", 0, 0.2f);
  Authored(child, "Hide", 0, 0.2f);
  // The search covers children unless the third argument is false: two Show tweens in the tree,
  // one on the object itself. Hide never counts.
  EXPECT_EQ(TweenAnimation::WithId(*go, "Show").size(), 2u);
  EXPECT_EQ(TweenAnimation::WithId(*go, "Show", false).size(), 1u);
  // The tween is asked for before the system is told to restart it by target and id. The result of
  // 1 leaves out the child's Hide and the parent's Show.
  inner->tween();
  EXPECT_EQ(TweenSystem::Current()->Restart(child, "Show"), 1);
  Step(30);
  EXPECT_EQ(child->transform().localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(go->transform().localScale(), Vector3::one());

  inner->SetDelay(0.25f);
  inner->SetDuration(2);
  EXPECT_FLOAT_EQ(inner->tween()->delay(), 0.25f);
  EXPECT_FLOAT_EQ(inner->tween()->duration(), 2);
}

TEST_F(TweenAnimationTest, RestartByIdReachesEveryActiveScreenWithThatId) {
  GameObject* a = Element("ScreenA", {10, 10})->gameObject();
  GameObject* b = Element("ScreenB", {10, 10})->gameObject();
  GameObject* off = Element("Hidden", {10, 10})->gameObject();
  Authored(a, "Screen_Show", 0, 0.2f);
  Authored(b, "Screen_Show", 0, 0.2f);
  Authored(b, "Screen_Hide", 0, 0.2f);
  Authored(off, "Screen_Show", 0, 0.2f);
  off->SetActive(false);
  // Two of the four match: the Hide has another id and the third Show sits on an inactive object,
  // which keeps its scale of one.
  EXPECT_EQ(TweenAnimation::RestartById("Screen_Show"), 2);
  Step(30);
  EXPECT_EQ(a->transform().localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(b->transform().localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(off->transform().localScale(), Vector3::one());
  EXPECT_EQ(TweenAnimation::RewindById("Screen_Show"), 2);
  EXPECT_EQ(a->transform().localScale(), Vector3::one());
  EXPECT_EQ(TweenAnimation::Restart(*b, "Screen_Show"), 1);
  EXPECT_EQ(TweenAnimation::Complete(*b, "Screen_Show"), 1);
  EXPECT_EQ(b->transform().localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenAnimationTest, NothingToAnimateIsLoggedNotCrashed) {
  GameObject* go = scene().CreateGameObject("Plain");
  auto* a = go->AddComponent<TweenAnimation>();
  a->id = "Fade";
  a->animationType = TweenAnimationType::Fade;
  a->Restart();
  a->Complete();
  EXPECT_EQ(a->tween(), nullptr);
  EXPECT_TRUE(log_.Contains("has nothing to animate"));
}

TEST_F(TweenAnimationTest, UnscaledFadeOfACanvasGroupRunsWhilePaused) {
  auto* group = Element("Overlay", {10, 10})->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0;
  Time::SetTimeScale(0);
  // SetUpdate(true) puts the tween on unscaled time, so it advances although the time scale is 0.
  // Twenty frames give about 0.33 s, enough for the 0.25 s fade.
  UITweens::Fade(*group, 1, 0.25f)->SetUpdate(true);
  Step(20);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // The time scale is static state, so it has to go back to 1 before another test runs.
  Time::SetTimeScale(1);
}

}  // namespace
