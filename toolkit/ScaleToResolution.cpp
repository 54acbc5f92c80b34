#include "toolkit/ScaleToResolution.h"

#include <algorithm>

#include "platform/input/Screen.h"
#include "platform/math/Mathf.h"

namespace qv {

float ScaleToResolution::Fraction(const MinMaxInt& range, int value) {
  if (range.min == range.max) return 0;
  return platform::Mathf::InverseLerp(static_cast<float>(range.min), static_cast<float>(range.max),
                                      static_cast<float>(value));
}

void ScaleToResolution::Start() {
  float tw = Fraction(screenWidth, platform::Screen::width());
  float th = Fraction(screenHeight, platform::Screen::height());
  float t = th + (tw - th) * std::clamp(useWidth, 0.0f, 1.0f);
  inUse = fontSizes.Lerp(t);
  if (platform::Text* label = text.get()) label->fontSize = static_cast<float>(inUse);
}

void DPIDragThreshold::UpdateNow() {
  float dpi = platform::Screen::dpi();
  dpiScalar = dpi / 160.0f;
  platform::EventSystem* es = eventSystem.get();
  if (!es) es = platform::EventSystem::current();
  if (!es) return;
  int scaled = static_cast<int>(dpiScalar * static_cast<float>(baseDragThreshold));
  // A density the device does not report (0) keeps the base value.
  es->pixelDragThreshold = std::max(baseDragThreshold, scaled);
}

}  // namespace qv
