#pragma once
// A count that moves on whenever the shape of any scene changes: children or
// components added, removed or reordered, or marked for destruction. A cache
// of lookups over the tree remembers the count it was built at and builds
// again when it moved. Switching objects or components on and off does not
// count: readers check those flags live.
#include <atomic>
#include <cstdint>

namespace platform {

class SceneStructure {
 public:
  static uint64_t version() { return version_.load(std::memory_order_relaxed); }
  static void Changed() { version_.fetch_add(1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<uint64_t> version_{1};
};

}  // namespace platform
