#pragma once
// The engine's one global random generator. Every shared random pick in the
// game goes through it; InitState makes a run repeatable.
#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class Random {
 public:
  Random() = delete;

  static void InitState(std::uint32_t seed);

  // Uniform over [min, max): the upper bound is never drawn. An empty or
  // reversed range answers min.
  static int Range(int min, int max);
  // Uniform over [min, max]: both ends can be drawn.
  static float Range(float min, float max);
  // Uniform over [0, 1], both ends included.
  static float value();

  // Uniform over the ball, the circle's disc, the sphere's surface, and over
  // all rotations.
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  static Quaternion rotationUniform();

  // Raw 32 random bits, for helpers that build their own draws.
  static std::uint32_t NextUInt();
};

}  // namespace platform
