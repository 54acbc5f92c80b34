#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/scene/Engine.h"
#include "support/SceneFixture.h"

using namespace platform;
using testsupport::SceneTest;

namespace {

class Target : public Component {
  PLATFORM_COMPONENT(Target)
 public:
  int hits = 0;
  std::vector<std::string> messages;
  bool ReceiveMessage(std::string_view name, const std::any& arg) override {
    if (name != "OnPing") return false;
    messages.push_back(objectName() + ":" + std::any_cast<std::string>(arg));
    return true;
  }
};

class Pointer : public Component {
  PLATFORM_COMPONENT(Pointer)
 public:
  Ref<Target> target;
  Ref<GameObject> object;
  Ref<Target> outside;
  template <class V> void Fields(V& v) {
    v("target", target);
    v("object", object);
    v("outside", outside);
  }
};

// Lookup classes of every shape: a base with a derived class, an interface
// that sits at an offset inside its class, and many unrelated classes.
class Shape : public Component {
  PLATFORM_COMPONENT(Shape)
};
class Round : public Shape {
  PLATFORM_COMPONENT(Round)
};
struct Tagged {
  virtual ~Tagged() = default;
  double weight = 0;
};
class TaggedShape : public Round, public Tagged {
  PLATFORM_COMPONENT(TaggedShape)
};
class TaggedPlain : public Component, public Tagged {
  PLATFORM_COMPONENT(TaggedPlain)
};
template <int N>
class Filler : public Component {
  PLATFORM_COMPONENT(Filler)
};

template <class T>
std::vector<T*> CastEach(const GameObject& go) {
  std::vector<T*> out;
  for (auto& c : go.components())
    if (!c->isDestroying())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

// Moves a sibling away while the parent's activation reaches it.
class MoveSibling : public Component {
  PLATFORM_COMPONENT(MoveSibling)
 public:
  static inline std::vector<std::string>* enabled = nullptr;
  Ref<GameObject> sibling;
  Ref<GameObject> away;
  void OnEnable() override {
    if (enabled) enabled->push_back(objectName());
    if (sibling && away) sibling->transform().SetParent(&away->transform());
  }
};

using Handles = SceneTest;

TEST_F(Handles, StaleHandlesStayNullWhenTheSlotIsReused) {
  GameObject* a = scene().CreateGameObject("a");
  Ref<GameObject> ra(a);
  Ref<Target> rt(a->AddComponent<Target>());
  scene().Destroy(a, true);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rt);
  EXPECT_EQ(ra.get(), nullptr);
  // New objects take the freed slots; the old handles must not see them.
  for (int i = 0; i < 8; ++i) scene().CreateGameObject("b")->AddComponent<Target>();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rt);
}

// Handles made before the handle table grew many times over still reach
// their objects, and read null once those die, before and after the growth.
TEST_F(Handles, HandlesResolveAcrossTheTableGrowing) {
  GameObject* a = scene().CreateGameObject("a");
  Ref<GameObject> ra(a);
  Ref<Target> rt(a->AddComponent<Target>());
  GameObject* doomed = scene().CreateGameObject("doomed");
  Ref<GameObject> rd(doomed);
  scene().Destroy(doomed, true);
  std::vector<Ref<GameObject>> made;
  for (int i = 0; i < 3000; ++i) made.emplace_back(scene().CreateGameObject("n"));
  EXPECT_EQ(ra.get(), a);
  EXPECT_EQ(rt.get(), a->GetComponent<Target>());
  EXPECT_FALSE(rd);
  for (const auto& r : made) ASSERT_TRUE(r);
  EXPECT_EQ(made.back()->name(), "n");
  scene().Destroy(a, true);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rt);
}

