#pragma once
// A particle system seen by the effect starters: the system, its main
// settings and its transform, set up for bursting on demand.
#include "platform/fx/ParticleSystem.h"

namespace qv {

class ParticleBrain {
 public:
  platform::Ref<platform::ParticleSystem> system;
  platform::Transform* transform = nullptr;

  ParticleBrain() = default;
  explicit ParticleBrain(platform::ParticleSystem* ps)
      : system(ps), transform(ps ? ps->transform() : nullptr) {}
  virtual ~ParticleBrain() = default;

  platform::MainModule* main() const { return system ? &system->main : nullptr; }

  // World-space simulation, no play at creation, stopped (live particles finish).
  virtual void SetupForBursting();

  platform::MinMaxGradient StartGradient() const;
  void SetStartGradient(const platform::MinMaxGradient& g);
  platform::Color StartColor() const;
  void SetStartColor(platform::Color c);
};

}  // namespace qv
