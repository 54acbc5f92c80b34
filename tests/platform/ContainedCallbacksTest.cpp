// Every path that runs code the engine does not control: a throw there is logged
// once, naming the object, the frame it happened in goes on, and the frames after
// it run normally (tweens still compact, counters and flags are back).
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/routine/DelayedCall.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Notification.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"
#include "support/SceneFixture.h"
#include "toolkit/Event.h"

using namespace platform;
using testsupport::SceneTest;

namespace {

// Runs the case's action once, from its Update, on the object named "Thrower".
class Trigger : public Component, public IPointerClickHandler {
  PLATFORM_COMPONENT(Trigger)
 public:
  // Empty until a case arms it. The start-up frame runs before arming, so Update does nothing
  // there.
  std::function<void(Trigger&)> action;
  bool throwOnEnable = false;
  bool throwInUpdate = false;
  bool throwInClick = false;
  void Update() override {
    if (throwInUpdate) {
      throwInUpdate = false;
      throw std::runtime_error("boom");
    }
    // The member is emptied before the call, so an action that throws is already gone and cannot
    // throw again in the next frame, which would break the count of one logged line.
    if (action) std::exchange(action, nullptr)(*this);
  }
  void OnEnable() override {
    // The flag is not cleared here. It is false when the component is added, so the first enabling
    // passes and only the one staged by the action throws.
    if (throwOnEnable) throw std::runtime_error("boom");
  }
  void OnPointerClick(PointerEventData&) override {
    if (throwInClick) throw std::runtime_error("boom");
  }
  // Takes an int so that it can be added as a member listener to an Event<int>.
  void Listen(int) { throw std::runtime_error("boom"); }
};

// Counts the frame's later phases, to prove the frame went on after the throw.
class Probe : public Component {
  PLATFORM_COMPONENT(Probe)
 public:
  int lateUpdates = 0;
  void LateUpdate() override { ++lateUpdates; }
};

struct ThrowingSystem : EngineSystem {
  bool armed = false;
  int order() const override { return 10; }
  void Update(float) override {
    // Disarmed before the throw, so the frames that follow step this system normally.
    if (std::exchange(armed, false)) throw std::runtime_error("boom");
  }
};

// One path under test. `arm` is called between frames and either sets a flag or stores an action
// that does its work inside the next Update.
struct Case {
  const char* path;
  const char* logged;  // what the one line names
  std::function<void(Trigger&, Engine&)> arm;
};

// Shared by the cases and outliving each trigger, so listeners are cleared both before this event
// is used and after every case.
qv::Event<int> gEvent;
Notification<int> gNotice;

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"component callback through SetEnabled", "OnEnable of 'Trigger' on 'Thrower'",
       [](Trigger& t, Engine&) {
         t.action = [](Trigger& self) {
           // The flag goes up first, and the component, already enabled by now, must go off before
           // switching it on can bring another OnEnable.
           self.throwOnEnable = true;
           self.SetEnabled(false);
           self.SetEnabled(true);
         };
       }},
      {"component update", "Update of 'Trigger' on 'Thrower'",
       [](Trigger& t, Engine&) { t.throwInUpdate = true; }},
      {"engine system phase", "An engine system's frame phase",
       [](Trigger&, Engine& e) { e.AddSystem<ThrowingSystem>().armed = true; }},
      {"tween completion callback", "A tween's completion callback on 'Thrower'",
       [](Trigger& t, Engine&) {
         t.action = [](Trigger& self) {
           auto tw = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 0);
           tw->SetTarget(self.gameObject()).OnComplete([] { throw std::runtime_error("boom"); });
         };
       }},
      {"tween value setter", "A tween's step on 'Thrower'",
       [](Trigger& t, Engine&) {
         t.action = [](Trigger& self) {
           // Lasts a full second, far beyond the five frames stepped, so the later checks for one
           // error and an empty tween list show that a tween whose setter threw is dropped rather
           // than stepped again.
           auto tw = Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("boom"); }, 1, 1);
           tw->SetTarget(self.gameObject());
         };
       }},
      {"sequence callback", "A sequence's callback on 'Thrower'",
       [](Trigger& t, Engine&) {
         t.action = [](Trigger& self) {
           auto seq = Tweens::NewSequence();
           seq->AppendCallback([] { throw std::runtime_error("boom"); });
           seq->SetTarget(self.gameObject());
         };
       }},
      {"UI handler", "A pointer handler of 'Trigger' on 'Thrower'",
       [](Trigger& t, Engine&) {
         t.throwInClick = true;
         t.action = [](Trigger& self) {
           // The throw passes through this lambda and has to be caught around the handler call,
           // inside Execute, for the line to name the handler's component.
           ExecuteEvents::Execute<IPointerClickHandler>(self.gameObject(), [](IPointerClickHandler& h) {
             PointerEventData e;
             h.OnPointerClick(e);
           });
         };
       }},
      {"toolkit event listener", "An event listener of 'Trigger' on 'Thrower'",
       [](Trigger& t, Engine&) {
         gEvent.RemoveAllListeners();
         gEvent.AddListener(&t, &Trigger::Listen);
         t.action = [](Trigger&) { gEvent.Invoke(1); };
       }},
      {"notification subscriber", "A notification's subscriber",
       [](Trigger& t, Engine&) {
         gNotice.Add([](int) { throw std::runtime_error("boom"); });
         t.action = [](Trigger&) { gNotice.Raise(1); };
       }},
      {"routine body", "A routine of 'Trigger' on 'Thrower'",
       [](Trigger& t, Engine&) {
         t.action = [](Trigger& self) {
           // The lambda captures nothing: it is a temporary that dies once StartCoroutine returns,
           // while the routine's body runs on in later frames and would find any captures gone.
           self.StartCoroutine([]() -> Routine {
             co_await NextFrame();
             throw std::runtime_error("boom");
           }());
         };
       }},
      {"routine wait", "A routine's wait of 'Trigger' on 'Thrower'",
       [](Trigger& t, Engine&) {
         t.action = [](Trigger& self) {
           self.StartCoroutine([]() -> Routine {
             // Here the predicate throws, not the body, hence the different wording in the
             // expected line.
             co_await WaitUntil([]() -> bool { throw std::runtime_error("boom"); });
           }());
         };
       }},
      {"delayed call", "A routine of 'Trigger' on 'Thrower'",
       [](Trigger& t, Engine&) {
         // Expected under the routine wording, since a delayed call runs as a routine of its
         // owner.
         t.action = [](Trigger& self) { DelayedCall(&self, 0, [] { throw std::runtime_error("boom"); }); };
       }},
  };
  return cases;
}

