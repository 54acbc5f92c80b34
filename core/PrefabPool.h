#pragma once
// Copies of one template kept for reuse: Activate hands out a returned copy
// (first returned, first reused) or makes a new one, Deactivate takes it
// back. The pool grows to the most copies in use at once and then allocates
// nothing; copies are destroyed only by DestroyInactive or with the pool.
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "core/GameBehaviour.h"
#include "core/InUseList.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "toolkit/DevLog.h"

namespace qv {

// First in, first out over one vector: taking from the front moves a start
// index and the taken slots are reclaimed in bulk, so a queue cycled at a
// steady size allocates nothing (a deque gives back and asks again for a
// block every few dozen items).
template <class T>
class ReuseQueue {
 public:
  bool empty() const { return head_ == items_.size(); }
  size_t size() const { return items_.size() - head_; }
  T& front() { return items_[head_]; }
  const T& front() const { return items_[head_]; }
  void pop_front() {
    items_[head_++] = T{};
    if (head_ == items_.size()) {
      items_.clear();
      head_ = 0;
    } else if (head_ >= 32 && head_ * 2 >= items_.size()) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
  }
  void push_back(const T& item) { items_.push_back(item); }
  template <class... A>
  void emplace_back(A&&... args) {
    items_.emplace_back(std::forward<A>(args)...);
  }
  void clear() {
    items_.clear();
    head_ = 0;
  }
  auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  auto end() const { return items_.end(); }
  auto begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  auto end() { return items_.end(); }

 private:
  std::vector<T> items_;
  size_t head_ = 0;
};

// T: a component type; the template is a T on its template object.
template <class T>
class PrefabPool : public GameBehaviour {
 public:
  platform::Ref<T> prefab;  // the template
  platform::Ref<platform::Transform> spawnNode;
  InUseList<T> active;
  ReuseQueue<platform::Ref<T>> inactive;

  // The caller positions and shows the item.
  virtual T* Activate() {
    T* item = nullptr;
    while (!item && !inactive.empty()) {
      item = inactive.front().get();  // a copy destroyed from outside is skipped
      inactive.pop_front();
    }
    if (!item) item = InstantiatePrefab();
    if (item) active.emplace_back(item);
    return item;
  }

  void Deactivate(T* item, bool hide) {
    if (!item) return;
    if (hide && item->gameObject()) item->gameObject()->SetActive(false);
    if (active.Remove(item)) inactive.emplace_back(item);
  }

  void ClearActive() {
    for (const auto& ref : active) {
      T* item = ref.get();
      if (!item) continue;
      if (item->gameObject()) item->gameObject()->SetActive(false);
      inactive.push_back(ref);
    }
    active.clear();
  }

  void DestroyInactive() {
    for (const auto& ref : inactive)
      if (T* item = ref.get(); item && item->gameObject() && item->gameObject()->scene())
        item->gameObject()->scene()->Destroy(item->gameObject());
    inactive.clear();
  }

  // Later copies are made at the scene root.
  void ReleaseSpawnNodeInBuild() { spawnNode.Reset(); }

  int ActiveCount() const { return static_cast<int>(active.size()); }
  // A capacity hint for the spawn node's children; only kept here.
  int ExpectedAmount() const { return expectedAmount_; }
  void ExpectedAmount(int value) {
    if (spawnNode) expectedAmount_ += value;
  }

  // 0, 1, 2, ... per item type; the step that would reach the largest 32-bit
  // value gives 0 instead, so that value is never handed out.
  static int IDCount() {
    if (idCount >= std::numeric_limits<int>::max() - 1)
      idCount = 0;
    else
      ++idCount;
    return idCount;
  }

 protected:
  void OnInitialize() override {
    ClearActive();
    spawnNode.Reset(transform());
  }

  virtual T* InstantiatePrefab() {
    T* original = prefab.get();
    if (!original || !original->gameObject()) {
      DevLog::LogError(this, "[Pool] {0} has no template to copy", objectName());
      return nullptr;
    }
    platform::Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
    if (!scene) return nullptr;
    T* copy = scene->Instantiate(*original, spawnNode.get());
    if (copy && copy->gameObject()) copy->gameObject()->SetName(original->gameObject()->name());
    return copy;
  }

  static inline int idCount = -1;

 private:
  int expectedAmount_ = 0;
};

}  // namespace qv
