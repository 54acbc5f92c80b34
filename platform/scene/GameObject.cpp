/*
 * Keeps each object's cached activeInHierarchy_ in step with its own switch, its parent and its
 * scene, and turns changes of that flag into Awake, OnEnable and OnDisable calls. SetActive and
 * HierarchyActiveChanged both enter PropagateActive, which settles this object's components first
 * and then recurses into its children. Component callbacks run through Guarded, so one that throws
 * is logged and the walk goes on. Component loops go by index and reread the size, since a
 * callback may add components.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/scene/Guarded.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneStructure.h"

namespace platform {

using detail::Guarded;

GameObject::GameObject(std::string name) : Object(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  // Components go first, last added first, while the object still exists.
  while (!components_.empty()) components_.pop_back();
  SceneStructure::Changed();
}

void GameObject::SetScene(Scene* s) { scene_ = s; }

bool GameObject::ComputeActiveInHierarchy() const {
  // Without a scene the object is inactive whatever its parent says. The parent's cached flag is
  // read, not recomputed, so parents must be updated before their children.
  if (!activeSelf_ || destroying_ || !scene_) return false;
  const Transform* p = transform_.parent();
  return p ? p->gameObject()->activeInHierarchy_ : true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  transform_.MarkUiChanged();
  PropagateActive();
}

void GameObject::HierarchyActiveChanged(bool /*wasActive*/) { PropagateActive(); }

void GameObject::PropagateActive() {
  bool now = ComputeActiveInHierarchy();
  if (now == activeInHierarchy_) return;
  // Stored before the callbacks run, so a nested SetActive inside one compares against the new
  // state.
  activeInHierarchy_ = now;
  if (now)
    Activate();
  else
    Deactivate();
  // Children follow; copy the list, callbacks may re-parent. Most objects have
  // a few children, so the copy stays on the stack unless there are many.
  const std::vector<Transform*>& children = transform_.children();
  const std::size_t n = children.size();
  if (n == 0) return;
  constexpr std::size_t kOnStack = 16;
  std::array<Transform*, kOnStack> few;
  std::vector<Transform*> many;
  Transform** kids = few.data();
  // 16 children fit the array; a 17th moves the copy to the vector.
  if (n <= kOnStack) {
    std::copy(children.begin(), children.end(), few.begin());
  } else {
    many = children;
    kids = many.data();
  }
  for (std::size_t i = 0; i < n; ++i)
    if (kids[i]->parent() == &transform_) kids[i]->gameObject()->PropagateActive();
}

void GameObject::Activate() {
  Engine* engine = scene_ ? scene_->engine() : nullptr;
  if (!engine) return;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    if (!c->awoken_) {
      // Set before the call, so Awake is not repeated if it throws or switches the object off and
      // on.
      c->awoken_ = true;
      Guarded(c, "Awake", [&] { c->Awake(); });
      if (!activeInHierarchy_) return;  // Awake switched the object off
    }
    if (c->enabled_ && !c->registered_) {
      engine->Register(c);
      Guarded(c, "OnEnable", [&] { c->OnEnable(); });
      // A nested switch-off has already run Deactivate; going on would enable the remaining
      // components on an inactive object.
      if (!activeInHierarchy_) return;
    }
  }
}

void GameObject::Deactivate() {
  Engine* engine = scene_ ? scene_->engine() : nullptr;
  if (!engine) return;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // A component that was disabled or never registered gets no OnDisable.
    if (c->registered_) {
      engine->Unregister(c);
      Guarded(c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
  engine->routines().StopAllOnObject(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->SetOwner(this);
  components_.push_back(std::move(component));
  SceneStructure::Changed();
  transform_.MarkUiChanged();
  Engine* engine = scene_ ? scene_->engine() : nullptr;
  // On an inactive object Awake is left to the first Activate.
  if (engine && activeInHierarchy_) {
    c->awoken_ = true;
    Guarded(c, "Awake", [&] { c->Awake(); });
    if (activeInHierarchy_ && c->enabled_ && !c->registered_ && !c->destroying_) {
      engine->Register(c);
      Guarded(c, "OnEnable", [&] { c->OnEnable(); });
    }
  }
  return c;
}

bool GameObject::SendMessage(std::string_view name, const std::any& arg) {
  bool handled = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    // ReceiveMessage stands left of the ||, so later components still get the message after one
    // has handled it; a throw leaves handled unchanged.
    Guarded(c, "Message", [&] { handled = c->ReceiveMessage(name, arg) || handled; });
  }
  return handled;
}

bool GameObject::SendMessageUpwards(std::string_view name, const std::any& arg) {
  bool handled = false;
  for (Transform* t = &transform_; t; t = t->parent())
    handled = t->gameObject()->SendMessage(name, arg) || handled;
  return handled;
}

bool GameObject::BroadcastMessage(std::string_view name, const std::any& arg) {
  bool handled = SendMessage(name, arg);
  std::vector<Transform*> kids = transform_.children();
  for (Transform* k : kids) handled = k->gameObject()->BroadcastMessage(name, arg) || handled;
  return handled;
}

}  // namespace platform
