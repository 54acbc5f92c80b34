#include "platform/fx/ParticleModules.h"

#include "platform/fx/ParticleSystem.h"

namespace platform {

float MinMaxCurve::Evaluate(float t, float lerp) const {
  switch (mode) {
    case ParticleSystemCurveMode::Constant:
      return constantMax;
    case ParticleSystemCurveMode::TwoConstants:
      return Mathf::LerpUnclamped(constantMin, constantMax, lerp);
    case ParticleSystemCurveMode::Curve:
      return curve.Evaluate(t) * curveMultiplier;
    case ParticleSystemCurveMode::TwoCurves:
      return Mathf::LerpUnclamped(curveMin.Evaluate(t), curve.Evaluate(t), lerp) * curveMultiplier;
  }
  return constantMax;
}

Color MinMaxGradient::Evaluate(float t, float lerp) const {
  switch (mode) {
    case ParticleSystemGradientMode::Color:
      return colorMax;
    case ParticleSystemGradientMode::TwoColors:
      return Color::Lerp(colorMin, colorMax, lerp);
    case ParticleSystemGradientMode::Gradient:
      return gradientMax.Evaluate(t);
    case ParticleSystemGradientMode::TwoGradients:
      return Color::Lerp(gradientMin.Evaluate(t), gradientMax.Evaluate(t), lerp);
  }
  return colorMax;
}

ParticleSystem* SubEmittersModule::GetSubEmitterSystem(int index) const {
  if (index < 0 || index >= subEmittersCount()) return nullptr;
  return subEmitters[static_cast<size_t>(index)].system.get();
}

void SubEmittersModule::AddSubEmitter(ParticleSystem* system, ParticleSystemSubEmitterType type) {
  SubEmitter s;
  s.system = system;
  s.type = type;
  subEmitters.push_back(s);
  enabled = true;
}

}  // namespace platform
