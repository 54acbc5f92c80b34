#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/SceneFixture.h"
#include "toolkit/Event.h"

using namespace platform;
using testsupport::SceneTest;

namespace {

std::vector<std::string> gCalls;

class Listener : public Component {
  PLATFORM_COMPONENT(Listener)
 public:
  std::string id;
  void OnValue(int v) { gCalls.push_back(id + std::to_string(v)); }
  void Other(int v) { gCalls.push_back(id + "other" + std::to_string(v)); }
};

struct Plain {
  std::string id;
  void OnValue(int v) { gCalls.push_back(id + std::to_string(v)); }
};

class Events : public SceneTest {
 protected:
  Events() { gCalls.clear(); }
  Listener* Make(const std::string& id) {
    auto* l = scene().CreateGameObject(id)->AddComponent<Listener>();
    l->id = id;
    return l;
  }
  qv::Event<int> event;
};

TEST_F(Events, LazyListenerIsAttachedOnceAndMovesToTheEnd) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  qv::EventExtensions::AddLazyListener(event, a, &Listener::OnValue);
  event.AddListener(b, &Listener::OnValue);
  qv::EventExtensions::AddLazyListener(event, a, &Listener::OnValue);
  qv::EventExtensions::AddLazyListener(event, a, &Listener::OnValue);
  event.Invoke(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b1", "a1"}));
  EXPECT_EQ(event.GetListenerCount(), 2);
}

TEST_F(Events, IdentityIsOwnerAndMethod) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  event.AddListener(a, &Listener::OnValue);
  event.AddListener(a, &Listener::Other);
  event.AddListener(b, &Listener::OnValue);
  event.RemoveListener(a, &Listener::OnValue);
  event.Invoke(2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"aother2", "b2"}));
  Plain p{"p"};
  qv::EventExtensions::AddLazyListener(event, &p, &Plain::OnValue);
  qv::EventExtensions::AddLazyListener(event, &p, &Plain::OnValue);
  EXPECT_EQ(event.GetListenerCount(), 3);
}

TEST_F(Events, DestroyedOwnersAreSkipped) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  event.AddListener(a, &Listener::OnValue);
  event.AddListener(b, &Listener::OnValue);
  scene().Destroy(a->gameObject(), true);
  event.Invoke(3);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b3"}));
}

TEST_F(Events, ListenerAddedDuringARaiseRunsFromTheNextRaise) {
  Listener* a = Make("a");
  Listener* late = Make("late");
  int outerCalls = 0;
  event.AddListener(a, "adder", [&](int) {
    if (++outerCalls == 1) event.AddListener(late, &Listener::OnValue);
  });
  event.Invoke(1);
  EXPECT_TRUE(gCalls.empty());
  event.Invoke(2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"late2"}));
  EXPECT_EQ(outerCalls, 2);
}

// The running listener keeps working after its own additions moved the list.
TEST_F(Events, ListenerThatGrowsTheListDuringARaiseFinishesIntact) {
  Listener* a = Make("a");
  std::vector<Listener*> late;
  for (int i = 0; i < 40; ++i) late.push_back(Make("l" + std::to_string(i)));
  const std::string tag(64, 't');  // held by the callback, on the heap
  event.AddListener(a, "adder", [&, tag](int v) {
    if (v == 1)
      for (Listener* l : late) event.AddListener(l, &Listener::OnValue);
    gCalls.push_back(tag + std::to_string(v));
  });
  event.Invoke(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{tag + "1"}));
  gCalls.clear();
  event.Invoke(2);
  ASSERT_EQ(gCalls.size(), late.size() + 1);
  EXPECT_EQ(gCalls.front(), tag + "2");
  EXPECT_EQ(gCalls.back(), "l392");
}

TEST_F(Events, RemovalDuringARaiseTakesEffectAtOnce) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  event.AddListener(a, "remover", [&](int) { event.RemoveListener(b, &Listener::OnValue); });
  event.AddListener(b, &Listener::OnValue);
  event.Invoke(4);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(event.GetListenerCount(), 1);
}

}  // namespace

#include "core/ValueEvent.h"

namespace {

TEST_F(Events, HeldListenersAreCountedUntilTheirEventLetsThemGo) {
  const long before = qv::HeldListenerCount();
  Listener* a = Make("a");
  {
    qv::Event<int> local;
    for (int i = 0; i < 40; ++i) local.AddListener([](int) {});  // the list grows and moves
    local.AddListener(a, &Listener::OnValue);
    EXPECT_EQ(qv::HeldListenerCount(), before + 41);
    local.RemoveListener(a, &Listener::OnValue);
    EXPECT_EQ(qv::HeldListenerCount(), before + 40);
    qv::Event<int> copy(local);  // a copy keeps no code listeners
    EXPECT_EQ(qv::HeldListenerCount(), before + 40);
  }
  EXPECT_EQ(qv::HeldListenerCount(), before);
}

// A long-lived event outlives the objects that listen to it: one whose owner
// is gone is never called and is let go by the event's next raise, addition
// or removal, so listeners of gone objects do not pile up over a session.
TEST_F(Events, ListenersOfDestroyedOwnersAreLetGo) {
  const long before = qv::HeldListenerCount();
  struct Case {
    const char* what;
    std::function<void(qv::Event<int>&, Listener* live)> next;
    long held;  // listeners the event holds afterwards
  };
  const std::vector<Case> cases = {
      {"a raise", [](qv::Event<int>& e, Listener*) { e.Invoke(1); }, 2},
      {"an addition", [](qv::Event<int>& e, Listener* live) { e.AddListener(live, &Listener::Other); }, 3},
      {"a removal", [](qv::Event<int>& e, Listener* live) { e.RemoveListener(live, &Listener::Other); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      qv::Event<int> held;
      Listener* live = Make("live");
      for (int i = 0; i < 5; ++i) {
        Listener* gone = Make("gone");
        held.AddListener(gone, &Listener::OnValue);
        held.AddListener(gone, "named", [](int) { gCalls.push_back("named"); });
        gone->gameObject()->scene()->Destroy(gone->gameObject());
      }
      held.AddListener(live, &Listener::OnValue);
      held.AddListener([](int v) { gCalls.push_back("anon" + std::to_string(v)); });
      Step();  // the owners' destruction completes
      EXPECT_EQ(held.GetListenerCount(), 2);
      EXPECT_EQ(qv::HeldListenerCount(), before + 12);
      c.next(held, live);
      EXPECT_EQ(qv::HeldListenerCount(), before + c.held);
      gCalls.clear();
      held.Invoke(2);
      EXPECT_EQ(gCalls.front(), "live2");
      EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "anon2"), 1);
      EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "named"), 0);
      live->gameObject()->scene()->Destroy(live->gameObject());
      Step();
    }
    EXPECT_EQ(qv::HeldListenerCount(), before);
  }
}

TEST(ValueEventTest, CarriesTheBigValue) {
  qv::ValueEvent e;
  double seen = 0;
  e.AddListener([&](const qv::BigValue& v) { seen = v.ToDouble(); });
  e.Invoke(qv::BigValue(1500.0));
  EXPECT_DOUBLE_EQ(seen, 1500.0);
}

}  // namespace