TEST_F(Handles, DestroyingAComponentLeavesTheObject) {
  GameObject* a = scene().CreateGameObject("a");
  Ref<Target> rt(a->AddComponent<Target>());
  scene().Destroy(rt.get());
  EXPECT_TRUE(rt);  // removed at the end of the frame, hidden from lookups at once
  EXPECT_EQ(a->GetComponent<Target>(), nullptr);
  Step();
  EXPECT_FALSE(rt);
  EXPECT_EQ(a->GetComponent<Target>(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(a));
}

TEST_F(Handles, DestroyTakesTheChildrenAlong) {
  GameObject* p = scene().CreateGameObject("p");
  GameObject* c = scene().CreateGameObject("c", &p->transform());
  Ref<GameObject> rc(c);
  scene().Destroy(p);
  EXPECT_FALSE(c->activeInHierarchy());
  Step();
  EXPECT_FALSE(rc);
  EXPECT_EQ(scene().objectCount(), 0u);
}

using Graph = SceneTest;

TEST_F(Graph, ActiveInHierarchyFollowsEveryAncestor) {
  GameObject* a = scene().CreateGameObject("a");
  GameObject* b = scene().CreateGameObject("b", &a->transform());
  GameObject* c = scene().CreateGameObject("c", &b->transform());
  a->SetActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_TRUE(c->activeSelf());
  c->SetActive(false);
  a->SetActive(true);
  EXPECT_TRUE(b->activeInHierarchy());
  EXPECT_FALSE(c->activeInHierarchy());
  // Moving under an inactive parent switches the subtree off.
  GameObject* off = scene().CreateGameObject("off");
  off->SetActive(false);
  b->transform().SetParent(&off->transform());
  EXPECT_FALSE(b->activeInHierarchy());
}

// Switching a parent on reaches its children as they were when it started,
// in order, skipping one a callback moved away before its turn, however many
// children it has.
TEST_F(Graph, ActivationVisitsTheChildrenItStartedWithInOrder) {
  struct Case {
    int children;
    int mover;  // this child's OnEnable moves the moved one under an inactive object
    int moved;
  };
  for (const Case c : {Case{3, 0, 1}, Case{3, 2, 0}, Case{16, 7, 8}, Case{16, 9, 8}, Case{17, 16, 3},
                       Case{17, 15, 16}, Case{40, 2, 3}, Case{40, 38, 30}}) {
    SCOPED_TRACE("children " + std::to_string(c.children) + ", mover " + std::to_string(c.mover) +
                 ", moved " + std::to_string(c.moved));
    std::vector<std::string> enabled;
    MoveSibling::enabled = &enabled;
    GameObject* away = scene().CreateGameObject("away");
    away->SetActive(false);
    GameObject* parent = scene().CreateGameObject("parent");
    parent->SetActive(false);
    std::vector<GameObject*> kids;
    for (int i = 0; i < c.children; ++i) {
      kids.push_back(scene().CreateGameObject("k" + std::to_string(i), &parent->transform()));
      kids.back()->AddComponent<MoveSibling>();
    }
    auto* mover = kids[static_cast<size_t>(c.mover)]->GetComponent<MoveSibling>();
    mover->sibling = kids[static_cast<size_t>(c.moved)];
    mover->away = away;

    parent->SetActive(true);
    std::vector<std::string> expected;
    for (int i = 0; i < c.children; ++i)
      if (i != c.moved || c.moved < c.mover) expected.push_back("k" + std::to_string(i));
    EXPECT_EQ(enabled, expected);
    EXPECT_FALSE(kids[static_cast<size_t>(c.moved)]->activeInHierarchy());
    EXPECT_EQ(parent->transform().childCount(), c.children - 1);
    for (int i = 0; i < c.children; ++i)
      if (i != c.moved) { EXPECT_TRUE(kids[static_cast<size_t>(i)]->activeInHierarchy()) << i; }
    MoveSibling::enabled = nullptr;
    scene().Destroy(parent, true);
    scene().Destroy(away, true);
  }
}

TEST_F(Graph, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
  GameObject* outsideObj = scene().CreateGameObject("outside");
  auto* outsideTarget = outsideObj->AddComponent<Target>();

  GameObject* root = scene().CreateGameObject("enemy");
  root->SetLayer(12);
  GameObject* gun = scene().CreateGameObject("gun", &root->transform());
  gun->transform().SetLocalPosition({0, 1, 0});
  auto* t = gun->AddComponent<Target>();
  auto* p = root->AddComponent<Pointer>();
  p->target = t;
  p->object = gun;
  p->outside = outsideTarget;

  GameObject* copy = scene().Instantiate(*root, Vector3(5, 0, 0), Quaternion::identity());
  ASSERT_NE(copy, root);
  EXPECT_EQ(copy->name(), "enemy");
  EXPECT_EQ(copy->layer(), 12);
  ASSERT_EQ(copy->transform().childCount(), 1);
  GameObject* gunCopy = copy->transform().GetChild(0)->gameObject();
  EXPECT_EQ(gunCopy->transform().position(), Vector3(5, 1, 0));
  auto* pc = copy->GetComponent<Pointer>();
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->target.get(), gunCopy->GetComponent<Target>());
  EXPECT_EQ(pc->object.get(), gunCopy);
  EXPECT_EQ(pc->outside.get(), outsideTarget);  // outside the tree: unchanged
}