class ContainedCallbacks : public SceneTest {};

TEST_F(ContainedCallbacks, EachPathLogsOneLineAndTheFramesGoOn) {
  // The cases share one engine and one log, so each starts by clearing the log and ends by
  // removing what it added.
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.path);
    log_.Clear();
    GameObject* go = scene().CreateGameObject("Thrower");
    auto* trigger = go->AddComponent<Trigger>();
    auto* probe = scene().CreateGameObject("Probe")->AddComponent<Probe>();
    Step();  // started
    c.arm(*trigger, engine());
    // A tween that ends two frames on must still leave the system's list.
    auto* tweens = engine().GetSystem<TweenSystem>();
    // At 1/60 s a frame, three frames cover 3/60 s, past the 2.5/60 s length. The odd half frame
    // keeps rounding from deciding which frame ends it.
    Tweens::To([] { return 0.0f; }, [](float) {}, 1, 2.5f / 60);
    int late = probe->lateUpdates;

    Step(3);  // the throw happens in the first of these
    // A throw that cut its frame short before LateUpdate would leave this at late + 2.
    EXPECT_EQ(probe->lateUpdates, late + 3);
    // An assertion, because the next check's message reads the first logged line, which must
    // exist.
    ASSERT_EQ(log_.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log_.Contains(c.logged)) << log_.lines().front().text;
    EXPECT_TRUE(log_.Contains("threw: boom"));
    EXPECT_FALSE(engine().inFrame());
    EXPECT_FALSE(Time::inFixedTimeStep());

    Step(2);
    EXPECT_EQ(probe->lateUpdates, late + 5);
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    // Covers both the short tween above and any tween the case itself made.
    EXPECT_EQ(tweens->heldCount(), 0u);

    engine().RemoveSystem<ThrowingSystem>();
    gEvent.RemoveAllListeners();
    scene().Destroy(go);
    scene().Destroy(probe->gameObject());
    // Destruction is deferred, so this frame carries it out before the next case makes its own
    // "Thrower".
    Step();
  }
}

// A listener that throws does not stop the ones after it, nor later raises
// from compacting the list.
TEST_F(ContainedCallbacks, AThrowingListenerLeavesTheOthersAndTheList) {
  qv::Event<int> event;
  auto* t = scene().CreateGameObject("Thrower")->AddComponent<Trigger>();
  int heard = 0;
  // Added first, so the second listener hears the value only if the raise goes on past the throw.
  event.AddListener(t, &Trigger::Listen);
  event.AddListener([&](int v) { heard += v; });
  event.Invoke(2);
  event.RemoveListener(t, &Trigger::Listen);
  EXPECT_EQ(event.GetListenerCount(), 1);
  event.Invoke(3);
  // 2 from the raise with the throwing listener present, plus 3 from the one after its removal.
  // Only the first raise logs an error.
  EXPECT_EQ(heard, 5);
  EXPECT_EQ(log_.Count(LogLevel::Error), 1);
}

// A scene builder that throws escapes the frame, but the next frame starts clean.
TEST_F(ContainedCallbacks, AFrameLeftByAThrowRestoresTheFrameFlag) {
  engine().RegisterScene("Broken", [](Scene&) { throw std::runtime_error("no scene"); });
  engine().RegisterScene("Fine", [](Scene& s) { s.CreateGameObject("ok"); });
  auto* t = scene().CreateGameObject("Thrower")->AddComponent<Trigger>();
  t->action = [&](Trigger&) { engine().LoadScene("Broken"); };
  // A throw from within Update would be logged and contained, so its escape also shows that the
  // load waited until the callback had returned.
  EXPECT_THROW(Step(), std::runtime_error);
  EXPECT_FALSE(engine().inFrame());
  // A load asked for outside a frame happens at once again.
  EXPECT_TRUE(engine().LoadScene("Fine"));
  // No frame is stepped between the load and this search, so the builder must have run inside
  // LoadScene.
  EXPECT_NE(scene().Find("ok"), nullptr);
}

}  // namespace
