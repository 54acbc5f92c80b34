/*
 * Ties a component's enabled flag to its registration with the engine and to its callbacks. While
 * the object is active in an engine's scene, SetEnabled runs Awake once, registers before OnEnable
 * and unregisters before OnDisable. Coroutines go to the current engine's scheduler with this
 * component as owner, and the destructor stops those still counted.
 */
#include "platform/scene/Component.h"

#include "platform/log/Log.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Guarded.h"

namespace platform {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
  if (routineCount_ > 0)
    if (Engine* e = Engine::Current()) e->routines().StopAll(this);
  // Clears the engine's raw pointer, which would otherwise dangle. OnDisable isn't called, as a
  // virtual call from here no longer reaches the derived class.
  if (registered_)
    if (Engine* e = Engine::Current()) e->Unregister(this);
}

void Component::SetOwner(GameObject* go) {
  gameObject_ = go;
  transform_ = go ? &go->transform() : nullptr;
}

Engine* Component::engine() const {
  Scene* s = gameObject_ ? gameObject_->scene() : nullptr;
  return s ? s->engine() : nullptr;
}

const std::string& Component::objectName() const {
  // Static, because a reference is returned and must outlive the call.
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (transform_) transform_->MarkUiChanged();
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) return;
  Scene* scene = gameObject_->scene();
  Engine* engine = scene ? scene->engine() : nullptr;
  if (!engine) return;
  if (value) {
    if (!awoken_) {
      // Set before the call, so an Awake that toggles enabled doesn't run Awake again.
      awoken_ = true;
      detail::Guarded(this, "Awake", [&] { Awake(); });
    }
    // Awake may have disabled this component, switched its object off or, by toggling, registered
    // it already, so all three are asked again.
    if (enabled_ && !registered_ && gameObject_->activeInHierarchy()) {
      engine->Register(this);
      detail::Guarded(this, "OnEnable", [&] { OnEnable(); });
    }
  } else if (registered_) {
    engine->Unregister(this);
    detail::Guarded(this, "OnDisable", [&] { OnDisable(); });
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  Engine* engine = Engine::Current();
  if (!engine) {
    log::Write(LogLevel::Error, "Coroutine couldn't be started: no engine is running");
    return {};
  }
  return engine->routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  if (Engine* engine = Engine::Current()) engine->routines().Stop(handle);
}

void Component::StopAllCoroutines() {
  if (Engine* engine = Engine::Current()) engine->routines().StopAll(this);
}

std::unique_ptr<Component> Component::Clone() const {
  log::Write(LogLevel::Error, std::string("Component '") + std::string(TypeName()) +
                                  "' on '" + objectName() + "' cannot be copied");
  return nullptr;
}

}  // namespace platform
