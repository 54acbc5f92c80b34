#pragma once
// An integer range authored in settings and remote payloads ("min", "max").
#include <cstdint>
#include <limits>

#include "platform/math/Mathf.h"
#include "platform/random/Random.h"

namespace qv {

class MinMaxInt {
 public:
  int min = 0;
  int max = 0;

  MinMaxInt() = default;
  MinMaxInt(int aMin, int aMax) : min(aMin), max(aMax) {}
  virtual ~MinMaxInt() = default;

  // min to max - 1 (shared generator); an empty range answers min.
  int GetRandom() const { return platform::Random::Range(min, max); }
  // min to max, both ends possible.
  int GetRandomInclusive() const {
    constexpr int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    if (max <= min) return min;
    // Every integer: 32 random bits are exactly that draw.
    if (min == lowest && max == highest) return static_cast<int>(platform::Random::NextUInt());
    // max + 1 would overflow: draw one below and shift up (min > lowest here).
    if (max == highest) return platform::Random::Range(min - 1, max) + 1;
    return platform::Random::Range(min, max + 1);
  }

  int Clamp(int v) const { return v < min ? min : (v > max ? max : v); }

  // Nearest integer to the float interpolation, halves to the even
  // neighbour, then clamped to the range.
  int Lerp(float t) const {
    const float fmin = static_cast<float>(min);
    const float fmax = static_cast<float>(max);
    return Clamp(platform::Mathf::RoundToInt(fmin - fmin * t + fmax * t));
  }

  template <class V>
  void Fields(V& v) {
    v("min", min);
    v("max", max);
  }
};

}  // namespace qv
