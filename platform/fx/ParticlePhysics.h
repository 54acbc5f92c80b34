#pragma once
// The default particle collision query: a sweep through the physics world.
#include "platform/fx/ParticleSystem.h"

namespace platform {

bool ParticlePhysicsQuery(Vector3 from, Vector3 to, float radius, int mask, ParticleHit& hit);

}  // namespace platform
