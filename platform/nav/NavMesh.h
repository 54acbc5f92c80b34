#pragma once
// Queries on the navigation meshes built by the enabled NavMeshSurfaces.
// Areas are numbered 0 to 31 and named: 0 "Walkable", 1 "Not Walkable",
// 2 "Jump"; an area mask has bit n set for area n.
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"

namespace platform {

struct NavMeshHit {
  Vector3 position;
  Vector3 normal;
  float distance = 0;
  int mask = 0;  // area bit of the polygon found
  bool hit = false;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

class NavMeshPath {
 public:
  const std::vector<Vector3>& corners() const { return corners_; }
  NavMeshPathStatus status() const { return status_; }
  void ClearCorners() {
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
  }
  // Length along the corners.
  float Length() const;

 private:
  friend class NavWorld;
  std::vector<Vector3> corners_;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  // Nearest mesh point within maxDistance of sourcePosition on the areas of
  // areaMask. On failure hit.hit is false and hit.position is infinite.
  static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask);
  // Path over the areas of areaMask; true when a complete or partial path exists.
  static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask,
                            NavMeshPath& path);
  // Area index of a name, -1 for an unknown name.
  static int GetAreaFromName(std::string_view name);
};

}  // namespace platform
