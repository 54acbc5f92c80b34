#pragma once
// The arithmetic the tree tasks share, kept apart from the tasks so each rule
// is written (and tested) once: wrapping sums, clamps and draws that survive
// an empty range, the coin-drop formula, the view cone, the hit tolerance
// count and the once-per-loop animation mark.
#include <cstdint>

#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

namespace qv::tasks {

// 32-bit sum that wraps like the hardware does, without signed overflow.
inline std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// v held inside [lo, hi]; a range whose ends cross (a margin wider than the
// floor, limits authored the wrong way round) collapses to its centre.
float ClampOrCentre(float v, float lo, float hi);
// A uniform draw in [lo, hi] from the shared generator; a crossed range gives
// its centre and draws nothing.
float DrawOrCentre(float lo, float hi);

// x and z held inside the bounds less the margin (x by margin.x, z by
// margin.z); y kept.
platform::Vector3 ClampToBounds(platform::Vector3 p, const platform::Bounds& b,
                                platform::Vector3 margin);

// Coins one tree drop is worth before the hero's multiplier:
// (multiplier * floor(floor / increment) + 1) * base, in single precision.
// An increment of 0 or less cannot divide the floors: k is 0 and *badIncrement
// is set so the caller can warn.
float CoinDropAmount(int floor, int baseCoinDrop, int levelIncrement, float coinDropMultiplier,
                     bool* badIncrement = nullptr);

// Whether `direction` lies within half of `coneAngle` degrees of `forward`.
// Worked in double precision so an authored edge (45 of a 90 cone) holds.
bool WithinViewCone(platform::Vector3 forward, platform::Vector3 direction, float coneAngle);

// Counts hits toward a threshold; with loop the count starts again once met.
struct HitTolerance {
  int hits = 0;
  bool Count(int threshold, bool loop) {
    ++hits;
    const bool met = hits >= threshold;
    if (met && loop) hits = 0;
    return met;
  }
};

// Answers once per loop of an animation, on the second look at or past the
// mark; running otherwise.
struct AnimationMark {
  bool triggered = false;
  bool returned = false;
  // fraction: the state's normalised time mod 1. True: the mark was reached.
  bool Step(float fraction, float mark);
};

// The fractional part of a normalised animation time, in [0, 1).
float LoopFraction(float normalizedTime);

}  // namespace qv::tasks
