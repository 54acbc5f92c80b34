#include "toolkit/ParticleBrain.h"

namespace qv {

void ParticleBrain::SetupForBursting() {
  platform::ParticleSystem* ps = system.get();
  if (!ps) return;
  ps->main.simulationSpace = platform::ParticleSystemSimulationSpace::World;
  ps->main.playOnAwake = false;
  ps->Stop(true, platform::ParticleSystemStopBehavior::StopEmitting);
}

platform::MinMaxGradient ParticleBrain::StartGradient() const {
  return system ? system->main.startColor : platform::MinMaxGradient();
}
void ParticleBrain::SetStartGradient(const platform::MinMaxGradient& g) {
  if (system) system->main.startColor = g;
}
platform::Color ParticleBrain::StartColor() const {
  return system ? system->main.startColor.color() : platform::Color::white();
}
void ParticleBrain::SetStartColor(platform::Color c) {
  if (system) system->main.startColor = platform::MinMaxGradient(c);
}

}  // namespace qv
