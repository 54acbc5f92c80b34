#include "platform/scene/Object.h"

#include <vector>

namespace platform {
namespace {
using Slot = detail::HandleSlot;
// Slot 0 is never used, so a default handle is always null. Main thread only.
struct HandleTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> freeList;
  size_t live = 0;
};
// Never destroyed: objects held by other statics may die after it would.
HandleTable& Table() {
  static HandleTable* t = new HandleTable;
  return *t;
}
}  // namespace

Object::Object() { AcquireHandle(); }
Object::Object(std::string name) : name_(std::move(name)) { AcquireHandle(); }
Object::Object(const Object& other) : name_(other.name_) { AcquireHandle(); }
Object& Object::operator=(const Object& other) {
  name_ = other.name_;
  return *this;
}
Object::~Object() { ReleaseHandle(); }

void Object::AcquireHandle() {
  HandleTable& t = Table();
  if (!t.freeList.empty()) {
    slot_ = t.freeList.back();
    t.freeList.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
    detail::handleSlots = {t.slots.data(), static_cast<uint32_t>(t.slots.size())};
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
  ++t.live;
}

void Object::ReleaseHandle() {
  if (slot_ == 0) return;
  HandleTable& t = Table();
  Slot& s = t.slots[slot_];
  if (s.object == this && s.generation == generation_) {
    s.object = nullptr;
    ++s.generation;
    t.freeList.push_back(slot_);
    --t.live;
  }
  slot_ = 0;
}

size_t Object::LiveObjectCount() { return Table().live; }

}  // namespace platform
