#pragma once
// An authored curve with a multiplier (the pull of particle attractors).
#include <vector>

#include "platform/anim/AnimationCurve.h"

namespace qv {

class ScaledCurve {
 public:
  float scale = 1;
  // From 1 at time 0 down to 0 at time 1.
  platform::AnimationCurve curve = platform::AnimationCurve::Linear(0, 1, 1, 0);

  ScaledCurve() = default;
  explicit ScaledCurve(std::vector<platform::Keyframe> keys) : curve(std::move(keys)) {}
  // Eases out of firstValue at time 0 and into secondValue at secondTime.
  ScaledCurve(float firstValue, float secondTime, float secondValue)
      : curve({platform::Keyframe(0, firstValue, 0, 0),
               platform::Keyframe(secondTime, secondValue, 0, 0)}) {}

  // Time of the last key; a curve without keys is logged and answers 0.
  float EndTime() const;
  float Evaluate(float time) const { return curve.Evaluate(time) * scale; }

  template <class V>
  void Fields(V& v) {
    v("scale", scale);
    v("curve", curve);
  }
};

}  // namespace qv
