#pragma once
// A count that moves on whenever something a UI pass reads may have changed:
// a laid-out element moved, an object or component switched on or off, a
// child or component added or removed. The pointer pass skips a still pointer
// while the count stands where it stood at its last pass.
#include <atomic>
#include <cstdint>

namespace platform {

class UiChanges {
 public:
  static uint64_t version() { return version_.load(std::memory_order_relaxed); }
  static void Changed() {
    version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

 private:
  static inline std::atomic<uint64_t> version_{1};
};

}  // namespace platform
