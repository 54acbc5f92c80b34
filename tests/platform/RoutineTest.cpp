#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/routine/DelayedCall.h"
#include "platform/scene/Engine.h"
#include "support/SceneFixture.h"

using namespace platform;
using testsupport::SceneTest;

namespace {

class Runner : public Component {
  PLATFORM_COMPONENT(Runner)
 public:
  int ticks = 0;
  bool finished = false;
  Routine Count() {
    while (true) {
      ++ticks;
      co_await NextFrame();
    }
  }
  Routine WaitScaled(float s) {
    co_await Wait(s);
    finished = true;
  }
  Routine WaitReal(float s) {
    co_await WaitRealtime(s);
    finished = true;
  }
};

struct Holder {
  GameObject* go;
  Runner* runner;
};

class Routines : public SceneTest {
 protected:
  Holder Make(const char* name = "runner", Transform* parent = nullptr) {
    GameObject* go = scene().CreateGameObject(name, parent);
    return {go, go->AddComponent<Runner>()};
  }
};

TEST_F(Routines, RunsToFirstWaitAtOnceThenOncePerFrame) {
  auto h = Make();
  RoutineHandle r = h.runner->StartCoroutine(h.runner->Count());
  EXPECT_EQ(h.runner->ticks, 1);
  Step(3);
  EXPECT_EQ(h.runner->ticks, 4);
  EXPECT_TRUE(r.IsRunning());
  h.runner->StopCoroutine(r);
  Step();
  EXPECT_EQ(h.runner->ticks, 4);
  EXPECT_FALSE(r.IsRunning());
}

TEST_F(Routines, SurviveADisabledComponentButNotASwitchedOffObject) {
  auto h = Make();
  RoutineHandle r = h.runner->StartCoroutine(h.runner->Count());
  h.runner->SetEnabled(false);
  Step(2);
  EXPECT_EQ(h.runner->ticks, 3);
  EXPECT_TRUE(r.IsRunning());
  h.go->SetActive(false);
  EXPECT_FALSE(r.IsRunning());
  h.go->SetActive(true);
  Step(2);
  EXPECT_EQ(h.runner->ticks, 3);  // switching back on does not revive it
}

TEST_F(Routines, EndWhenAParentIsSwitchedOffOrTheObjectDestroyed) {
  GameObject* parent = scene().CreateGameObject("parent");
  auto child = Make("child", &parent->transform());
  RoutineHandle r = child.runner->StartCoroutine(child.runner->Count());
  parent->SetActive(false);
  EXPECT_FALSE(r.IsRunning());

  auto other = Make("other");
  RoutineHandle r2 = other.runner->StartCoroutine(other.runner->Count());
  Ref<Runner> runner(other.runner);
  scene().Destroy(other.go);
  EXPECT_FALSE(r2.IsRunning());
  Step(2);
  EXPECT_FALSE(runner);
  EXPECT_EQ(engine().routines().runningCount(), 0u);
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
  auto h = Make();
  h.go->SetActive(false);
  RoutineHandle r = h.runner->StartCoroutine(h.runner->Count());
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(h.runner->ticks, 0);
  EXPECT_TRUE(log_.Contains("inactive"));
}

TEST_F(Routines, ScaledWaitResumesOnceTheRemainingTimeDropsBelowZero) {
  auto h = Make();
  h.runner->StartCoroutine(h.runner->WaitScaled(0.05f));
  StepSeconds(0.025);
  StepSeconds(0.025);  // remaining reaches zero, not below
  EXPECT_FALSE(h.runner->finished);
  StepSeconds(0.001);
  EXPECT_TRUE(h.runner->finished);
}

TEST_F(Routines, ZeroWaitNeedsAFrameWithTime) {
  auto h = Make();
  Time::SetTimeScale(0);
  h.runner->StartCoroutine(h.runner->WaitScaled(0));
  Step(5);
  EXPECT_FALSE(h.runner->finished);  // the frame delta is 0 while paused
  Time::SetTimeScale(1);
  Step();
  EXPECT_TRUE(h.runner->finished);
}

TEST_F(Routines, RealtimeWaitsRunWhilePaused) {
  auto h = Make();
  Time::SetTimeScale(0);
  h.runner->StartCoroutine(h.runner->WaitReal(0.01f));
  Step();
  EXPECT_TRUE(h.runner->finished);
  Time::SetTimeScale(1);
}

TEST_F(Routines, AwaitingAnotherRoutineAndUntil) {
  auto h = Make();
  std::vector<std::string> seen;
  bool gate = false;
  auto inner = [&]() -> Routine {
    seen.push_back("inner-begin");
    co_await NextFrame();
    seen.push_back("inner-end");
  };
  auto outer = [&]() -> Routine {
    seen.push_back("outer-begin");
    co_await inner();
    seen.push_back("outer-after-inner");
    co_await WaitUntil([&] { return gate; });
    seen.push_back("outer-done");
  };
  h.runner->StartCoroutine(outer());
  EXPECT_EQ(seen, (std::vector<std::string>{"outer-begin", "inner-begin"}));
  Step(2);
  EXPECT_EQ(seen.back(), "outer-after-inner");
  Step(3);
  EXPECT_EQ(seen.back(), "outer-after-inner");
  gate = true;
  Step();
  EXPECT_EQ(seen.back(), "outer-done");
}

struct CountdownWait {
  int frames;
  bool keepWaiting() { return frames-- > 0; }
};

TEST_F(Routines, CustomWaitObjectsArePolledOncePerFrame) {
  auto h = Make();
  auto body = [&]() -> Routine {
    co_await CountdownWait{2};
    h.runner->finished = true;
  };
  h.runner->StartCoroutine(body());
  Step(2);
  EXPECT_FALSE(h.runner->finished);
  Step();
  EXPECT_TRUE(h.runner->finished);
}

TEST_F(Routines, SteppedByHandIgnoresWhatTheWaitAsks) {
  int stage = 0;
  auto body = [&]() -> Routine {
    stage = 1;
    co_await Wait(100);
    stage = 2;
    co_await WaitRealtime(100);
    stage = 3;
  };
  Routine r = body();
  EXPECT_EQ(stage, 0);
  EXPECT_TRUE(r.MoveNext());
  EXPECT_EQ(stage, 1);
  EXPECT_TRUE(r.MoveNext());
  EXPECT_EQ(stage, 2);
  EXPECT_FALSE(r.MoveNext());
  EXPECT_EQ(stage, 3);
  EXPECT_FALSE(r.MoveNext());
}

TEST_F(Routines, StoppingItselfWhileRunningIsSafe) {
  auto h = Make();
  RoutineHandle self;
  int after = 0;
  auto body = [&]() -> Routine {
    co_await NextFrame();
    h.runner->StopCoroutine(self);
    co_await NextFrame();
    ++after;
  };
  self = h.runner->StartCoroutine(body());
  Step(3);
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(Routines, AThrowingRoutineIsLoggedAndEnds) {
  auto h = Make();
  auto body = [&]() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("kaboom");
  };
  RoutineHandle r = h.runner->StartCoroutine(body());
  Step();
  EXPECT_FALSE(r.IsRunning());
  EXPECT_TRUE(log_.Contains("kaboom"));
}

}  // namespace

