#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "support/SceneFixture.h"

using namespace platform;
using testsupport::SceneTest;

namespace {

std::vector<std::string>* gTrace = nullptr;
void Trace(const std::string& s) {
  if (gTrace) gTrace->push_back(s);
}

class Recorder : public Component {
  PLATFORM_COMPONENT(Recorder)
 public:
  std::string tag = "r";
  void Awake() override { Trace(tag + ".Awake"); }
  void OnEnable() override { Trace(tag + ".OnEnable"); }
  void Start() override {
    Trace(tag + ".Start");
    StartCoroutine(Phases());
  }
  void FixedUpdate() override { Trace(tag + ".FixedUpdate"); }
  void Update() override { Trace(tag + ".Update"); }
  void LateUpdate() override { Trace(tag + ".LateUpdate"); }
  void OnDisable() override { Trace(tag + ".OnDisable"); }
  void OnDestroy() override { Trace(tag + ".OnDestroy"); }

  Routine Phases() {
    Trace(tag + ".routine-begin");
    co_await NextFrame();
    Trace(tag + ".routine-next-frame");
    co_await WaitFixedStep();
    Trace(tag + ".routine-fixed");
    co_await EndOfFrame();
    Trace(tag + ".routine-end-of-frame");
  }
};

class OrderSystem : public EngineSystem {
 public:
  void FixedStep(float) override { Trace("system.FixedStep"); }
  void Update(float) override { Trace("system.Update"); }
  void LateUpdate(float) override { Trace("system.LateUpdate"); }
  void Render() override { Trace("system.Render"); }
};

class FrameOrder : public SceneTest {
 protected:
  FrameOrder() { gTrace = &trace; }
  ~FrameOrder() override { gTrace = nullptr; }
  std::vector<std::string> trace;
};

TEST_F(FrameOrder, CallbacksRunInTheFrameOrder) {
  engine().AddSystem<OrderSystem>();
  GameObject* go = scene().CreateGameObject("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  trace.clear();

  // 1/60 s frames against a 0.02 s fixed step: frame 1 has no fixed step yet.
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Start", "r.routine-begin", "r.Update",
                                             "system.Update", "r.LateUpdate",
                                             "system.LateUpdate", "system.Render"}));
  trace.clear();

  Step();  // 2/60 s: one fixed step is due
  EXPECT_EQ(trace, (std::vector<std::string>{"r.FixedUpdate", "system.FixedStep", "r.Update",
                                             "r.routine-next-frame", "system.Update",
                                             "r.LateUpdate", "system.LateUpdate",
                                             "system.Render"}));
  trace.clear();

  Step();  // 3/60 s: next fixed step at 0.04 s is due; the routine resumes there
  EXPECT_EQ(trace, (std::vector<std::string>{"r.FixedUpdate", "system.FixedStep",
                                             "r.routine-fixed", "r.Update", "system.Update",
                                             "r.LateUpdate", "system.LateUpdate",
                                             "r.routine-end-of-frame", "system.Render"}));
  engine().RemoveSystem<OrderSystem>();
}

TEST_F(FrameOrder, DeferredDestroyRunsAfterLateUpdateAndDeactivatesAtOnce) {
  GameObject* go = scene().CreateGameObject("a");
  go->AddComponent<Recorder>();
  Step();
  trace.clear();
  scene().Destroy(go);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable"}));
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_TRUE(go->activeSelf());
  Ref<GameObject> ref(go);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(FrameOrder, ComponentOnInactiveObjectWakesWhenActivated) {
  GameObject* go = scene().CreateGameObject("a");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(trace.empty());
  go->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  trace.clear();
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));  // Awake once
}

TEST_F(FrameOrder, StartWaitsUntilTheComponentIsEnabled) {
  GameObject* go = scene().CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  Step(2);
  EXPECT_FALSE(r->started());
  r->SetEnabled(true);
  Step();
  EXPECT_TRUE(r->started());
}

// The frame loop passes by the classes that override no frame callback; every
// class that overrides one is called, however it came by the override.
class LateOnly : public Component {
  PLATFORM_COMPONENT(LateOnly)
 public:
  void LateUpdate() override { Trace("late.LateUpdate"); }
};
class UpdatingBase : public Component {
 public:
  void Update() override { Trace(std::string(TypeName()) + ".Update"); }
};
class FromBase : public UpdatingBase {
  PLATFORM_COMPONENT(FromBase)
};
class Quiet : public Component {
  PLATFORM_COMPONENT(Quiet)
 public:
  void OnApplicationPause(bool) override { Trace("quiet.OnApplicationPause"); }
};
class QuietButFixed : public Quiet {  // no declaration of its own
 public:
  void FixedUpdate() override { Trace("fixed.FixedUpdate"); }
};

