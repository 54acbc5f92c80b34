// Deferred destruction runs once per frame over everything destroyed in it, and
// the engine's active sets follow components as they enable and disable.
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "support/SceneFixture.h"

using namespace platform;
using testsupport::SceneTest;

namespace {

// Records OnDestroy, and may destroy another object at once while it goes.
class Mortal : public Component {
  PLATFORM_COMPONENT(Mortal)
 public:
  std::vector<std::string>* order = nullptr;
  Ref<GameObject> takeAtOnce;
  void OnDestroy() override {
    if (order) order->push_back(objectName());
    if (GameObject* other = takeAtOnce.get()) other->scene()->Destroy(other, true);
  }
};

class DestroyPass : public SceneTest {};

struct DestroyCase {
  const char* name;
  std::vector<const char*> destroyed;  // in call order
  std::vector<std::string> survivors;  // in creation order
};

// a, a/b, a/b/c, d, e: every mix of trees, subtrees and repeats in one frame.
TEST_F(DestroyPass, ObjectsDestroyedInAFrameGoTogetherAndTheRestKeepTheirOrder) {
  const DestroyCase cases[] = {
      {"a root", {"a"}, {"d", "e"}},
      {"a child then its parent", {"b", "a"}, {"d", "e"}},
      {"a parent then its child", {"a", "b"}, {"d", "e"}},
      {"the same twice", {"d", "d"}, {"a", "b", "c", "e"}},
      {"a leaf and a root", {"c", "e"}, {"a", "b", "d"}},
      {"everything", {"e", "c", "a", "d"}, {}},
  };
  for (const DestroyCase& dc : cases) {
    SCOPED_TRACE(dc.name);
    std::vector<std::string> order;
    auto make = [&](const char* n, GameObject* parent) {
      GameObject* go = scene().CreateGameObject(n, parent ? &parent->transform() : nullptr);
      go->AddComponent<Mortal>()->order = &order;
      return go;
    };
    GameObject* a = make("a", nullptr);
    GameObject* b = make("b", a);
    make("c", b);
    make("d", nullptr);
    make("e", nullptr);
    Step();
    for (const char* n : dc.destroyed) scene().Destroy(scene().Find(n));
    Step();
    std::vector<std::string> left;
    for (GameObject* go : scene().AllObjects()) left.push_back(go->name());
    EXPECT_EQ(left, dc.survivors);
    EXPECT_EQ(scene().objectCount(), dc.survivors.size());
    EXPECT_EQ(order.size(), 5 - dc.survivors.size());  // one OnDestroy each
    for (GameObject* go : scene().AllObjects()) scene().Destroy(go);
    Step();
    ASSERT_EQ(scene().objectCount(), 0u);
  }
}

TEST_F(DestroyPass, AnOnDestroyThatDestroysAnotherDoomedObjectAtOnceIsSafe) {
  std::vector<std::string> order;
  GameObject* a = scene().CreateGameObject("a");
  GameObject* b = scene().CreateGameObject("b");
  GameObject* c = scene().CreateGameObject("c");
  auto* ma = a->AddComponent<Mortal>();
  ma->order = &order;
  ma->takeAtOnce = b;
  b->AddComponent<Mortal>()->order = &order;
  c->AddComponent<Mortal>()->order = &order;
  Step();
  scene().Destroy(a);
  scene().Destroy(b);
  Step();
  // b was already going with this frame's pass: it is not torn down twice.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(scene().objectCount(), 1u);
  EXPECT_EQ(scene().AllObjects().front(), c);
  c->GetComponent<Mortal>()->order = nullptr;  // c outlives this test's list
}

TEST_F(DestroyPass, ManyRemovalsKeepTheSearchesInCreationOrder) {
  std::vector<GameObject*> made;
  for (int i = 0; i < 100; ++i) made.push_back(scene().CreateGameObject("o" + std::to_string(i)));
  for (int i = 0; i < 100; i += 3) scene().Destroy(made[static_cast<size_t>(i)]);
  Step();
  GameObject* late = scene().CreateGameObject("late");
  std::vector<GameObject*> all = scene().AllObjects();
  ASSERT_EQ(all.size(), 67u);
  EXPECT_EQ(all.front()->name(), "o1");
  EXPECT_EQ(all.back(), late);
  EXPECT_EQ(scene().Find("o2"), made[2]);
  EXPECT_EQ(scene().Find("o3"), nullptr);
}

TEST_F(DestroyPass, ActiveSetsFollowEnablingAndObjectsGoingAway) {
  GameObject* one = scene().CreateGameObject("one");
  GameObject* two = scene().CreateGameObject("two");
  auto* c1 = one->AddComponent<Camera>();
  auto* c2 = two->AddComponent<Camera>();
  auto* canvas = two->AddComponent<Canvas>();
  auto* r = one->AddComponent<MeshRenderer>();
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c1, c2}));
  EXPECT_EQ(Canvas::AllCanvases(), (std::vector<Canvas*>{canvas}));
  EXPECT_EQ(Renderer::AllActive(), (std::vector<Renderer*>{r}));

  c1->SetEnabled(false);
  two->SetActive(false);
  EXPECT_TRUE(Camera::allCameras().empty());
  EXPECT_TRUE(Canvas::AllCanvases().empty());
  two->SetActive(true);
  c1->SetEnabled(true);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c2, c1}));  // enable order
  c1->depth = -1;
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c1, c2}));  // then by depth

  scene().Destroy(one);  // off at once
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c2}));
  EXPECT_TRUE(Renderer::AllActive().empty());
  Step();
  scene().Destroy(canvas, true);
  EXPECT_TRUE(Canvas::AllCanvases().empty());
}

TEST_F(DestroyPass, ActiveSetsKeepEnableOrderThroughManyComingsAndGoings) {
  // Renderers switched on and off in a seeded mix, many more times than there
  // are renderers, with the set read only now and then (headless, nobody reads
  // it): it always lists the switched-on ones in the order they came on.
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 60; ++i) all.push_back(scene().CreateGameObject("r")->AddComponent<MeshRenderer>());
  std::vector<Renderer*> model(all.begin(), all.end());
  std::mt19937 draw(47);
  for (int step = 0; step < 20000; ++step) {
    MeshRenderer* r = all[draw() % all.size()];
    auto at = std::find(model.begin(), model.end(), r);
    if (at != model.end()) {
      if (draw() % 2)
        r->SetEnabled(false);
      else
        r->gameObject()->SetActive(false);
      model.erase(at);
    } else {
      r->SetEnabled(true);
      r->gameObject()->SetActive(true);
      model.push_back(r);
    }
    if (step % 997 == 0) {
      ASSERT_EQ(Renderer::AllActive(), model) << "step " << step;
    }
  }
  EXPECT_EQ(Renderer::AllActive(), model);
  // A destroyed one leaves at once; one made after joins at the end.
  Renderer* gone = model.front();
  scene().Destroy(gone->gameObject());
  model.erase(model.begin());
  EXPECT_EQ(Renderer::AllActive(), model);
  Step();
  model.push_back(scene().CreateGameObject("late")->AddComponent<MeshRenderer>());
  EXPECT_EQ(Renderer::AllActive(), model);
}

}  // namespace
