#pragma once
// How often the world pose of a transform watched by physics went from clean to
// dirty. Each of these moves PhysicsInputs too, so while both counts moved by
// the same amount, no layer changed in between.
//
// The last kLog of these changes are also kept, each as the transform it
// marked: a world that was up to date at count `v` visits only the transforms
// logged since, instead of every collider and body it has, as long as the
// log still reaches back to `v`.
#include <cstdint>

namespace platform {

class Transform;

class PhysicsPoses {
 public:
  static constexpr uint64_t kLog = 2048;  // a power of two
  static uint64_t version() { return version_; }
  static void Changed(const Transform* t) {
    log_[version_ & (kLog - 1)] = t;
    ++version_;
  }
  // The transform whose change moved the count from `v` to `v + 1`, for `v`
  // from version() - kLog on. It may since have been destroyed: only compare it.
  static const Transform* At(uint64_t v) { return log_[v & (kLog - 1)]; }

 private:
  static inline thread_local uint64_t version_ = 1;
  static inline thread_local const Transform* log_[kLog] = {};
};

}  // namespace platform
