#pragma once
// The screen's aspect ratio, classified against the portrait phone ratios,
// and a component that tweaks a rectangle for the ratio in use.
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"
#include "platform/ui/RectTransform.h"
#include "toolkit/TypedEvents.h"

namespace qv {

enum class AspectRatioType {
  None = 0,
  Port_2x3 = 1,
  Port_3x4 = 3,
  Port_4x5 = 5,
  Port_9x16 = 7,
  Port_9x19 = 8,
  Port_9x19_5 = 9,
  Port_9x18_5 = 11,
};

class ScreenInfo {
 public:
  static constexpr float AR_2x3 = 0.6666667f;
  static constexpr float AR_3x4 = 0.75f;
  static constexpr float AR_4x5 = 0.8f;
  static constexpr float AR_9x16 = 0.5625f;
  static constexpr float AR_9x18_5 = 0.4864865f;
  static constexpr float AR_9x19 = 0.47368422f;
  static constexpr float AR_9x19_5 = 0.46153846f;

  // The type whose ratio lies closest to width / height; later ones win ties.
  static AspectRatioType AspectRatio();
  static AspectRatioType Classify(int width, int height);
  static float Offset(float a, float b);
  static bool HasNotch() { return false; }
  static void CheckForEditorNotch() {}
};

enum class AspectRatioFixType {
  Width = 0,
  Height = 1,
  SizeDelta = 2,
  PositionAbsolute = 3,
  Scale = 4,
  Event = 5
};

class AspectRatioTrigger : public platform::Component {
  PLATFORM_COMPONENT(AspectRatioTrigger)
 public:
  struct Tweak {
    AspectRatioFixType type = AspectRatioFixType::Width;
    float height = 0, width = 0;
    platform::Vector2 deltaSize;
    platform::Vector3 position;
    platform::Vector3 scale{1, 1, 1};
    ActionEvent tweakEvent;
    template <class V>
    void Fields(V& v) {
      v("type", type);
      v("height", height);
      v("width", width);
      v("deltaSize", deltaSize);
      v("position", position);
      v("scale", scale);
      v("tweakEvent", tweakEvent);
    }
  };
  struct Adjustment {
    AspectRatioType aspectRatio = AspectRatioType::None;
    std::vector<Tweak> tweaks;
    template <class V>
    void Fields(V& v) {
      v("aspectRatio", aspectRatio);
      v("tweaks", tweaks);
    }
  };

  AspectRatioType aspectRatio = AspectRatioType::None;
  platform::Ref<platform::RectTransform> target;
  std::vector<Adjustment> adjustments;

  void Awake() override { Apply(); }
  void Apply();

  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("adjustments", adjustments);
  }
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::AspectRatioType, {None, "None"}, {Port_2x3, "Port_2x3"},
                   {Port_3x4, "Port_3x4"}, {Port_4x5, "Port_4x5"}, {Port_9x16, "Port_9x16"},
                   {Port_9x19, "Port_9x19"}, {Port_9x19_5, "Port_9x19_5"},
                   {Port_9x18_5, "Port_9x18_5"});
GATERUN_ENUM_NAMES(qv::AspectRatioFixType, {Width, "Width"}, {Height, "Height"},
                   {SizeDelta, "SizeDelta"}, {PositionAbsolute, "PositionAbsolute"},
                   {Scale, "Scale"}, {Event, "Event"});
