/*
 * Small calculations the tree tasks call for their numbers, free of any scene access. Ranges whose
 * ends cross are settled here by taking the midpoint, so callers can pass authored limits
 * unchecked. AnimationMark::Step is the one piece with memory between calls.
 */
#include "enemies/tasks/TaskMath.h"

#include <cmath>

#include "platform/random/Random.h"

namespace qv::tasks {

float ClampOrCentre(float v, float lo, float hi) {
  if (lo > hi) return (lo + hi) * 0.5f;
  return v < lo ? lo : (v > hi ? hi : v);
}

float DrawOrCentre(float lo, float hi) {
  if (lo > hi) return (lo + hi) * 0.5f;
  return platform::Random::Range(lo, hi);
}

platform::Vector3 ClampToBounds(platform::Vector3 p, const platform::Bounds& b,
                                platform::Vector3 margin) {
  const platform::Vector3 mn = b.min(), mx = b.max();
  // On a floor from 0 to 4 with a margin of 3, lo is 3 and hi is 1, so x becomes 2 wherever it
  // was.
  p.x = ClampOrCentre(p.x, mn.x + margin.x, mx.x - margin.x);
  p.z = ClampOrCentre(p.z, mn.z + margin.z, mx.z - margin.z);
  return p;
}

float CoinDropAmount(int floor, int baseCoinDrop, int levelIncrement, float coinDropMultiplier,
                     bool* badIncrement) {
  float k = 0;
  // Floor 7 with increment 3 gives k = 2; multiplier 0.5 and base 10 then give (0.5 * 2 + 1) * 10
  // = 20.
  if (levelIncrement > 0)
    k = std::floor(static_cast<float>(floor) / static_cast<float>(levelIncrement));
  if (badIncrement) *badIncrement = levelIncrement <= 0;
  return (coinDropMultiplier * k + 1.0f) * static_cast<float>(baseCoinDrop);
}

bool WithinViewCone(platform::Vector3 forward, platform::Vector3 direction, float coneAngle) {
  const double fx = forward.x, fy = forward.y, fz = forward.z;
  const double dx = direction.x, dy = direction.y, dz = direction.z;
  const double denom = std::sqrt((fx * fx + fy * fy + fz * fz) * (dx * dx + dy * dy + dz * dz));
  double angle = 0;
  // A zero-length vector has no direction; the angle stays 0 and counts as straight ahead.
  if (denom > 1e-15) {
    double c = (fx * dx + fy * dy + fz * dz) / denom;
    // Rounding can push the cosine just past 1, where acos would give NaN.
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    angle = std::acos(c) * (180.0 / 3.14159265358979323846);
  }
  // Float inputs put an exact authored edge a few millionths of a degree out.
  return angle <= static_cast<double>(coneAngle) * 0.5 + 1e-4;
}

bool AnimationMark::Step(float fraction, float mark) {
  // With mark 0.5, the looks 0.4, 0.6, 0.7, 0.8 answer false, false, true, false; a later 0.1
  // resets both flags.
  if (!triggered) {
    if (fraction >= mark) triggered = true;
    return false;
  }
  if (fraction < mark) {
    triggered = false;
    returned = false;
    return false;
  }
  const bool answer = !returned;
  returned = true;
  return answer;
}

float LoopFraction(float normalizedTime) {
  const float f = normalizedTime - std::floor(normalizedTime);
  // A tiny negative time such as -1e-9 rounds to exactly 1 in the subtraction.
  return f >= 1.0f ? 0.0f : f;
}

}  // namespace qv::tasks
