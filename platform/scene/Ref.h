#pragma once
// Weak, generation-checked handle to a scene object, component or asset.
// `if (ref)` reads "exists and was not destroyed".
#include <cstdint>
#include <type_traits>

#include "platform/scene/Object.h"

namespace platform {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(static_cast<T*>(other.get()));
  }

  void Reset(T* target = nullptr) {
    if (target) {
      const Object* o = target;
      slot_ = o->handleSlot();
      generation_ = o->handleGeneration();
      ptr_ = target;
    } else {
      slot_ = generation_ = 0;
      ptr_ = nullptr;
    }
  }

  T* get() const { return Object::Resolve(slot_, generation_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Same target (or both null once the targets are gone).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  // Identity of the handle itself, valid even after the target died.
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }
  bool IsAssigned() const { return slot_ != 0; }

 private:
  // ptr_ is only read after the slot check proves it still points at a live T.
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace platform
