#pragma once
// How often the world pose of a transform watched by physics went from clean to
// dirty. Each of these moves PhysicsInputs too, so while both counts moved by
// the same amount, no layer changed in between.
#include <cstdint>

namespace platform {

class PhysicsPoses {
 public:
  static uint64_t version() { return version_; }
  static void Changed() { ++version_; }

 private:
  static inline thread_local uint64_t version_ = 1;
};

}  // namespace platform
