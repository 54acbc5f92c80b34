#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "support/SceneFixture.h"
#include "toolkit/ApiTimer.h"
#include "toolkit/Counter.h"
#include "toolkit/TimedComboCounter.h"
#include "toolkit/Timer.h"
#include "toolkit/UITimer.h"
#include "toolkit/WaitForEngineTime.h"

using namespace platform;
using testsupport::SceneTest;

namespace {

// A timer on a clock the test moves by hand.
struct HandTimer : qv::Timer {
  using qv::Timer::Timer;
  float now = 0;
  float CurrentTime() const override { return now; }
};

TEST(TimerTest, NeverStartedAnswersItsNotStartedValue) {
  HandTimer a(3);
  HandTimer b(3, true);
  EXPECT_FALSE(a.IsDone());
  EXPECT_TRUE(b.IsDone());
  EXPECT_FALSE(b.IsRunning());
  EXPECT_FLOAT_EQ(b.LerpValue(), 0);
}

TEST(TimerTest, DoneOnlyOnceTheEndIsStrictlyPastAndThenLatched) {
  HandTimer t(2);
  t.now = 10;
  t.Start();
  t.now = 11;
  EXPECT_FLOAT_EQ(t.LerpValue(), 0.5f);
  t.now = 12;
  EXPECT_FALSE(t.IsDone());  // exactly at the end
  t.now = 12.001f;
  EXPECT_TRUE(t.IsDone());
  t.now = 0;  // clock reset backwards: still done
  EXPECT_TRUE(t.IsDone());
  EXPECT_TRUE(t.IsRunning());
  t.Stop();
  EXPECT_FALSE(t.IsDone());
  EXPECT_FALSE(t.IsRunning());
}

TEST(TimerTest, ZeroDurationAndStartOnce) {
  HandTimer t(0);
  t.now = 5;
  t.Start();
  EXPECT_FALSE(t.IsDone());
  EXPECT_FLOAT_EQ(t.LerpValue(), 0);
  t.now = 5.01f;
  EXPECT_TRUE(t.IsDone());
  EXPECT_FLOAT_EQ(t.LerpValue(), 0);

  HandTimer once(1);
  once.StartOnce(5);
  once.now = 4;
  EXPECT_FALSE(once.IsDone());
  EXPECT_FLOAT_EQ(once.duration, 1);
  EXPECT_EQ(once.ToString(1, "s"), "1.0s");
}

TEST(TimerTest, TextOfTheTimeLeft) {
  HandTimer t(2.5f);
  t.Start();
  EXPECT_EQ(t.ToString(1, "s"), "2.5s");
  t.now = 3;
  EXPECT_EQ(t.ToString(2, ""), "-0.50");
}

using EngineTimer = SceneTest;

TEST_F(EngineTimer, RunsOnTheScaledClock) {
  qv::Timer t(0.5f);
  t.Start();
  Step(29);
  EXPECT_FALSE(t.IsDone());
  Time::SetTimeScale(0);
  Step(100);
  EXPECT_FALSE(t.IsDone());
  Time::SetTimeScale(1);
  Step(2);
  EXPECT_TRUE(t.IsDone());
}

struct Waiter : Component {
  PLATFORM_COMPONENT(Waiter)
 public:
  int resumedAtFrame = -1;
  Routine Run(float s) {
    co_await qv::WaitForEngineTime(s);
    resumedAtFrame = Time::frameCount();
  }
};

TEST_F(EngineTimer, WaitForEngineTimeOfZeroNeedsAFrameWithTime) {
  auto* w = scene().CreateGameObject()->AddComponent<Waiter>();
  Time::SetTimeScale(0);
  w->StartCoroutine(w->Run(0));
  Step(3);
  EXPECT_EQ(w->resumedAtFrame, -1);
  Time::SetTimeScale(1);
  Step();
  EXPECT_EQ(w->resumedAtFrame, 4);
}

TEST(ApiTimerTest, TicksBelowATenthOfAMillisecondAndMillisecondsAbove) {
  EXPECT_EQ(qv::ApiTimer::Describe("load", 500, ""), "Profiled load: 500 ticks ");
  EXPECT_EQ(qv::ApiTimer::Describe("load", 999, "x"), "Profiled load: 999 ticks x");
  EXPECT_EQ(qv::ApiTimer::Describe("load", 20000, ""), "Profiled load: 2.00ms ");
  EXPECT_EQ(qv::ApiTimer::Describe("load", 1000, ""), "Profiled load: 0.00ms ");
}

using Counters = SceneTest;

TEST_F(Counters, AnnouncesChangesAndTheirDirection) {
  auto* c = scene().CreateGameObject()->AddComponent<qv::Counter>();
  std::vector<std::string> seen;
  c->onValueChanged.AddListener([&](int v) { seen.push_back("changed" + std::to_string(v)); });
  c->onValueUp.AddListener([&](int v) { seen.push_back("up" + std::to_string(v)); });
  c->onValueDown.AddListener([&](int v) { seen.push_back("down" + std::to_string(v)); });
  EXPECT_FALSE(c->SetValue(0));
  EXPECT_TRUE(seen.empty());
  c->Subtract(-3);
  c->Add(-1);
  c->Add(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"changed3", "up3", "changed2", "down2"}));

  auto* t = scene().CreateGameObject()->AddComponent<qv::UITimer>();
  std::vector<float> lerps;
  t->onLerpChange.AddListener([&](float v) { lerps.push_back(v); });
  t->SetCurrent(5);  // max 0: fraction 0
  t->SetMax(10);
  t->SetMax(10);  // raised again though nothing changed
  t->SetCurrent(20);
  EXPECT_EQ(lerps, (std::vector<float>{0, 0.5f, 0.5f, 1}));
}

}  // namespace

namespace {

using Combo = testsupport::SceneTest;

TEST_F(Combo, StartsAtItsStartScoreAndFallsToTheMinimumWhenTimeRunsOut) {
  auto* c = scene().CreateGameObject()->AddComponent<qv::TimedComboCounter>();
  std::vector<int> scores;
  std::vector<bool> running;
  float timeMax = -1;
  c->onComboCounterChange.AddListener([&](int v) { scores.push_back(v); });
  c->onIsRunning.AddListener([&](bool v) { running.push_back(v); });
  c->onComboTimeMaxChange.AddListener([&](float v) { timeMax = v; });
  c->Initialize(qv::FloatSetting(0.5f, 0, 1), qv::IntSetting(1, 0, 10));
  EXPECT_FLOAT_EQ(timeMax, 1);

  EXPECT_EQ(c->AddComboScore(5), 1);  // not running: a new combo, the 5 is not added
  EXPECT_EQ(c->AddComboScore(5), 6);
  EXPECT_EQ(c->AddComboScore(50), 10);  // clamped
  c->AddTime(5);                        // clamped to the max of 1 s
  EXPECT_FLOAT_EQ(c->ComboTimer(), 1);
  Step(61);
  EXPECT_FALSE(c->isRunning);
  EXPECT_EQ(scores, (std::vector<int>{1, 6, 10, 0}));
  EXPECT_EQ(running, (std::vector<bool>{false, true, false}));
}

}  // namespace
