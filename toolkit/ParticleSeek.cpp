#include "toolkit/ParticleSeek.h"

#include <limits>

#include "platform/scene/Transform.h"
#include "platform/serial/Fields.h"
#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

void ParticleSeek::LateUpdate() {
  platform::ParticleSystem* ps = system.get();
  platform::Transform* goal = target.get();
  if (!ps || !goal) return;
  if (particles_.size() < static_cast<size_t>(std::max(0, ps->main.maxParticles)))
    particles_.resize(static_cast<size_t>(ps->main.maxParticles));

  platform::Vector3 seek;
  switch (ps->main.simulationSpace) {
    case platform::ParticleSystemSimulationSpace::World:
      seek = goal->position();
      break;
    case platform::ParticleSystemSimulationSpace::Local:
      seek = transform()->InverseTransformPoint(goal->position());
      break;
    case platform::ParticleSystemSimulationSpace::Custom:
      if (platform::Transform* custom = ps->main.customSimulationSpace.get()) {
        seek = custom->InverseTransformPoint(goal->position());
        break;
      }
      [[fallthrough]];
    default:
      DevLog::LogError(this, "Unsupported simulation space '{0}'.",
                       std::string(platform::serial::EnumToName(ps->main.simulationSpace)));
      return;
  }

  int count = ps->GetParticles(particles_);
  const float big = std::numeric_limits<float>::max();
  minDistance = platform::Vector3::one() * big;
  mag = big;
  float dt = platform::Time::deltaTime();
  for (int i = 0; i < count; ++i) {
    platform::Particle& p = particles_[static_cast<size_t>(i)];
    diff = seek - p.position;
    float d = diff.magnitude();
    if (d < mag) {
      minDistance = diff;
      mag = d;
    }
    if (dieDistance >= 0 && d < dieDistance) p.remainingLifetime = -1;
    p.velocity += diff.normalized() * force * dt;
  }
  ps->SetParticles(particles_, count);
}

}  // namespace qv
