#pragma once
// The components of one kind that are enabled on active objects, kept by the
// components themselves as they enable and disable, so finding them never
// scans a scene. Enable order. Entries are handles, so a member that died
// without leaving reads as gone rather than as freed memory. Members come and
// go every frame (a bullet's renderers), so the index is an open table and the
// gaps they leave are closed in bulk: once warm, nothing here allocates.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/AddressIndex.h"
#include "platform/scene/Ref.h"

namespace platform {

class ActiveSetBase {
 public:
  virtual ~ActiveSetBase() = default;
};

template <class T>
class ActiveSet : public ActiveSetBase {
 public:
  void Add(T* item) {
    if (!item) return;
    if (const std::uint32_t* at = index_.Find(item)) {
      if (items_[*at] == item) return;
      items_[*at] = nullptr;  // a dead member's address, reused
      ++holes_;
    }
    // Nobody may read the set for a long time (the renderers, headless): the
    // gaps are closed here too, once they are half of it.
    if (holes_ >= kFewHoles && holes_ * 2 >= items_.size()) Close();
    index_.Set(item, static_cast<std::uint32_t>(items_.size()));
    items_.emplace_back(item);
  }
  void Remove(T* item) {
    const std::uint32_t* at = index_.Find(item);
    if (!at) return;
    items_[*at] = nullptr;
    index_.Erase(item);
    ++holes_;
  }
  bool Contains(const T* item) const {
    const std::uint32_t* at = index_.Find(item);
    return at && items_[*at] == item;
  }
  // A copy: callers often enable or disable members while they walk it.
  std::vector<T*> Items() {
    std::vector<T*> out;
    ItemsInto(out);
    return out;
  }
  // The same copy into a caller's buffer, which a per-frame caller keeps.
  void ItemsInto(std::vector<T*>& out) {
    out.clear();
    out.reserve(items_.size());
    for (const Ref<T>& r : items_)
      if (T* t = r.get()) out.push_back(t);
    if (holes_ > 0 || out.size() != items_.size()) Close();
  }

 private:
  static constexpr std::size_t kFewHoles = 32;
  void Close() {
    std::size_t w = 0;
    index_.Clear();
    for (std::size_t r = 0; r < items_.size(); ++r) {
      T* t = items_[r].get();
      if (!t) continue;
      index_.Set(t, static_cast<std::uint32_t>(w));
      items_[w++] = items_[r];
    }
    items_.resize(w);
    holes_ = 0;
  }
  std::vector<Ref<T>> items_;
  AddressIndex index_;
  std::size_t holes_ = 0;
};

}  // namespace platform
