#pragma once
// One controller reference of the hub. The hub's table names controller
// classes that later subsystems define, so a slot holds the typed pointer the
// scene assembly gives it beside a handle the hub can initialise through.
#include <concepts>
#include <type_traits>

#include "core/GameBehaviour.h"
#include "platform/scene/Ref.h"

namespace qv {

class ControllerSlotBase {
 public:
  // The controller, or none when the slot is empty or its component is gone.
  GameBehaviour* Behaviour() const { return behaviour_.get(); }
  bool IsSet() const { return static_cast<bool>(behaviour_); }
  // Only the initialisation goes through the slot then; the typed Get of
  // the slot answers none. For tools and tests that need the order alone.
  void SetBehaviourOnly(GameBehaviour* behaviour) { behaviour_.Reset(behaviour); }

 protected:
  platform::Ref<GameBehaviour> behaviour_;
};

template <class T>
class ControllerSlot : public ControllerSlotBase {
 public:
  // U is the complete controller type at the call site (the scene assembly).
  template <class U>
  requires std::is_convertible_v<U*, T*> && std::is_convertible_v<U*, GameBehaviour*>
  void Set(U* controller) {
    typed_ = controller;
    typedBehaviour_ = controller;
    behaviour_.Reset(controller);
    // Asked here, where U is complete: the hub's own sources see only T's name.
    if constexpr (requires(const U& u) { { u.IsInitialized() } -> std::convertible_to<bool>; }) {
      isInitialized_ = [](const T* t) { return static_cast<const U*>(t)->IsInitialized(); };
    } else {
      isInitialized_ = nullptr;
    }
  }
  void Clear() {
    typed_ = nullptr;
    typedBehaviour_ = nullptr;
    isInitialized_ = nullptr;
    behaviour_.Reset();
  }
  // Whether the controller has finished its own start-up; false while the
  // slot is empty or the controller gives no such answer.
  bool IsInitialized() const {
    const T* controller = Get();
    return controller && isInitialized_ && isInitialized_(controller);
  }
  T* Get() const { return behaviour_ && behaviour_.get() == typedBehaviour_ ? typed_ : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return IsSet(); }

 private:
  T* typed_ = nullptr;
  const GameBehaviour* typedBehaviour_ = nullptr;  // what typed_ was set with
  bool (*isInitialized_)(const T*) = nullptr;
};

}  // namespace qv
