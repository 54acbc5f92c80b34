#pragma once
// A count that moves on whenever something the physics world copies from the
// scene may have changed outside the world's own calls: the world pose of a
// transform that carries a collider or a body, or an object's layer. The world
// skips bringing Bullet up to date while the count stands where it stood at
// its last full pass (and nothing was added, removed or changed through it).
#include <atomic>
#include <cstdint>

namespace platform {

class PhysicsInputs {
 public:
  static uint64_t version() { return version_.load(std::memory_order_relaxed); }
  // No read-modify-write: every thread's own changes are seen by itself in
  // order, which is all a world (one thread's) needs.
  static void Changed() {
    version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

 private:
  static inline std::atomic<uint64_t> version_{1};
};

}  // namespace platform