TEST_F(Graph, ComponentLookupsAndSearch) {
  GameObject* a = scene().CreateGameObject("a");
  GameObject* b = scene().CreateGameObject("b", &a->transform());
  GameObject* c = scene().CreateGameObject("c", &b->transform());
  auto* tc = c->AddComponent<Target>();
  auto* ta = a->AddComponent<Target>();
  EXPECT_EQ(c->GetComponentInParent<Target>(), tc);
  EXPECT_EQ(b->GetComponentInParent<Target>(), ta);
  EXPECT_EQ(b->GetComponentInChildren<Target>(), tc);
  EXPECT_EQ(a->GetComponentsInChildren<Target>().size(), 2u);
  c->SetActive(false);
  EXPECT_EQ(b->GetComponentInChildren<Target>(), nullptr);
  EXPECT_EQ(b->GetComponentInChildren<Target>(true), tc);
  EXPECT_EQ(scene().FindObjectsOfType<Target>(), std::vector<Target*>{ta});
  EXPECT_EQ(scene().Find("a/b"), b);
  EXPECT_EQ(scene().Find("c"), nullptr);  // inactive
}

// Lookups answer what a cast of each component answers, in order, on every
// call: with more classes than a lookup remembers, after a component is
// destroyed and after one is added in front of the others' answers.
TEST_F(Graph, TypedLookupsAnswerAsACastOfEachComponent) {
  GameObject* a = scene().CreateGameObject("a");
  a->AddComponent<Filler<0>>();
  auto* round = a->AddComponent<Round>();
  auto* taggedShape = a->AddComponent<TaggedShape>();
  auto* plain = a->AddComponent<TaggedPlain>();
  auto* shape = a->AddComponent<Shape>();
  GameObject* b = scene().CreateGameObject("b");
  b->AddComponent<Filler<1>>(), b->AddComponent<Filler<2>>(), b->AddComponent<Filler<3>>();
  b->AddComponent<Filler<4>>(), b->AddComponent<Filler<5>>(), b->AddComponent<Filler<6>>();
  b->AddComponent<Filler<7>>(), b->AddComponent<Filler<8>>(), b->AddComponent<Filler<9>>();
  b->AddComponent<Filler<10>>(), b->AddComponent<Filler<11>>(), b->AddComponent<Filler<12>>();
  b->AddComponent<Filler<13>>(), b->AddComponent<Filler<14>>(), b->AddComponent<Filler<15>>();
  b->AddComponent<Filler<16>>(), b->AddComponent<Filler<17>>(), b->AddComponent<TaggedPlain>();

  auto same = [&](const char* when) {
    for (GameObject* go : {a, b}) {
      SCOPED_TRACE(std::string(when) + " on " + go->name());
      for (int pass = 0; pass < 2; ++pass) {  // the second pass reads what the first kept
        EXPECT_EQ(go->GetComponents<Shape>(), CastEach<Shape>(*go));
        EXPECT_EQ(go->GetComponents<Round>(), CastEach<Round>(*go));
        EXPECT_EQ(go->GetComponents<Tagged>(), CastEach<Tagged>(*go));
        EXPECT_EQ(go->GetComponents<const Tagged>().size(), CastEach<Tagged>(*go).size());
        EXPECT_EQ(go->GetComponents<TaggedShape>(), CastEach<TaggedShape>(*go));
        EXPECT_EQ(go->GetComponents<Filler<9>>(), CastEach<Filler<9>>(*go));
        auto tagged = CastEach<Tagged>(*go);
        EXPECT_EQ(go->GetComponent<Tagged>(), tagged.empty() ? nullptr : tagged.front());
      }
    }
  };
  same("at first");
  ASSERT_EQ(a->GetComponents<Shape>(), (std::vector<Shape*>{round, taggedShape, shape}));
  Tagged* asTagged = a->GetComponent<Tagged>();
  EXPECT_EQ(asTagged, static_cast<Tagged*>(taggedShape));
  EXPECT_NE(static_cast<void*>(asTagged), static_cast<void*>(taggedShape));  // at an offset
  EXPECT_EQ(b->GetComponent<Tagged>(), static_cast<Tagged*>(b->GetComponent<TaggedPlain>()));
  scene().Destroy(taggedShape);
  same("after a destroy");
  EXPECT_EQ(a->GetComponent<Tagged>(), static_cast<Tagged*>(plain));
  Step();
  same("after the removal");
  b->AddComponent<Round>();
  same("after an add");
}

