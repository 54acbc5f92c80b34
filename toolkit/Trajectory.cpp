#include "toolkit/Trajectory.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/math/Mathf.h"
#include "toolkit/DevLog.h"

namespace qv {
namespace {

using platform::Vector3;

// The pieces every launch solver shares.
struct Decomposition {
  Vector3 horizontalDir;  // ĥ
  float h = 0;            // horizontal distance
  float height = 0;       // v·s: height of the target above the start, against gravity
  float g = 0;            // gravity strength
  Vector3 up;             // û
};

Decomposition Decompose(Vector3 start, Vector3 target, Vector3 gravityBase) {
  Decomposition d;
  const Vector3 AtoB = target - start;
  const Vector3 horizontal = Trajectory::GetHorizontalVector(AtoB, gravityBase);
  d.h = horizontal.magnitude();
  d.horizontalDir = horizontal.normalized();
  const Vector3 vertical = Trajectory::GetVerticalVector(AtoB, gravityBase);
  const float v = vertical.magnitude();
  const float s = Vector3::Dot(vertical, -gravityBase) >= 0.0f ? 1.0f : -1.0f;
  d.height = v * s;
  d.g = gravityBase.magnitude();
  d.up = -gravityBase.normalized();
  return d;
}

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vector3 FiniteOrZero(Vector3 v) { return IsFinite(v) ? v : Vector3{}; }

Vector3 BySpeed(Vector3 start, Vector3 target, Vector3 gravityBase, float V, bool steep) {
  const Decomposition d = Decompose(start, target, gravityBase);
  const float V2 = V * V;
  const float D = V2 * V2 - d.g * (d.g * d.h * d.h + 2.0f * V2 * d.height);
  if (D < 0.0f) { return d.horizontalDir * (V * 0.70710677f) + d.up * (V * 0.70710677f); }
  const float root = std::sqrt(D);
  const float theta = std::atan((steep ? V2 + root : V2 - root) / (d.g * d.h));
  return FiniteOrZero(d.horizontalDir * (V * std::cos(theta)) + d.up * (V * std::sin(theta)));
}

}  // namespace

Vector3 Trajectory::GetHorizontalVector(Vector3 AtoB, Vector3 gravityBase) {
  const Vector3 perpendicular = Vector3::Cross(gravityBase, Vector3::Cross(AtoB, gravityBase));
  return Vector3::Project(AtoB, perpendicular);
}

Vector3 Trajectory::GetVerticalVector(Vector3 AtoB, Vector3 gravityBase) {
  return Vector3::Project(AtoB, gravityBase);
}

Vector3 Trajectory::HitTargetAtTime(Vector3 startPosition, Vector3 targetPosition,
                                    Vector3 gravityBase, float timeToTarget) {
  const Decomposition d = Decompose(startPosition, targetPosition, gravityBase);
  const float T = timeToTarget;
  return FiniteOrZero(d.horizontalDir * (d.h / T) + d.up * ((d.height + 0.5f * d.g * T * T) / T));
}

Vector3 Trajectory::HitTargetByAngle(Vector3 startPosition, Vector3 targetPosition,
                                     Vector3 gravityBase, float limitAngle) {
  if (limitAngle == 90.0f || limitAngle == -90.0f) return {};
  const Decomposition d = Decompose(startPosition, targetPosition, gravityBase);
  const float theta = limitAngle * (platform::Mathf::PI / 180.0f);
  const float cosT = std::cos(theta);
  const float sinT = std::sin(theta);
  // A not-a-number ratio (target on the start) fails the test and carries on.
  if (d.height / d.h > sinT / cosT) return {};
  const float k = std::sqrt(d.h * (d.h * (d.g * 0.5f)) / (d.h * std::tan(theta) - d.height));
  return FiniteOrZero((d.horizontalDir * cosT + d.up * sinT) * (k / cosT));
}

Vector3 Trajectory::HitTargetBySpeedMin(Vector3 startPosition, Vector3 targetPosition,
                                        Vector3 gravityBase, float launchSpeed) {
  return BySpeed(startPosition, targetPosition, gravityBase, launchSpeed, false);
}

Vector3 Trajectory::HitTargetBySpeedMax(Vector3 startPosition, Vector3 targetPosition,
                                        Vector3 gravityBase, float launchSpeed) {
  return BySpeed(startPosition, targetPosition, gravityBase, launchSpeed, true);
}

std::vector<Vector3> Trajectory::GetQuadraticBezierCurve(Vector3 start, Vector3 control,
                                                         Vector3 end, int resolution) {
  std::vector<Vector3> points;
  if (resolution < 0) {
    DevLog::LogError(nullptr,
                     "[Trajectory] GetQuadraticBezierCurve: resolution must not be "
                     "negative, got " +
                         std::to_string(resolution));
    return points;
  }
  points.reserve(static_cast<std::size_t>(resolution));
  const float step = 1.0f / static_cast<float>(resolution);
  for (int i = 0; i < resolution; ++i) {
    const float t = step * static_cast<float>(i);
    const float u = 1.0f - t;
    points.push_back(start * (u * u) + control * (2.0f * t * u) + end * (t * t));
  }
  return points;
}

bool Trajectory::GetVelocityAndGravityToHitTargetWithTime(Vector3 proj_pos, float time_to_take,
                                                          Vector3 target_pos, float max_height,
                                                          Vector3& fire_velocity, float& gravity) {
  fire_velocity = Vector3{};
  gravity = std::numeric_limits<float>::quiet_NaN();
  const Vector3 flat(target_pos.x - proj_pos.x, 0.0f, target_pos.z - proj_pos.z);
  const float m = flat.magnitude();
  if (m == 0.0f) return false;
  const float T = time_to_take;
  if (!(T > 0.0f) || !std::isfinite(T)) return false;
  const float y0 = proj_pos.y;
  const float y1 = target_pos.y;
  const float H = max_height;
  fire_velocity = flat.normalized() * (m / T);
  gravity = -4.0f * (y0 - 2.0f * H + y1) / (T * T);
  fire_velocity.y = -(3.0f * y0 - 4.0f * H + y1) / T;
  return true;
}

}  // namespace qv
