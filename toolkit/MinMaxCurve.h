#pragma once
// A range whose two ends are curves over a 0 to 1 parameter.
#include "platform/anim/AnimationCurve.h"
#include "platform/random/Random.h"

namespace qv {

class MinMaxCurve {
 public:
  platform::AnimationCurve min;
  platform::AnimationCurve max;

  // A float draw between both curves at lerpMinMax (both ends possible).
  float GetRandom(float lerpMinMax) const {
    return platform::Random::Range(min.Evaluate(lerpMinMax), max.Evaluate(lerpMinMax));
  }

  template <class V>
  void Fields(V& v) {
    v("min", min);
    v("max", max);
  }
};

}  // namespace qv