// A cast's kept answer is what dynamic_cast answers, for every pair of class
// and target, from either base a class holds, when answers are asked and
// read back in different orders and with far more classes than a table
// starts with (so it grows while answers are kept), and on a second thread.
template <std::size_t... I>
void AddFillers(GameObject& go, std::index_sequence<I...>) {
  (go.AddComponent<Filler<int(I) + 100>>(), ...);
}
struct CastCase {
  const char* target;
  std::pair<const void*, const void*> (*ask)(Component*);  // kept answer, dynamic_cast's
};
template <class T>
constexpr CastCase Cast(const char* target) {
  return {target, [](Component* c) -> std::pair<const void*, const void*> {
            return {ComponentCast<T>(c), dynamic_cast<T*>(c)};
          }};
}
template <class T>
std::pair<const void*, const void*> CastFromTagged(Tagged* t) {
  return {ComponentCast<T>(t), dynamic_cast<T*>(t)};
}

TEST_F(Graph, ComponentCastAnswersAsDynamicCastForEveryClassAndTarget) {
  GameObject* go = scene().CreateGameObject("many");
  go->AddComponent<Shape>(), go->AddComponent<Round>(), go->AddComponent<TaggedShape>();
  go->AddComponent<TaggedPlain>(), go->AddComponent<Filler<9>>();
  AddFillers(*go, std::make_index_sequence<150>());
  std::vector<Component*> all;
  for (auto& c : go->components()) all.push_back(c.get());
  const CastCase cases[] = {
      Cast<Component>("Component"),   Cast<Shape>("Shape"),
      Cast<Round>("Round"),           Cast<TaggedShape>("TaggedShape"),
      Cast<TaggedPlain>("TaggedPlain"), Cast<Tagged>("Tagged"),
      Cast<const Tagged>("const Tagged"), Cast<Filler<9>>("Filler<9>"),
      Cast<Filler<170>>("Filler<170>"), Cast<Target>("Target (on none)"),
  };
  auto check = [&](const char* when) {
    int hits = 0, compared = 0;
    for (int pass = 0; pass < 3; ++pass) {  // forward, backward, forward: the later ones read kept answers
      std::vector<Component*> order = all;
      if (pass == 1) std::reverse(order.begin(), order.end());
      for (Component* c : order) {
        for (const CastCase& k : cases) {
          auto [kept, cast] = k.ask(c);
          if (kept != cast) ADD_FAILURE() << when << ": " << k.target << " of " << c->TypeName();
          hits += cast != nullptr;
          ++compared;
        }
        // From the interface, which sits at an offset inside its class.
        if (auto* t = dynamic_cast<Tagged*>(c)) {
          for (auto [kept, cast] : {CastFromTagged<Component>(t), CastFromTagged<Round>(t),
                                     CastFromTagged<TaggedPlain>(t), CastFromTagged<Tagged>(t)}) {
            if (kept != cast) ADD_FAILURE() << when << ": from Tagged of " << c->TypeName();
            hits += cast != nullptr;
            ++compared;
          }
        }
      }
    }
    EXPECT_GT(hits, 3 * 160);  // every class is a Component; a few answers more
    EXPECT_GT(compared, 3 * 1500);
  };
  check("on the main thread");
  std::thread([&] { check("on a second thread"); }).join();
}

TEST_F(Graph, MessagesGoUpThroughTheParents) {
  GameObject* a = scene().CreateGameObject("a");
  GameObject* b = scene().CreateGameObject("b", &a->transform());
  GameObject* c = scene().CreateGameObject("c", &b->transform());
  auto* ta = a->AddComponent<Target>();
  auto* tc = c->AddComponent<Target>();
  EXPECT_TRUE(c->SendMessageUpwards("OnPing", std::string("x")));
  EXPECT_EQ(tc->messages, std::vector<std::string>{"c:x"});
  EXPECT_EQ(ta->messages, std::vector<std::string>{"a:x"});
  EXPECT_FALSE(b->SendMessage("OnPing", std::string("y")));
  EXPECT_FALSE(c->SendMessageUpwards("OnOther"));
}

TEST_F(Graph, SceneLoadReplacesTheSceneButKeepsPersistentObjects) {
  engine().RegisterScene("Next", [](Scene& s) { s.CreateGameObject("fresh"); });
  GameObject* keep = scene().CreateGameObject("keep");
  Ref<GameObject> gone(scene().CreateGameObject("gone"));
  engine().DontDestroyOnLoad(keep);
  Ref<GameObject> rk(keep);
  EXPECT_TRUE(engine().LoadScene("Next"));
  EXPECT_FALSE(gone);
  EXPECT_TRUE(rk);
  EXPECT_EQ(engine().activeSceneName(), "Next");
  EXPECT_NE(scene().Find("fresh"), nullptr);
  EXPECT_FALSE(engine().LoadScene("Nowhere"));
}

}  // namespace
