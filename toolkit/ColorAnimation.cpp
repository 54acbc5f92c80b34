#include "toolkit/ColorAnimation.h"

#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

void ColorAnimation::Start() {
  if (autoInstantiate) InstantiateMaterial();
}

void ColorAnimation::InstantiateMaterial() {
  colorID = platform::Shader::PropertyToID(colorName);
  platform::Renderer* r = renderer.get();
  if (!r) {
    animated_ = material;
    return;
  }
  matArray = r->materials();
  if (!material) {
    if (nullMaterialID < 0 || nullMaterialID >= static_cast<int>(matArray.size())) {
      DevLog::LogWarning(this, "Colour animation has no material " +
                                   std::to_string(nullMaterialID) + " on its renderer");
      animated_ = nullptr;
      return;
    }
    animated_ = matArray[static_cast<size_t>(nullMaterialID)];
    return;
  }
  animated_ = material;
  for (auto& m : matArray)
    if (m && m->name().starts_with(material->name())) {
      animated_ = m;
      break;
    }
}

std::shared_ptr<platform::Material> ColorAnimation::InstantiateMaterial(
    const platform::Material& mat) {
  colorID = platform::Shader::PropertyToID(colorName);
  animated_ = std::make_shared<platform::Material>(mat);
  return animated_;
}

void ColorAnimation::StartAnim() { StartCoroutine(ColorRoutine()); }

void ColorAnimation::StartAnim(platform::Color from, platform::Color to) {
  startColor = from;
  toColor = to;
  StartAnim();
}

void ColorAnimation::Stop(platform::Color set) {
  StopAllCoroutines();
  if (animated_) animated_->SetColor(set);
}

platform::Routine ColorAnimation::ColorRoutine() {
  if (colorID < 0) colorID = platform::Shader::PropertyToID(colorName);
  float end = animationCurve.lastKeyTime();
  float timer = 0;
  while (timer < end || noStop) {
    if (animated_)
      animated_->SetColor(
          colorID, platform::Color::Lerp(startColor, toColor, animationCurve.Evaluate(timer)));
    timer += platform::Time::deltaTime() * speed;
    co_await platform::NextFrame{};
  }
}

}  // namespace qv
