#pragma once
// The components of one kind that are enabled on active objects, kept by the
// components themselves as they enable and disable, so finding them never
// scans a scene. Enable order. Entries are handles, so a member that died
// without leaving reads as gone rather than as freed memory.
#include <cstddef>
#include <unordered_map>
#include <vector>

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
    auto it = index_.find(item);
    if (it != index_.end()) {
      if (items_[it->second] == item) return;
      items_[it->second] = nullptr;  // a dead member's address, reused
      ++holes_;
    }
    index_[item] = items_.size();
    items_.emplace_back(item);
  }
  void Remove(T* item) {
    auto it = index_.find(item);
    if (it == index_.end()) return;
    items_[it->second] = nullptr;
    index_.erase(it);
    ++holes_;
  }
  bool Contains(const T* item) const {
    auto it = index_.find(const_cast<T*>(item));
    return it != index_.end() && items_[it->second] == item;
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
  void Close() {
    size_t w = 0;
    index_.clear();
    for (size_t r = 0; r < items_.size(); ++r) {
      T* t = items_[r].get();
      if (!t) continue;
      index_[t] = w;
      items_[w++] = items_[r];
    }
    items_.resize(w);
    holes_ = 0;
  }
  std::vector<Ref<T>> items_;
  std::unordered_map<T*, size_t> index_;
  size_t holes_ = 0;
};

}  // namespace platform
