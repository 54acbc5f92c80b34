#pragma once
// A float range authored in settings and remote payloads ("min", "max").
#include "platform/random/Random.h"

namespace qv {

class MinMaxFloat {
 public:
  float min = 0;
  float max = 0;

  MinMaxFloat() = default;
  MinMaxFloat(float aMin, float aMax) : min(aMin), max(aMax) {}
  virtual ~MinMaxFloat() = default;

  // Both ends can be drawn (shared generator).
  float GetRandom() const { return platform::Random::Range(min, max); }
  // Each conversion draws anew.
  operator float() const { return GetRandom(); }

  float Clamp(float v) const { return v < min ? min : (v > max ? max : v); }

  template <class V>
  void Fields(V& v) {
    v("min", min);
    v("max", max);
  }
};

}  // namespace qv
