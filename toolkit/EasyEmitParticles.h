#pragma once
// Emits single particles from one shared system, so light, frequent effects
// need no pooled copy of a whole effect.
#include "platform/fx/ParticleSystem.h"

namespace qv {

class EasyEmitParticles : public platform::Component {
  PLATFORM_COMPONENT(EasyEmitParticles)
 public:
  platform::Ref<platform::ParticleSystem> particleSystem;
  platform::EmitParams param;  // reused by every call
  float oldScale = 1;

  void EmitParticle(platform::Vector3 worldPos);
  // worldRot: Euler degrees, applied to the emitter shape.
  void EmitParticle(platform::Vector3 worldPos, platform::Vector3 worldRot);
  // scale -1 or not a number: the sub-emitters keep their current scale.
  void EmitParticle(platform::Vector3 worldPos, platform::Vector3 worldRot, float scale);
  void EmitParticle(const platform::Transform* trans);

  template <class V>
  void Fields(V& v) {
    v("particleSystem", particleSystem);
    v("oldScale", oldScale);
  }
};

}  // namespace qv
