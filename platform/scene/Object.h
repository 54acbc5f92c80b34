#pragma once
// Base of everything the scene can hand out by handle: game objects, transforms,
// components and assets. Each live object owns a slot in a handle table; a
// slot's generation moves on when its object dies, so stale handles read null.
#include <cstdint>
#include <string>

namespace platform {

class Object;
namespace detail {
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// Where the handle table's slots are now, so a handle resolves without a call:
// every Ref read goes through it. Moved with the table; main thread only.
struct HandleSlots {
  const HandleSlot* data = nullptr;
  uint32_t size = 0;
};
inline HandleSlots handleSlots;
}  // namespace detail

class Object {
 public:
  Object();
  explicit Object(std::string name);
  // A copy is a new object with the same name (a template copy keeps its name).
  Object(const Object& other);
  Object& operator=(const Object& other);
  virtual ~Object();

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  int GetInstanceID() const { return static_cast<int>(slot_); }
  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }

  // Looks up a live object by handle; null when the handle is stale.
  static Object* Resolve(uint32_t slot, uint32_t generation) {
    // Slot 0 is never handed out and stays empty, so a null handle reads null.
    if (slot >= detail::handleSlots.size) return nullptr;
    const detail::HandleSlot& s = detail::handleSlots.data[slot];
    return s.generation == generation ? s.object : nullptr;
  }
  static size_t LiveObjectCount();

 protected:
  // Marks the handle dead before the destructor runs (deferred destruction keeps
  // the memory around until the end of the frame).
  void ReleaseHandle();

 private:
  void AcquireHandle();
  std::string name_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace platform
