#include "platform/scene/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Guarded.h"

namespace platform {

using detail::Guarded;

Scene::Scene(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {}

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  Scene* owner = parent && parent->gameObject()->scene() ? parent->gameObject()->scene() : this;
  auto go = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = go.get();
  raw->SetScene(owner);
  owner->objects_.push_back(std::move(go));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
  } else {
    owner->roots_.push_back(raw);
  }
  raw->PropagateActive();
  return raw;
}

GameObject* Scene::CloneTree(const GameObject& src, Transform* parent, ReferenceRemap& remap,
                             std::vector<GameObject*>& created) {
  auto go = std::make_unique<GameObject>(src.name());
  GameObject* copy = go.get();
  copy->SetScene(this);
  copy->layer_ = src.layer_;
  copy->tag_ = src.tag_;
  copy->activeSelf_ = src.activeSelf_;
  Transform& t = copy->transform_;
  t.localPosition_ = src.transform_.localPosition_;
  t.localRotation_ = src.transform_.localRotation_;
  t.localScale_ = src.transform_.localScale_;
  objects_.push_back(std::move(go));
  if (parent) {
    t.parent_ = parent;
    parent->children_.push_back(&t);
  } else {
    roots_.push_back(copy);
  }
  remap.Add(&src, copy);
  remap.Add(&src.transform_, &t);
  created.push_back(copy);
  for (const auto& c : src.components_) {
    std::unique_ptr<Component> cc = c->Clone();
    if (!cc) continue;  // logged by Clone
    cc->gameObject_ = copy;
    cc->enabled_ = c->enabled_;
    remap.Add(c.get(), cc.get());
    copy->components_.push_back(std::move(cc));
  }
  for (const Transform* child : src.transform_.children_)
    CloneTree(*child->gameObject(), &t, remap, created);
  return copy;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
  Scene* owner = parent && parent->gameObject()->scene() ? parent->gameObject()->scene() : this;
  ReferenceRemap remap;
  std::vector<GameObject*> created;
  GameObject* top = owner->CloneTree(original, parent, remap, created);
  for (GameObject* go : created)
    for (auto& c : go->components_) c->RemapReferences(remap);
  top->PropagateActive();
  return top;
}

GameObject* Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  Scene* owner = parent && parent->gameObject()->scene() ? parent->gameObject()->scene() : this;
  ReferenceRemap remap;
  std::vector<GameObject*> created;
  GameObject* top = owner->CloneTree(original, parent, remap, created);
  top->transform_.SetPosition(position);
  top->transform_.SetRotation(rotation);
  for (GameObject* go : created)
    for (auto& c : go->components_) c->RemapReferences(remap);
  top->PropagateActive();
  return top;
}

void Scene::MarkDestroying(GameObject* go) {
  go->destroying_ = true;
  go->PropagateActive();
}

void Scene::Destroy(Object* target, bool immediate) {
  if (!IsAlive(target)) return;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    Scene* owner = go->scene() ? go->scene() : this;
    if (immediate) {
      owner->DestroyNow(go);
      return;
    }
    if (go->destroying_) return;
    owner->MarkDestroying(go);
    owner->pendingDestroy_.push_back(Ref<Object>(go));
    return;
  }
  if (dynamic_cast<Transform*>(target)) {
    log::Write(LogLevel::Error, "A transform cannot be destroyed; destroy its game object");
    return;
  }
  if (auto* c = dynamic_cast<Component*>(target)) {
    GameObject* go = c->gameObject();
    Scene* owner = go && go->scene() ? go->scene() : this;
    if (immediate) {
      owner->DestroyComponentNow(c);
      return;
    }
    if (c->destroying_) return;
    c->destroying_ = true;
    if (c->registered_ && engine_) {
      engine_->Unregister(c);
      Guarded(c, "OnDisable", [&] { c->OnDisable(); });
    }
    if (engine_) engine_->routines().StopAll(c);
    owner->pendingDestroy_.push_back(Ref<Object>(c));
    return;
  }
  log::Write(LogLevel::Warning, "Destroy: '" + target->name() + "' is not a scene object");
}

void Scene::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  c->destroying_ = true;
  Engine* engine = go && go->scene() ? go->scene()->engine() : nullptr;
  if (c->registered_ && engine) {
    engine->Unregister(c);
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
  }
  if (engine) engine->routines().StopAll(c);
  if (c->awoken_ && engine) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
  if (!go) return;
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void Scene::DestroyNow(GameObject* go) {
  if (!go->destroying_) MarkDestroying(go);
  // Collect the subtree, parents before children.
  std::vector<GameObject*> subtree{go};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* k : subtree[i]->transform_.children_) subtree.push_back(k->gameObject());
  Engine* engine = go->scene() ? go->scene()->engine() : nullptr;
  if (engine) {
    for (GameObject* o : subtree) {
      engine->routines().StopAllOnObject(o);
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
      }
    }
  }
  if (go->transform_.parent_)
    go->transform_.Unlink();
  else
    RemoveRoot(go);
  std::unordered_set<const GameObject*> doomed(subtree.begin(), subtree.end());
  // Take ownership out of the list first, so destructors can still query the scene.
  std::vector<std::unique_ptr<GameObject>> dying;
  auto keep = std::stable_partition(objects_.begin(), objects_.end(),
                                    [&](const auto& p) { return !doomed.count(p.get()); });
  for (auto it = keep; it != objects_.end(); ++it) dying.push_back(std::move(*it));
  objects_.erase(keep, objects_.end());
  // Children first.
  while (!dying.empty()) dying.pop_back();
}

void Scene::FlushDestroyed() {
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(pendingDestroy_);
    for (auto& r : batch) {
      Object* o = r.get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
  }
}

void Scene::DestroyAll() {
  tearingDown_ = true;
  while (!roots_.empty()) DestroyNow(roots_.back());
  // Objects never attached to a root (should not happen) go too.
  objects_.clear();
  pendingDestroy_.clear();
  tearingDown_ = false;
}

std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_) out.push_back(o.get());
  return out;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = nameOrPath.substr(0, slash);
    for (GameObject* r : roots_)
      if (r->activeInHierarchy() && r->name() == first) {
        Transform* t = r->transform_.Find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
    return nullptr;
  }
  for (auto& o : objects_)
    if (o->activeInHierarchy() && o->name() == nameOrPath) return o.get();
  return nullptr;
}

int Scene::RootIndexOf(const GameObject* go) const {
  auto it = std::find(roots_.begin(), roots_.end(), go);
  return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void Scene::SetRootIndex(GameObject* go, int index) {
  RemoveRoot(go);
  size_t at = std::min(static_cast<size_t>(std::max(index, 0)), roots_.size());
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(at), go);
}

void Scene::RemoveRoot(GameObject* go) {
  auto it = std::find(roots_.begin(), roots_.end(), go);
  if (it != roots_.end()) roots_.erase(it);
}

void Scene::AddRoot(GameObject* go) {
  if (std::find(roots_.begin(), roots_.end(), go) == roots_.end()) roots_.push_back(go);
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [go](const auto& p) { return p.get() == go; });
  if (it == objects_.end()) return nullptr;
  auto out = std::move(*it);
  objects_.erase(it);
  return out;
}

void Scene::AdoptTree(GameObject* top, Scene* from) {
  std::vector<GameObject*> subtree{top};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* k : subtree[i]->transform_.children_) subtree.push_back(k->gameObject());
  for (GameObject* o : subtree) {
    std::unique_ptr<GameObject> owned = from ? from->Release(o) : nullptr;
    if (owned) objects_.push_back(std::move(owned));
    o->SetScene(this);
  }
}

}  // namespace platform
