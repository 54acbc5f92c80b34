#include "platform/fx/ParticlePhysics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace platform {

// Particles collide with solid colliders only; triggers are not walls.
bool ParticlePhysicsQuery(Vector3 from, Vector3 to, float radius, int mask, ParticleHit& out) {
  Vector3 d = to - from;
  float length = d.magnitude();
  if (length <= 0) return false;
  RaycastHit hit;
  bool found = radius > 0.01f
                   ? Physics::SphereCast(from, radius, d / length, hit, length, mask,
                                         QueryTriggerInteraction::Ignore)
                   : Physics::Linecast(from, to, hit, mask, QueryTriggerInteraction::Ignore);
  if (!found || !hit.collider) return false;
  out.point = hit.point;
  out.normal = hit.normal;
  out.object = hit.collider->gameObject();
  out.layer = out.object ? out.object->layer() : 0;
  return true;
}

}  // namespace platform