TEST_F(FrameOrder, EveryClassThatOverridesAFrameCallbackIsCalled) {
  GameObject* go = scene().CreateGameObject("a");
  go->AddComponent<Quiet>();
  go->AddComponent<LateOnly>();
  go->AddComponent<FromBase>();
  go->AddComponent<QuietButFixed>();
  Step();
  Step();  // 2/60 s: one fixed step is due
  engine().SendApplicationPause(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"FromBase.Update", "late.LateUpdate",
                                             "fixed.FixedUpdate", "FromBase.Update",
                                             "late.LateUpdate", "quiet.OnApplicationPause",
                                             "quiet.OnApplicationPause"}));
}

TEST(FixedStep, AccumulatesScaledTime) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  struct Counter : Component {
    PLATFORM_COMPONENT(Counter)
   public:
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto* c = engine.activeScene().CreateGameObject()->AddComponent<Counter>();
  engine.RunFrames(60);
  EXPECT_EQ(c->fixed, 50);
  EXPECT_EQ(Time::frameCount(), 60);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);

  Time::SetTimeScale(0);
  engine.RunFrames(60);
  EXPECT_EQ(c->fixed, 50);  // time scale 0 stops the fixed steps
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
  EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
}

TEST(FixedStep, ClockDrivenFramesUseTheInjectedClock) {
  ManualClock clock;
  Engine engine(EngineConfig{std::nullopt, &clock, 0.02f});
  clock.Advance(0.1);
  engine.Frame();
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6f);
  clock.Advance(5.0);  // a long stall is capped for scaled time
  engine.Frame();
  EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0f, 1e-5f);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-5f);
}

}  // namespace

namespace {

// Systems of three kinds; the counts live outside, since a removed system is freed.
template <int Order>
struct CountingSystem : EngineSystem {
  int* updates = nullptr;
  std::function<void()> onUpdate;
  int order() const override { return Order; }
  void Update(float) override {
    ++*updates;
    if (onUpdate) onUpdate();
  }
};
using Early = CountingSystem<-10>;  // sorts in front of the one that adds it
using Joiner = CountingSystem<0>;
using Late = CountingSystem<10>;

TEST(EngineSystems, JoiningOrLeavingDuringAPhaseStepsNobodyTwice) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  int lateUpdates = 0, earlyUpdates = 0, joinerUpdates = 0;
  bool added = false;
  auto addLate = [&] {
    Late& late = engine.AddSystem<Late>();
    late.updates = &lateUpdates;
    late.onUpdate = [&] {
      if (!added) {
        engine.AddSystem<Early>().updates = &earlyUpdates;
        added = true;
      }
    };
  };
  Joiner& joiner = engine.AddSystem<Joiner>();
  joiner.updates = &joinerUpdates;
  addLate();
  joiner.onUpdate = [&] { engine.RemoveSystem<Late>(); };
  engine.Frame();
  EXPECT_EQ(joinerUpdates, 1);
  EXPECT_EQ(lateUpdates, 0);  // removed before its turn
  EXPECT_EQ(engine.GetSystem<Late>(), nullptr);
  joiner.onUpdate = nullptr;
  addLate();
  engine.Frame();
  EXPECT_EQ(joinerUpdates, 2);
  EXPECT_EQ(lateUpdates, 1);
  engine.Frame();
  EXPECT_EQ(earlyUpdates, 1);  // joined during the last frame's walk: stepped once since
  EXPECT_EQ(lateUpdates, 2);
  EXPECT_EQ(joinerUpdates, 3);
}

