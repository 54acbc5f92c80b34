#pragma once
// Helpers for unsigned 64-bit amounts (coins, scores). Conversions from
// floating point saturate at the ends of the range instead of being undefined.
#include <cstdint>

namespace qv {

struct MathU {
  // Nearest integer, halves to even; negative gives 0, 2^64 and above or not a
  // number give the largest value.
  static std::uint64_t ToULong(double d);
  // a at t <= 0, b at t >= 1, else b * t + (1 - t) * a truncated toward zero.
  static std::uint64_t Lerp(std::uint64_t a, std::uint64_t b, float t);
  // 0 at or below min, 1 at or above max, else the float ratio.
  static float InverseLerp(std::uint64_t min, std::uint64_t max, std::uint64_t value);
  // Nearest integer, halves to even (2.5 gives 2); negative or not a number
  // gives 0, beyond the range gives the largest value.
  static std::uint64_t RoundToInt(float amount);
};

}  // namespace qv