namespace {

// A routine on one object (the hub) that keeps using another object.
struct Target : Component {
  PLATFORM_COMPONENT(Target)
 public:
  int touched = 0;
};

Routine Touch(Target* target, int* resumed) {
  while (true) {
    co_await NextFrame();
    ++*resumed;
    ++target->touched;  // freed memory if this ran after the target went
  }
}

Routine Outer(Target* target, int* resumed) { co_await Touch(target, resumed); }

struct BoundCase {
  const char* name;
  bool bindObject;   // bound to the game object, else to the component
  bool throughChild;  // the touching is done by an awaited child routine
  std::function<void(Scene&, GameObject*, Target*)> destroy;
};

TEST_F(Routines, ABoundRoutineEndsWithoutResumingOnceABoundObjectIsDestroyed) {
  const BoundCase cases[] = {
      {"object destroyed", true, false, [](Scene& s, GameObject* go, Target*) { s.Destroy(go); }},
      {"component destroyed", false, false, [](Scene& s, GameObject*, Target* t) { s.Destroy(t); }},
      {"object destroyed at once", false, false,
       [](Scene& s, GameObject* go, Target*) { s.Destroy(go, true); }},
      {"parent destroyed", false, false,
       [](Scene& s, GameObject* go, Target*) { s.Destroy(go->transform().parent()->gameObject()); }},
      {"child routine, object destroyed", true, true,
       [](Scene& s, GameObject* go, Target*) { s.Destroy(go); }},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto hub = Make("hub");
    GameObject* parent = scene().CreateGameObject("group");
    Ref<GameObject> group(parent);
    GameObject* enemy = scene().CreateGameObject("enemy", &parent->transform());
    auto* target = enemy->AddComponent<Target>();
    int resumed = 0;
    RoutineHandle r = hub.runner->StartCoroutine(c.throughChild ? Outer(target, &resumed)
                                                                : Touch(target, &resumed));
    r.BindTo(c.bindObject ? static_cast<Object*>(enemy) : target);
    Step(2);
    EXPECT_EQ(resumed, 2);
    c.destroy(scene(), enemy, target);
    Step(3);
    EXPECT_EQ(resumed, 2);
    EXPECT_FALSE(r.IsRunning());
    scene().Destroy(hub.go);
    scene().Destroy(group.get());
    Step();
  }
  // Binding to nothing, or to what is already gone, ends it at once.
  auto hub = Make("hub");
  int resumed = 0;
  auto* target = scene().CreateGameObject("enemy")->AddComponent<Target>();
  RoutineHandle r = hub.runner->StartCoroutine(Touch(target, &resumed));
  r.BindTo(nullptr);
  EXPECT_FALSE(r.IsRunning());
  Step();
  EXPECT_EQ(resumed, 0);
}

TEST_F(Routines, UnboundRoutinesOfTheHubKeepRunningWhenOtherObjectsGo) {
  auto hub = Make("hub");
  auto* target = scene().CreateGameObject("enemy")->AddComponent<Target>();
  auto* other = scene().CreateGameObject("other")->AddComponent<Target>();
  int resumed = 0;
  RoutineHandle r = hub.runner->StartCoroutine(Touch(target, &resumed));
  r.BindTo(target);
  scene().Destroy(other->gameObject());
  Step(3);
  EXPECT_EQ(resumed, 3);
  EXPECT_TRUE(r.IsRunning());
}

struct TimerCase {
  const char* name;
  TimeKind time;
  float timeScale;
  int frames;
  int expectedCalls;
};

TEST_F(Routines, AFinishedRoutinesFrameIsReusedByTheNextOfItsSize) {
  auto h = Make();
  // Stepped by hand and dropped.
  Routine first = h.runner->WaitScaled(1);
  Routine::Handle firstHandle = first.release();
  void* frame = firstHandle.address();
  firstHandle.destroy();
  Routine second = h.runner->WaitScaled(1);
  Routine::Handle secondHandle = second.release();
  EXPECT_EQ(secondHandle.address(), frame);
  secondHandle.destroy();

  // Started, run to its end by the scheduler, and started again.
  RoutineHandle started = h.runner->StartCoroutine(h.runner->WaitScaled(0.01f));
  ASSERT_TRUE(started.IsRunning());
  frame = started.state()->handle.address();
  Step(3);
  ASSERT_TRUE(h.runner->finished);
  ASSERT_FALSE(started.IsRunning());
  h.runner->finished = false;
  RoutineHandle again = h.runner->StartCoroutine(h.runner->WaitScaled(0.01f));
  ASSERT_TRUE(again.IsRunning());
  EXPECT_EQ(again.state()->handle.address(), frame);
  Step(3);
  EXPECT_TRUE(h.runner->finished);
}

TEST_F(Routines, DelayedCallsRunOnTheirClockOnce) {
  const TimerCase cases[] = {
      {"scaled, on time", TimeKind::Scaled, 1, 30, 1},
      {"scaled, one frame early", TimeKind::Scaled, 1, 29, 0},
      {"scaled, paused", TimeKind::Scaled, 0, 120, 0},
      {"unscaled, paused", TimeKind::Unscaled, 0, 30, 1},
      {"scaled, much later", TimeKind::Scaled, 1, 200, 1},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto h = Make();
    engine().time().timeScale = c.timeScale;
    int calls = 0;
    DelayedCall(h.runner, 0.5f, [&] { ++calls; }, c.time);
    Step(c.frames);
    EXPECT_EQ(calls, c.expectedCalls);
    engine().time().timeScale = 1;
    scene().Destroy(h.go);
    Step();
  }
}

TEST_F(Routines, RepeatKeepsItsScheduleAndCountAndCanBeCancelled) {
  auto h = Make();
  std::vector<int> frames;
  RoutineHandle every = Repeat(h.runner, 0.25f, [&] { frames.push_back(Time::frameCount()); });
  int start = Time::frameCount();
  Step(60);
  ASSERT_EQ(frames.size(), 4u);  // no drift: frames 15, 30, 45 and 60 from the start
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i] - start, 15 * static_cast<int>(i + 1));
  every.Stop();
  Step(30);
  EXPECT_EQ(frames.size(), 4u);

  int counted = 0;
  RoutineHandle thrice = Repeat(h.runner, 0, [&] { ++counted; }, TimeKind::Scaled, 3, 0);
  Step(10);
  EXPECT_EQ(counted, 3);
  EXPECT_FALSE(thrice.IsRunning());
}

TEST_F(Routines, ADelayedCallIsDroppedWithItsOwnerOrBindingAndFreesItsCallable) {
  auto h = Make();
  auto other = Make("other");
  auto held = std::make_shared<int>(0);
  int calls = 0;
  DelayedCall(h.runner, 0.1f, [&calls, held] { ++calls; });
  DelayedCall(other.runner, 0.1f, [&calls, held] { ++calls; }).BindTo(h.go);
  EXPECT_EQ(held.use_count(), 3);
  scene().Destroy(h.go);
  Step(30);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(held.use_count(), 1);  // both routines and their callables are gone
}

}  // namespace
