#include "toolkit/EasyEmitParticles.h"

#include <cmath>

#include "platform/scene/Transform.h"

namespace qv {

using platform::ParticleSystemCurveMode;

void EasyEmitParticles::EmitParticle(platform::Vector3 worldPos) {
  platform::ParticleSystem* ps = particleSystem.get();
  if (!ps) return;
  param.applyShapeToPosition = true;
  param.position = worldPos;
  ps->Emit(param, 1);
}

void EasyEmitParticles::EmitParticle(platform::Vector3 worldPos, platform::Vector3 worldRot) {
  platform::ParticleSystem* ps = particleSystem.get();
  if (!ps) return;
  param.applyShapeToPosition = true;
  param.position = worldPos;
  ps->shape.rotation = worldRot;
  ps->Emit(param, 1);
}

void EasyEmitParticles::EmitParticle(platform::Vector3 worldPos, platform::Vector3 worldRot,
                                     float scale) {
  platform::ParticleSystem* ps = particleSystem.get();
  if (!ps) return;
  if (scale != -1 && !std::isnan(scale)) {
    // Divide out the last scale so the sizes always stay authored size x scale.
    auto rescale = [&](float c) { return oldScale == 1 ? c * scale : c / oldScale * scale; };
    for (int i = 0; i < ps->subEmitters.subEmittersCount(); ++i) {
      platform::ParticleSystem* sub = ps->subEmitters.GetSubEmitterSystem(i);
      if (!sub) continue;
      sub->shape.scale = platform::Vector3::one() * scale;
      platform::MinMaxCurve& size = sub->main.startSize;
      if (size.mode == ParticleSystemCurveMode::Constant) {
        size.SetConstant(rescale(size.constant()));
      } else if (size.mode == ParticleSystemCurveMode::TwoConstants) {
        size.constantMin = rescale(size.constantMin);
        size.constantMax = rescale(size.constantMax);
      }
    }
    oldScale = scale;
  }
  EmitParticle(worldPos, worldRot);
}

void EasyEmitParticles::EmitParticle(const platform::Transform* trans) {
  if (trans) EmitParticle(trans->position(), trans->eulerAngles());
}

}  // namespace qv
