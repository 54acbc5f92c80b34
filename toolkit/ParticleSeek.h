#pragma once
// Pulls a system's particles toward a target after the per-frame pass, and
// kills those that come within dieDistance (a negative distance kills none).
#include <vector>

#include "platform/fx/ParticleSystem.h"

namespace qv {

class ParticleSeek : public platform::Component {
  PLATFORM_COMPONENT(ParticleSeek)
 public:
  platform::Ref<platform::Transform> target;
  float force = 10;
  float dieDistance = 1;
  platform::Ref<platform::ParticleSystem> system;
  platform::Vector3 diff;
  platform::Vector3 minDistance;
  float mag = 0;

  void LateUpdate() override;

  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("force", force);
    v("dieDistance", dieDistance);
    v("system", system);
  }

 private:
  std::vector<platform::Particle> particles_;  // reused; grows with the system's maximum
};

class SetParticleShapeRadius : public platform::Component {
  PLATFORM_COMPONENT(SetParticleShapeRadius)
 public:
  platform::Ref<platform::ParticleSystem> system;
  void SetRadius(float radius) {
    if (system) system->shape.radius = radius;
  }
  void SetRadiusThickness(float thick) {
    if (system) system->shape.radiusThickness = thick;
  }
  template <class V>
  void Fields(V& v) {
    v("system", system);
  }
};

}  // namespace qv
