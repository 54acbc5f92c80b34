#include <string>
#include <vector>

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
