// The cached world pose must give the very floats a fresh walk up the chain of
// parents gives, after every kind of move, reparenting and removal.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"
#include "support/SceneFixture.h"

using namespace platform;
using testsupport::SceneTest;

namespace {

Matrix4x4 FreshMatrix(const Transform& t) {
  Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  return t.parent() ? FreshMatrix(*t.parent()) * local : local;
}

Vector3 FreshPosition(const Transform& t) {
  return t.parent() ? FreshMatrix(*t.parent()).MultiplyPoint3x4(t.localPosition())
                    : t.localPosition();
}

Quaternion FreshRotation(const Transform& t) {
  return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

Vector3 FreshScale(const Transform& t) {
  return t.parent() ? Vector3::Scale(FreshScale(*t.parent()), t.localScale()) : t.localScale();
}

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class WorldCache : public SceneTest {
 protected:
  GameObject* Make(const std::string& name, GameObject* parent, Vector3 lp, Vector3 euler,
                   Vector3 ls) {
    GameObject* go = scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go->transform().SetLocalPosition(lp);
    go->transform().SetLocalEulerAngles(euler);
    go->transform().SetLocalScale(ls);
    nodes_.push_back(go);
    return go;
  }

  // Reads every node's cached pose and compares it with the fresh one.
  void ExpectFresh(const std::string& after) {
    SCOPED_TRACE("after " + after);
    for (GameObject* go : nodes_) {
      const Transform& t = go->transform();
      SCOPED_TRACE(go->name());
      EXPECT_TRUE(SameBits(t.localToWorldMatrix(), FreshMatrix(t)));
      EXPECT_TRUE(SameBits(t.position(), FreshPosition(t)));
      EXPECT_TRUE(SameBits(t.rotation(), FreshRotation(t)));
      EXPECT_TRUE(SameBits(t.lossyScale(), FreshScale(t)));
      EXPECT_TRUE(SameBits(t.TransformPoint({0.3f, -1.7f, 2.9f}),
                           FreshMatrix(t).MultiplyPoint3x4({0.3f, -1.7f, 2.9f})));
    }
  }

  void Forget(GameObject* top) {
    std::vector<GameObject*> keep;
    for (GameObject* go : nodes_)
      if (!go->transform().IsChildOf(&top->transform())) keep.push_back(go);
    nodes_ = keep;
  }

  std::vector<GameObject*> nodes_;
};

TEST_F(WorldCache, EveryChangeReachesTheNodeAndEverythingBelowIt) {
  GameObject* a = Make("a", nullptr, {1, 2, 3}, {10, 20, 30}, {1, 1, 1});
  GameObject* b = Make("b", a, {0.5f, -1, 4}, {0, 45, 0}, {2, 0.5f, 1.5f});
  GameObject* c = Make("c", b, {-3, 0.25f, 1}, {30, 0, 60}, {1, 3, 1});
  GameObject* d = Make("d", c, {0.1f, 0.2f, 0.3f}, {5, 5, 5}, {0.7f, 0.7f, 0.7f});
  GameObject* e = Make("e", b, {2, 2, 2}, {0, 0, 90}, {1, 1, 2});
  GameObject* f = Make("f", nullptr, {-5, 1, 0}, {0, 180, 0}, {3, 3, 3});
  GameObject* g = Make("g", f, {1, 0, 0}, {90, 0, 0}, {1, 2, 1});

  Transform &ta = a->transform(), &tb = b->transform(), &tc = c->transform(),
            &td = d->transform(), &te = e->transform(), &tf = f->transform(),
            &tg = g->transform();
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"root local position", [&] { ta.SetLocalPosition({4, 0, -2}); }},
      {"root local rotation", [&] { ta.SetLocalRotation(Quaternion::Euler(0, 33, 7)); }},
      {"middle local scale", [&] { tb.SetLocalScale({1, 2, 3}); }},
      {"local euler angles", [&] { tc.SetLocalEulerAngles({12, 34, 56}); }},
      {"local position and rotation",
       [&] { te.SetLocalPositionAndRotation({1, 1, 0}, Quaternion::Euler(3, 2, 1)); }},
      {"world position of a leaf", [&] { td.SetPosition({7, 8, 9}); }},
      {"world position of a middle node", [&] { tc.SetPosition({-1, 0, 5}); }},
      {"world rotation", [&] { tb.SetRotation(Quaternion::Euler(0, -70, 0)); }},
      {"world euler angles", [&] { tc.SetEulerAngles({0, 15, 0}); }},
      {"world position and rotation",
       [&] { tb.SetPositionAndRotation({2, 2, 2}, Quaternion::Euler(45, 0, 0)); }},
      {"forward", [&] { tc.SetForward({1, 0.5f, -1}); }},
      {"translate in self space", [&] { tb.Translate({0, 0, 1}); }},
      {"translate in world space", [&] { tc.Translate({1, 0, 0}, Space::World); }},
      {"rotate by euler in self space", [&] { tb.Rotate({0, 10, 0}); }},
      {"rotate by euler in world space", [&] { tc.Rotate({5, 0, 0}, Space::World); }},
      {"rotate about an axis", [&] { ta.Rotate(Vector3::up(), 25, Space::World); }},
      {"rotate around a point", [&] { tb.RotateAround({1, 0, 1}, Vector3::up(), 40); }},
      {"look at", [&] { tc.LookAt({10, 3, -4}); }},
      {"grandparent moves", [&] { ta.SetLocalPosition({-6, 1, 1}); }},
      {"the same value again", [&] { ta.SetLocalPosition(ta.localPosition()); }},
      {"reparent keeping the world pose", [&] { tc.SetParent(&tg, true); }},
      {"reparent keeping the local pose", [&] { td.SetParent(&te, false); }},
      {"new parent moves", [&] { tg.SetLocalScale({2, 1, 0.5f}); }},
      {"old parent moves", [&] { tb.SetLocalPosition({0, 9, 0}); }},
      {"to the root", [&] { te.SetParent(nullptr); }},
      {"back under a parent", [&] { te.SetParent(&tb, false); }},
      {"sibling order", [&] { tb.SetAsFirstSibling(); }},
      {"detach children", [&] { tf.DetachChildren(); }},
      {"adopt a subtree", [&] { tb.SetParent(&tf); }},
      {"far ancestor moves", [&] { tf.SetRotation(Quaternion::Euler(0, 0, 20)); }},
  };
  ExpectFresh("building");
  for (const Change& ch : changes) {
    ch.apply();
    ExpectFresh(ch.name);
  }

