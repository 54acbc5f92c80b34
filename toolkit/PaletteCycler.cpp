#include "toolkit/PaletteCycler.h"

#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

using platform::Color;

void PaletteCycler::CycleRegular(int index) {
  if (regularPalettes.empty()) return;
  int n = static_cast<int>(regularPalettes.size());
  int i = ((index % n) + n) % n;
  StartCoroutine(Blend(regularPalettes[static_cast<size_t>(i)]));
}

void PaletteCycler::CycleBoss() { StartCoroutine(Blend(bossPalette)); }

Color PaletteCycler::ColorAt(const Palette& palette, size_t i) {
  if (i < palette.rendererColors.size()) return palette.rendererColors[i];
  DevLog::LogWarning(
      this, "Tried to assign a rendere color whose index does not exist. Setting white instead.");
  return Color::white();
}

platform::Routine PaletteCycler::Blend(Palette palette) {
  platform::Camera* cam = backgroundCamera.get();
  Color startBackground = cam ? cam->backgroundColor : Color::white();
  std::vector<Color> starts;
  for (auto& ref : affectedRenderers) {
    platform::Renderer* r = ref.get();
    if (!r) {
      DevLog::LogWarning(this, "Tried to lerp color for [NULL] renderer. Skipping instead.");
      starts.push_back(Color::white());
    } else if (auto* sprite = dynamic_cast<platform::SpriteRenderer*>(r)) {
      starts.push_back(sprite->color);
    } else {
      starts.push_back(r->material()->color());
    }
  }
  const float length = cycleLerpTime;
  float passed = 0;
  while (passed < cycleLerpTime) {
    float f = length > 0 ? passed / length : 1;
    Palette step;
    step.camColor = Color::Lerp(startBackground, palette.camColor, f);
    for (size_t i = 0; i < starts.size(); ++i)
      step.rendererColors.push_back(Color::Lerp(starts[i], ColorAt(palette, i), f));
    SetPalette(step);
    passed += platform::Time::deltaTime();
    co_await platform::NextFrame{};
  }
  SetPalette(palette);
}

void PaletteCycler::SetPalette(const Palette& palette) {
  if (includeCamera)
    if (platform::Camera* cam = backgroundCamera.get()) cam->backgroundColor = palette.camColor;
  for (size_t i = 0; i < affectedRenderers.size(); ++i) {
    platform::Renderer* r = affectedRenderers[i].get();
    if (!r) {
      DevLog::LogWarning(this, "Tried to set colors for [NULL] renderer. Skipping instead");
      continue;
    }
    Color c = ColorAt(palette, i);
    if (auto* sprite = dynamic_cast<platform::SpriteRenderer*>(r))
      sprite->color = c;
    else
      r->material()->SetColor(c);
  }
}

}  // namespace qv
