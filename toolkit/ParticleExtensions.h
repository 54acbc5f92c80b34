#pragma once
#include "platform/fx/ParticleSystem.h"

namespace qv {

struct ParticleExtensions {
  // Live particles live on; only new emission stops.
  static void ToggleEmissionModule(platform::ParticleSystem* particleSystem, bool on) {
    if (particleSystem) particleSystem->emission.enabled = on;
  }
};

}  // namespace qv