  // A copy of a tree, placed where it is asked to be.
  GameObject* copy = scene().Instantiate(*b, {3, 3, 3}, Quaternion::Euler(0, 90, 0));
  nodes_.push_back(copy);
  for (Transform* k : copy->transform().children()) nodes_.push_back(k->gameObject());
  ExpectFresh("instantiate");
  copy->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  ExpectFresh("the copy scales");

  // Removing a middle parent: what stays is still right, and a node that
  // leaves a parent follows no parent any more.
  Forget(b);
  scene().Destroy(b, true);
  ExpectFresh("destroying a middle parent");
  tf.SetLocalPosition({1, 1, 1});
  ExpectFresh("moving what held it");
}

TEST_F(WorldCache, RectMovesReachTheElementAndItsChildren) {
  GameObject* root = scene().CreateGameObject("canvas");
  RectTransform* rr = GetRect(root);
  rr->SetRootSize({1080, 1920});
  root->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  nodes_.push_back(root);
  GameObject* panel = scene().CreateGameObject("panel", &root->transform());
  RectTransform* pr = GetRect(panel);
  pr->SetAnchors({0, 0}, {1, 1});
  pr->SetSizeDelta({-100, -200});
  nodes_.push_back(panel);
  GameObject* button = scene().CreateGameObject("button", &panel->transform());
  RectTransform* br = GetRect(button);
  br->SetAnchors({1, 0}, {1, 0});
  br->SetPivot({1, 0});
  br->SetSizeDelta({200, 80});
  nodes_.push_back(button);
  GameObject* label = scene().CreateGameObject("label", &button->transform());
  GetRect(label)->SetAnchoredPosition({5, 6});
  nodes_.push_back(label);

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"anchored position", [&] { pr->SetAnchoredPosition({30, -40}); }},
      {"anchored position in 3D", [&] { br->SetAnchoredPosition3D({-10, 20, -5}); }},
      {"pivot", [&] { pr->SetPivot({0, 1}); }},
      {"anchors", [&] { br->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f}); }},
      {"anchor min", [&] { pr->SetAnchorMin({0.1f, 0.1f}); }},
      {"anchor max", [&] { pr->SetAnchorMax({0.9f, 0.8f}); }},
      {"size", [&] { pr->SetSizeDelta({-300, -50}); }},
      {"offsets", [&] {
         br->SetOffsetMin({-50, -20});
         br->SetOffsetMax({60, 25});
       }},
      {"inset from an edge", [&] { br->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 12, 90); }},
      {"size along an axis", [&] { pr->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500); }},
      {"root resized, children laid out again", [&] {
         rr->SetRootSize({720, 1280});
         pr->Apply();
         br->Apply();
       }},
      {"transform moved by a tween", [&] { button->transform().SetLocalPosition({1, 2, 0}); }},
      {"canvas scaled", [&] { root->transform().SetLocalScale({0.02f, 0.02f, 0.02f}); }},
  };
  ExpectFresh("building");
  for (const Change& ch : changes) {
    ch.apply();
    ExpectFresh(ch.name);
  }
}

}  // namespace
