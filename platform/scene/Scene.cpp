#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Guarded.h"
#include "platform/scene/SceneStructure.h"

namespace platform {

using detail::Guarded;

Scene::Scene(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {}

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  Scene* owner = parent && parent->gameObject()->scene() ? parent->gameObject()->scene() : this;
  auto go = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = go.get();
  raw->SetScene(owner);
  owner->Own(std::move(go));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    SceneStructure::Changed();
    raw->transform_.MarkUiChanged();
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
  Own(std::move(go));
  if (parent) {
    t.parent_ = parent;
    parent->children_.push_back(&t);
    SceneStructure::Changed();
    t.MarkUiChanged();
  } else {
    roots_.push_back(copy);
  }
  remap.Add(&src, copy);
  remap.Add(&src.transform_, &t);
  created.push_back(copy);
  // A floor copies hundreds of small trees: one allocation per list, not one per growth.
  copy->components_.reserve(src.components_.size());
  t.children_.reserve(src.transform_.children_.size());
  for (const auto& c : src.components_) {
    std::unique_ptr<Component> cc = c->Clone();
    if (!cc) continue;  // logged by Clone
    cc->SetOwner(copy);
    cc->enabled_ = c->enabled_;
    remap.Add(c.get(), cc.get());
    copy->components_.push_back(std::move(cc));
    SceneStructure::Changed();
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
  SceneStructure::Changed();
  go->transform_.MarkUiChanged();
  go->PropagateActive();
}

void Scene::Destroy(Object* target, bool immediate) {
  // A pointer to an object whose destruction already ran its course is a caller's
  // fault; one destroyed this frame (memory kept until the end) reads as gone.
  if (!target || Object::Resolve(target->handleSlot(), target->handleGeneration()) != target) return;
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
    SceneStructure::Changed();
    if (go) go->transform_.MarkUiChanged();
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
  SceneStructure::Changed();
  if (go) go->transform_.MarkUiChanged();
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
  SceneStructure::Changed();
}

void Scene::DestroyNow(GameObject* go) { DestroyTrees({go}); }

void Scene::DestroyTrees(const std::vector<GameObject*>& tops) {
  // Every tree, parents before children; a tree inside another one goes with it.
  std::vector<Ref<GameObject>> doomed;
  std::vector<Ref<GameObject>> treeTops;
  std::vector<size_t> treeStarts;
  for (GameObject* top : tops) {
    if (top->leaving_) continue;
    if (!top->destroying_) MarkDestroying(top);
    treeTops.emplace_back(top);
    size_t first = doomed.size();
    treeStarts.push_back(first);
    doomed.emplace_back(top);
    top->leaving_ = true;
    for (size_t i = first; i < doomed.size(); ++i)
      for (Transform* k : doomed[i]->transform_.children_) {
        GameObject* child = k->gameObject();
        if (child->leaving_) continue;  // a tree already listed, now under this one
        child->leaving_ = true;
        doomed.emplace_back(child);
      }
  }
  if (engine_) {
    for (const Ref<GameObject>& r : doomed) {
      GameObject* o = r.get();
      if (!o) continue;  // an OnDestroy destroyed it at once
      engine_->routines().StopAllOnObject(o);
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
      }
    }
  }
  bool rootsChanged = false;
  for (const Ref<GameObject>& r : treeTops) {
    GameObject* top = r.get();
    if (!top) continue;
    if (top->transform_.parent_)
      top->transform_.Unlink();
    else
      rootsChanged = true;
  }
  if (rootsChanged) std::erase_if(roots_, [](const GameObject* g) { return g->leaving_; });
  // Take ownership out of the list first, so destructors can still query the scene.
  std::vector<std::unique_ptr<GameObject>> dying(doomed.size());
  for (size_t i = 0; i < doomed.size(); ++i)
    if (GameObject* o = doomed[i].get())
      if (o->scene()) dying[i] = o->scene()->Release(o);
  // Tree by tree, children first.
  treeStarts.push_back(doomed.size());
  for (size_t t = 0; t + 1 < treeStarts.size(); ++t)
    for (size_t i = treeStarts[t + 1]; i-- > treeStarts[t];) dying[i].reset();
  CloseHoles();
}

void Scene::FlushDestroyed() {
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(pendingDestroy_);
    std::vector<GameObject*> trees;
    for (auto& r : batch) {
      Object* o = r.get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        trees.push_back(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
    if (!trees.empty()) DestroyTrees(trees);
  }
}

void Scene::DestroyAll() {
  tearingDown_ = true;
  // Last root first, all in one pass (teardown may make objects: loop).
  while (!roots_.empty()) DestroyTrees(std::vector<GameObject*>(roots_.rbegin(), roots_.rend()));
  // Objects never attached to a root (should not happen) go too.
  objects_.clear();
  holes_ = 0;
  pendingDestroy_.clear();
  tearingDown_ = false;
}

std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objectCount());
  for (auto& o : objects_)
    if (o) out.push_back(o.get());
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
    if (o && o->activeInHierarchy() && o->name() == nameOrPath) return o.get();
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

void Scene::Own(std::unique_ptr<GameObject> go) {
  go->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
  size_t i = go->sceneIndex_;
  if (i >= objects_.size() || objects_[i].get() != go) return nullptr;
  ++holes_;
  return std::move(objects_[i]);
}

void Scene::CloseHoles() {
  // Amortised: closing costs one pass over the list after as many removals.
  if (holes_ == 0 || holes_ * 2 < objects_.size()) return;
  size_t w = 0;
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (!objects_[r]) continue;
    objects_[r]->sceneIndex_ = w;
    objects_[w++] = std::move(objects_[r]);
  }
  objects_.resize(w);
  holes_ = 0;
}

void Scene::AdoptTree(GameObject* top, Scene* from) {
  std::vector<GameObject*> subtree{top};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* k : subtree[i]->transform_.children_) subtree.push_back(k->gameObject());
  for (GameObject* o : subtree) {
    std::unique_ptr<GameObject> owned = from ? from->Release(o) : nullptr;
    if (owned) Own(std::move(owned));
    o->SetScene(this);
  }
}

}  // namespace platform
