#pragma once
// Font size chosen from the screen size; drag threshold scaled by density.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "toolkit/MinMaxInt.h"

namespace qv {

class ScaleToResolution : public platform::Component {
  PLATFORM_COMPONENT(ScaleToResolution)
 public:
  MinMaxInt fontSizes;
  MinMaxInt screenWidth;
  MinMaxInt screenHeight;
  float useWidth = 1;  // 1: the width decides, 0: the height
  platform::Ref<platform::Text> text;
  int inUse = 0;

  void Start() override;
  // t = 0 at the small screen, 1 at the large one.
  static float Fraction(const MinMaxInt& range, int value);

  template <class V>
  void Fields(V& v) {
    v("fontSizes", fontSizes);
    v("screenWidth", screenWidth);
    v("screenHeight", screenHeight);
    v("useWidth", useWidth);
    v("text", text);
  }
};

class DPIDragThreshold : public platform::Component {
  PLATFORM_COMPONENT(DPIDragThreshold)
 public:
  platform::Ref<platform::EventSystem> eventSystem;
  int baseDragThreshold = 5;
  float dpiScalar = 0;

  void Start() override { UpdateNow(); }
  void UpdateNow();

  template <class V>
  void Fields(V& v) {
    v("eventSystem", eventSystem);
    v("baseDragThreshold", baseDragThreshold);
  }
};

}  // namespace qv
