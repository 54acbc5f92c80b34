#pragma once
// Builds a navigation mesh at run time over a box volume (`size` around
// `center`, in world units, turned with the object but not scaled by it).
//
// The walkable ground is the volume's horizontal mid-plane; every static,
// solid collider (no rigid body) on `layerMask` and every enabled
// NavMeshObstacle that stands in the volume and reaches above the agent's
// climb height cuts its footprint out, and the result keeps agentRadius away
// from every cut and from the volume's border. Moving bodies never shape it.
#include <memory>

#include "platform/math/Bounds.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"

namespace platform {

class NavWorld;

class NavMeshSurface : public Component {
  PLATFORM_COMPONENT(NavMeshSurface)
 public:
  Vector3 size{10, 10, 10};
  Vector3 center;
  int layerMask = -1;
  int defaultArea = 0;
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float voxelSize = 0.5f / 3.0f;

  // Builds (or rebuilds) the mesh now; false, with a log line, when nothing walkable remains.
  bool BuildNavMesh();
  void RemoveData();
  bool hasData() const;
  // The build volume in world space (axis-aligned box around it).
  Bounds worldVolume() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class V>
  void Fields(V& v) {
    v("size", size);
    v("center", center);
    v("layerMask", layerMask);
    v("defaultArea", defaultArea);
    v("agentRadius", agentRadius);
    v("agentHeight", agentHeight);
    v("agentClimb", agentClimb);
    v("voxelSize", voxelSize);
  }

 private:
  Fresh<NavWorld*> world_;  // a copy builds its own mesh
};

}  // namespace platform
