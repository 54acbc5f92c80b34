#pragma once
// Range tests on squared distances (no square root), boundary included.
#include "platform/math/Vector3.h"

namespace qv {

struct Distance {
  // A negative range acts as its absolute value.
  static bool IsInRange(platform::Vector3 a, platform::Vector3 b, float range) {
    return (b - a).sqrMagnitude() <= range * range;
  }
  // For many points against one range: square the range once.
  static bool IsInSqrRange(platform::Vector3 a, platform::Vector3 b, float sqrRange) {
    return (b - a).sqrMagnitude() <= sqrRange;
  }
};

}  // namespace qv
