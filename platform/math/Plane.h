#pragma once
// Infinite plane: a unit normal and the origin's signed distance from it.
#include <cmath>

#include "platform/math/Ray.h"

namespace platform {

struct Plane {
  Vector3 normal = Vector3::up();
  float distance = 0;

  Plane() = default;
  Plane(Vector3 inNormal, Vector3 inPoint)
      : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}

  float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
  // Distance along the ray to the plane. False when parallel (enter 0) or when the
  // plane lies behind the origin (enter negative).
  bool Raycast(const Ray& ray, float& enter) const {
    float a = Vector3::Dot(ray.direction, normal);
    float num = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(a) < 1e-6f) {
      enter = 0;
      return false;
    }
    enter = num / a;
    return enter > 0;
  }
};

}  // namespace platform
