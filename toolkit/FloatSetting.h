#pragma once
// A tuning value with its allowed range ("start", "min", "max").
#include "toolkit/MinMaxFloat.h"

namespace qv {

class FloatSetting : public MinMaxFloat {
 public:
  float start = 1;

  FloatSetting() = default;
  FloatSetting(float aStart, float aMin, float aMax) : MinMaxFloat(aMin, aMax), start(aStart) {}

  // The authored start kept inside the range.
  float Start() const { return Clamp(start); }
  // The raw start, unclamped.
  operator float() const { return start; }
  float Min() const { return min; }
  float Max() const { return max; }

  // Where size sits between min and max, 0 to 1.
  float GetLerp(float size) const {
    if (min == max) return 0.0f;
    const float t = (size - min) / (max - min);
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  }

  template <class V>
  void Fields(V& v) {
    MinMaxFloat::Fields(v);
    v("start", start);
  }
};

}  // namespace qv
