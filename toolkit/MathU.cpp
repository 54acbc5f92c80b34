#include "toolkit/MathU.h"

#include <cmath>
#include <limits>

namespace qv {
namespace {

constexpr double kTwoTo64 = 18446744073709551616.0;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// d already integral or to be truncated; saturates at both ends.
std::uint64_t SaturateToULong(double d) {
  if (std::isnan(d) || d <= 0.0) return 0;
  if (d >= kTwoTo64) return kMax;
  return static_cast<std::uint64_t>(d);
}

}  // namespace

std::uint64_t MathU::ToULong(double d) {
  if (std::isnan(d) || d >= kTwoTo64) return kMax;
  return SaturateToULong(std::nearbyint(d));
}

std::uint64_t MathU::Lerp(std::uint64_t a, std::uint64_t b, float t) {
  if (std::isnan(t) || t <= 0.0f) return a;
  if (t >= 1.0f) return b;
  const double td = t;
  // Unsigned truncation keeps results from 2^63 up to 2^64 that a signed
  // conversion would get wrong.
  return SaturateToULong(static_cast<double>(b) * td + (1.0 - td) * static_cast<double>(a));
}

float MathU::InverseLerp(std::uint64_t min, std::uint64_t max, std::uint64_t value) {
  if (value <= min) return 0.0f;
  if (value >= max) return 1.0f;
  const float fmin = static_cast<float>(min);
  return (static_cast<float>(value) - fmin) / (static_cast<float>(max) - fmin);
}

std::uint64_t MathU::RoundToInt(float amount) {
  if (std::isnan(amount)) return 0;
  return SaturateToULong(std::nearbyint(static_cast<double>(amount)));
}

}  // namespace qv