// A frame run from inside a system's phase walks its own copy of the list:
// the outer walk goes on over the list it started with, and sees a removal
// made by the inner one.
TEST(EngineSystems, AFrameInsideAPhaseLeavesTheOuterWalkAlone) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  int lateUpdates = 0, earlyUpdates = 0, joinerUpdates = 0;
  Joiner& joiner = engine.AddSystem<Joiner>();
  joiner.updates = &joinerUpdates;
  Late& late = engine.AddSystem<Late>();
  late.updates = &lateUpdates;
  int depth = 0;
  joiner.onUpdate = [&] {
    if (depth > 0) return;
    ++depth;
    engine.AddSystem<Early>().updates = &earlyUpdates;  // only the inner frame has it
    engine.Frame();
    --depth;
  };
  engine.Frame();
  EXPECT_EQ(joinerUpdates, 2);
  EXPECT_EQ(earlyUpdates, 1);
  EXPECT_EQ(lateUpdates, 2);  // the inner walk's turn and the outer's

  Early* early = engine.GetSystem<Early>();
  ASSERT_NE(early, nullptr);
  early->onUpdate = [&] {
    if (depth > 0) engine.RemoveSystem<Late>();
  };
  joiner.onUpdate = [&] {
    if (depth > 0) return;
    ++depth;
    engine.Frame();
    --depth;
  };
  engine.Frame();  // outer: Early, Joiner (inner frame: Early removes Late, Joiner), Late skipped
  EXPECT_EQ(earlyUpdates, 3);
  EXPECT_EQ(joinerUpdates, 4);
  EXPECT_EQ(lateUpdates, 2);
  EXPECT_EQ(engine.GetSystem<Late>(), nullptr);
  joiner.onUpdate = nullptr;
  engine.Frame();
  EXPECT_EQ(earlyUpdates, 4);
  EXPECT_EQ(joinerUpdates, 5);
  EXPECT_EQ(lateUpdates, 2);
}

TEST(EngineSystems, OneOfEachKindReachedByType) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  EXPECT_EQ(engine.GetSystem<Joiner>(), nullptr);
  Joiner& first = engine.AddSystem<Joiner>();
  EXPECT_EQ(&engine.AddSystem<Joiner>(), &first);
  EXPECT_EQ(engine.GetSystem<Joiner>(), &first);
  EXPECT_EQ(engine.GetSystem<Late>(), nullptr);
  Engine other(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  EXPECT_EQ(other.GetSystem<Joiner>(), nullptr);  // each engine has its own
}

struct Thrower : EngineSystem {
  int order() const override { return -20; }
  void Update(float) override { throw std::runtime_error("broken system"); }
};

TEST(EngineSystems, AThrowingSystemIsLoggedAndTheFrameGoesOn) {
  testsupport::LogCapture log;
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  int joinerUpdates = 0;
  engine.AddSystem<Thrower>();
  engine.AddSystem<Joiner>().updates = &joinerUpdates;
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(joinerUpdates, 2);  // stepped after the thrower, both frames
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("broken system"));
}

}  // namespace

namespace {
class Ticker : public Component {
  PLATFORM_COMPONENT(Ticker)
 public:
  std::string tag;
  void Update() override { Trace(tag); }
};
}  // namespace

// The frame walks only the components with an Update, in the order they were
// enabled, through destroys that close the holes, re-enables and late joiners.
TEST_F(FrameOrder, UpdatesKeepTheirOrderThroughDestroysAndReenables) {
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 12; ++i) {
    GameObject* go = scene().CreateGameObject("t" + std::to_string(i));
    go->AddComponent<Quiet>();  // no frame callback: between every two tickers
    Ticker* t = go->AddComponent<Ticker>();
    t->tag = std::to_string(i);
    tickers.push_back(t);
  }
  Step();
  auto frame = [&] {
    trace.clear();
    Step();
    return trace;
  };
  EXPECT_EQ(frame(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
  // Destroying most of them leaves more holes than components: the lists are closed up.
  for (int i = 0; i < 12; ++i)
    if (i % 4 != 0) scene().Destroy(tickers[static_cast<size_t>(i)]->gameObject());
  Step();
  EXPECT_EQ(frame(), (std::vector<std::string>{"0", "4", "8"}));
  // A re-enabled component goes last, as one enabled for the first time.
  tickers[0]->SetEnabled(false);
  tickers[0]->SetEnabled(true);
  GameObject* late = scene().CreateGameObject("late");
  late->AddComponent<Ticker>()->tag = "late";
  Step();  // the newcomer's Start comes first
  EXPECT_EQ(frame(), (std::vector<std::string>{"4", "8", "0", "late"}));
  tickers[4]->SetEnabled(false);
  EXPECT_EQ(frame(), (std::vector<std::string>{"8", "0", "late"}));
}
