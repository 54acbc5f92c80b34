#pragma once
// A box or upright capsule that the navigation meshes keep agents out of.
// Switching it on or off rebuilds the mesh tiles it stands in.
#include <atomic>
#include <memory>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"
#include "platform/serial/Fields.h"

namespace platform {

class NavWorld;

enum class NavMeshObstacleShape { Capsule = 0, Box = 1 };

class NavMeshObstacle : public Component {
  PLATFORM_COMPONENT(NavMeshObstacle)
 public:
  NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
  Vector3 center;
  Vector3 size{1, 1, 1};  // box, in the object's local space
  float radius = 0.5f;    // capsule
  float height = 2.0f;

  void OnEnable() override;
  void OnDisable() override;

  // Obstacles in existence, on or off, in any scene (copies included): with
  // none, a mesh build need not look through the scene for them.
  static int Live() { return live_.load(std::memory_order_relaxed); }

  template <class V>
  void Fields(V& v) {
    v("shape", shape);
    v("center", center);
    v("size", size);
    v("radius", radius);
    v("height", height);
  }

 private:
  struct Counted {
    Counted() { live_.fetch_add(1, std::memory_order_relaxed); }
    Counted(const Counted&) : Counted() {}
    Counted& operator=(const Counted&) { return *this; }
    ~Counted() { live_.fetch_sub(1, std::memory_order_relaxed); }
  };
  static inline std::atomic<int> live_{0};

  Fresh<NavWorld*> world_;
  Counted counted_;
};

}  // namespace platform

GATERUN_ENUM_NAMES(platform::NavMeshObstacleShape, {Capsule, "Capsule"}, {Box, "Box"});
