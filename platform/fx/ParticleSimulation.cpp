#include "platform/fx/ParticleSimulation.h"

#include <algorithm>

#include "platform/fx/ParticleSystem.h"
#include "platform/time/Time.h"

namespace platform {

void ParticleSimulation::Add(ParticleSystem* system) { systems_.emplace_back(system); }

void ParticleSimulation::Update(float) {
  float scaled = Time::deltaTime();
  float unscaled = Time::unscaledDeltaTime();
  size_t count = systems_.size();  // systems that start during the pass step next frame
  for (size_t i = 0; i < count; ++i) {
    ParticleSystem* ps = systems_[i].get();
    if (ps && ps->isActiveAndEnabled()) ps->Step(ps->main.useUnscaledTime ? unscaled : scaled);
  }
  // Idle and switched-off systems leave the list; Play, Emit and enabling bring them back.
  systems_.erase(std::remove_if(systems_.begin(), systems_.end(),
                                [](const Ref<ParticleSystem>& r) {
                                  ParticleSystem* ps = r.get();
                                  if (!ps) return true;
                                  bool keep = ps->isActiveAndEnabled() &&
                                              (ps->IsAlive(false) || !ps->run_->finished);
                                  if (!keep) ps->run_->listed = false;
                                  return !keep;
                                }),
                 systems_.end());
}

std::vector<ParticleSystem*> ParticleSimulation::LiveSystems() const {
  std::vector<ParticleSystem*> out;
  for (const auto& r : systems_)
    if (ParticleSystem* ps = r.get())
      if (ps->isActiveAndEnabled() && ps->particleCount() > 0) out.push_back(ps);
  return out;
}

}  // namespace platform
