#include "toolkit/ScreenInfo.h"

#include <cmath>

#include "platform/input/Screen.h"
#include "platform/scene/GameObject.h"

namespace qv {

float ScreenInfo::Offset(float a, float b) { return std::fabs(a - b); }

AspectRatioType ScreenInfo::Classify(int width, int height) {
  struct Def {
    float ratio;
    AspectRatioType type;
  };
  static const Def defs[] = {
      {AR_2x3, AspectRatioType::Port_2x3},       {AR_3x4, AspectRatioType::Port_3x4},
      {AR_4x5, AspectRatioType::Port_4x5},       {AR_9x16, AspectRatioType::Port_9x16},
      {AR_9x18_5, AspectRatioType::Port_9x18_5}, {AR_9x19, AspectRatioType::Port_9x19},
      {AR_9x19_5, AspectRatioType::Port_9x19_5}};
  if (height <= 0) return AspectRatioType::None;
  float ratio = static_cast<float>(width) / static_cast<float>(height);
  AspectRatioType best = AspectRatioType::None;
  float bestDistance = INFINITY;
  for (const Def& d : defs) {
    float dist = Offset(ratio, d.ratio);
    if (dist <= bestDistance) {
      bestDistance = dist;
      best = d.type;
    }
  }
  return best;
}

AspectRatioType ScreenInfo::AspectRatio() {
  return Classify(platform::Screen::width(), platform::Screen::height());
}

void AspectRatioTrigger::Apply() {
  aspectRatio = ScreenInfo::AspectRatio();
  platform::RectTransform* rt = target.get();
  for (Adjustment& adj : adjustments) {
    if (adj.aspectRatio != aspectRatio) continue;
    for (Tweak& tw : adj.tweaks) {
      if (tw.type == AspectRatioFixType::Event) {
        tw.tweakEvent.Invoke();
        continue;
      }
      if (!rt) continue;
      platform::Vector2 size = rt->sizeDelta();
      platform::Vector3 pos = rt->anchoredPosition3D();
      platform::Vector3 scale = rt->transform()->localScale();
      switch (tw.type) {
        case AspectRatioFixType::Width:
          size.x = tw.width;
          break;
        case AspectRatioFixType::Height:
          size.y = tw.height;
          break;
        case AspectRatioFixType::SizeDelta:
          size = tw.deltaSize;
          break;
        case AspectRatioFixType::PositionAbsolute:
          pos = tw.position;
          break;
        case AspectRatioFixType::Scale:
          scale = tw.scale;
          break;
        case AspectRatioFixType::Event:
          break;
      }
      rt->SetSizeDelta(size);
      rt->SetAnchoredPosition3D(pos);
      rt->transform()->SetLocalScale(scale);
    }
  }
}

}  // namespace qv
