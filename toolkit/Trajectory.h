#pragma once
// Ballistic launches and curved paths. Vectors are 3D with y up; gravityBase
// is the gravity acceleration (its length the strength, its direction down).
#include <vector>

#include "platform/math/Vector3.h"

namespace qv {

struct Trajectory {
  using Vector3 = platform::Vector3;

  // The Hit* solvers answer the zero vector when no finite launch exists
  // (a target on the launch point, no time to fly), so callers never launch
  // a body with not-a-number velocity.

  // Reaches the target after timeToTarget seconds.
  static Vector3 HitTargetAtTime(Vector3 startPosition, Vector3 targetPosition, Vector3 gravityBase,
                                 float timeToTarget);
  // Launch at limitAngle degrees above the horizontal; zero when the target
  // lies above that line (or the angle is straight up or down).
  static Vector3 HitTargetByAngle(Vector3 startPosition, Vector3 targetPosition,
                                  Vector3 gravityBase, float limitAngle);
  // The flatter and the steeper arc at launchSpeed; out of reach, both give a
  // 45-degree launch at full speed.
  static Vector3 HitTargetBySpeedMin(Vector3 startPosition, Vector3 targetPosition,
                                     Vector3 gravityBase, float launchSpeed);
  static Vector3 HitTargetBySpeedMax(Vector3 startPosition, Vector3 targetPosition,
                                     Vector3 gravityBase, float launchSpeed);

  // The part of AtoB at right angles to gravity, and the part along it.
  static Vector3 GetHorizontalVector(Vector3 AtoB, Vector3 gravityBase);
  static Vector3 GetVerticalVector(Vector3 AtoB, Vector3 gravityBase);

  // resolution points at t = i / resolution: start is the first, end is not
  // included. A negative resolution is logged and gives an empty list.
  static std::vector<Vector3> GetQuadraticBezierCurve(Vector3 start, Vector3 control, Vector3 end,
                                                      int resolution);

  // A throw that is at max_height after half the time and over the target
  // after time_to_take; the caller pulls the body down by gravity itself.
  // False (zero velocity, gravity not a number) when the target is straight
  // above or below, or the time is not positive.
  static bool GetVelocityAndGravityToHitTargetWithTime(Vector3 proj_pos, float time_to_take,
                                                       Vector3 target_pos, float max_height,
                                                       Vector3& fire_velocity, float& gravity);
};

}  // namespace qv
