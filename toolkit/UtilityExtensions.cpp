#include "toolkit/UtilityExtensions.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "toolkit/DevLog.h"

namespace qv {

using platform::GameObject;
using platform::Transform;
using platform::Vector3;

namespace {
platform::Scene* SceneFor(Transform* parent) {
  if (parent && parent->gameObject()->scene()) return parent->gameObject()->scene();
  platform::Engine* e = platform::Engine::Current();
  return e ? &e->activeScene() : nullptr;
}
}  // namespace

void UtilityExtensions::Show(platform::Component* c, bool active) {
  if (c && c->gameObject()) c->gameObject()->SetActive(active);
}

void UtilityExtensions::Show(GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

bool UtilityExtensions::IsVisibleLocal(const platform::Component* c) {
  return c && c->gameObject() && c->gameObject()->activeSelf();
}

bool UtilityExtensions::IsVisible(const platform::Component* c) {
  return c && c->gameObject() && c->gameObject()->activeInHierarchy();
}

GameObject* UtilityExtensions::Instantiate(const GameObject& templ, Transform* parent, int layer) {
  platform::Scene* scene = SceneFor(parent);
  if (!scene) return nullptr;
  GameObject* copy = scene->Instantiate(templ, parent);
  SetParent(&copy->transform(), parent, layer);
  return copy;
}

GameObject* UtilityExtensions::Instantiate(const GameObject& templ, Transform* parent, int layer,
                                           Vector3 localPosition) {
  GameObject* copy = Instantiate(templ, parent, layer);
  if (copy) copy->transform().SetLocalPosition(localPosition);
  return copy;
}

GameObject* UtilityExtensions::Instantiate(const GameObject& templ, GameObject*& go,
                                           Transform* parent, int layer) {
  go = Instantiate(templ, parent, layer);
  return go;
}

GameObject* UtilityExtensions::Instantiate(const GameObject& templ, GameObject*& go,
                                           Transform* parent, int layer, Vector3 localPosition) {
  go = Instantiate(templ, parent, layer, localPosition);
  return go;
}

GameObject* UtilityExtensions::InstantiateSmart(const GameObject& templ,
                                                platform::Component* parent) {
  return Instantiate(templ, parent->transform(), parent->gameObject()->layer());
}

GameObject* UtilityExtensions::InstantiateSmart(const GameObject& templ,
                                                platform::Component* parent,
                                                Vector3 localPosition) {
  platform::Scene* scene = SceneFor(parent->transform());
  if (!scene) return nullptr;
  GameObject* copy = scene->Instantiate(templ, parent->transform());
  SetParent(&copy->transform(), parent->transform(), parent->gameObject()->layer(),
            localPosition);
  return copy;
}

void UtilityExtensions::SetParent(Transform* node, Transform* parent, int layer) {
  if (!node) return;
  node->SetParent(parent, true);
  node->gameObject()->SetLayer(layer);
  ResetTransform(node);
}

void UtilityExtensions::SetParent(Transform* node, Transform* parent, int layer,
                                  Vector3 localPosition) {
  if (!node) return;
  node->SetParent(parent, true);
  node->gameObject()->SetLayer(layer);
  ResetTransform(node, localPosition, platform::Quaternion::identity(), Vector3::one());
}

void UtilityExtensions::ResetTransform(Transform* node) {
  ResetTransform(node, Vector3::zero(), platform::Quaternion::identity(), Vector3::one());
}

void UtilityExtensions::ResetTransform(Transform* node, Vector3 localPosition,
                                       platform::Quaternion localRotation, Vector3 localScale) {
  if (!node) return;
  node->SetLocalPosition(localPosition);
  node->SetLocalRotation(localRotation);
  node->SetLocalScale(localScale);
}

void UtilityExtensions::Destroy(platform::Object* target, bool immediate) {
  platform::Engine* e = platform::Engine::Current();
  if (!e || !target) return;
  platform::Scene* scene = &e->activeScene();
  if (auto* go = dynamic_cast<GameObject*>(target); go && go->scene()) scene = go->scene();
  if (auto* c = dynamic_cast<platform::Component*>(target); c && c->gameObject() && c->gameObject()->scene())
    scene = c->gameObject()->scene();
  scene->Destroy(target, immediate);
}

void UtilityExtensions::DestroyChildren(platform::Component* c, bool immediate) {
  if (!c || c->isDestroying()) {
    DevLog::Log(nullptr, "Behaviour null, cannot release children");
    return;
  }
  Transform* node = c->transform();
  std::vector<Transform*> kids = node->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    GameObject* child = (*it)->gameObject();
    child->SetActive(false);
    Destroy(child, immediate);
  }
  c->gameObject()->SendMessageUpwards("OnChildrenDestroyed");
}

void UtilityExtensions::DestroyChildren(const platform::Ref<platform::Component>& c,
                                        bool immediate) {
  if (!c) {
    DevLog::Log(nullptr, "Behaviour null, cannot release children");
    return;
  }
  DestroyChildren(c.get(), immediate);
}

void UtilityExtensions::LookAtHorizontal(Transform* node, const Transform* other) {
  if (node && other) LookAtHorizontal(node, other->position());
}

void UtilityExtensions::LookAtHorizontal(Transform* node, Vector3 worldPos) {
  if (!node) return;
  worldPos.y = node->position().y;
  node->LookAt(worldPos);
}

void UtilityExtensions::LookAt2D(Transform* node, Vector3 worldPos) {
  if (!node) return;
  Vector3 d = worldPos - node->position();
  d.z = 0;
  if (d.sqrMagnitude() < 1e-12f) return;
  float angle = std::atan2(-d.x, d.y) * platform::Mathf::Rad2Deg;
  node->SetRotation(platform::Quaternion::Euler(0, 0, angle));
}

}  // namespace qv
