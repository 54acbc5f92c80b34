#pragma once
// Integer 3D grid points.
#include "platform/math/Vector3.h"

namespace qv {

class Point3D {
 public:
  int x = 0;
  int y = 0;
  int z = 0;

  Point3D() = default;
  Point3D(int x1, int y1, int z1) : x(x1), y(y1), z(z1) {}

  void Set(int x1, int y1, int z1) {
    x = x1;
    y = y1;
    z = z1;
  }

  // True only when all three coordinates differ (not any one of them).
  bool NotEquals(const Point3D& p) const { return x != p.x && y != p.y && z != p.z; }

  platform::Vector3 ToVector3(platform::Vector3 offset) const {
    return {static_cast<float>(x) + offset.x, static_cast<float>(y) + offset.y,
            static_cast<float>(z) + offset.z};
  }

  friend bool operator==(const Point3D&, const Point3D&) = default;

  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
    v("z", z);
  }
};

}  // namespace qv
