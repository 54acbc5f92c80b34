#pragma once
// Easing functions: map a tween's linear progress 0..1 to its eased progress.
// Back and elastic eases overshoot outside 0..1 on purpose.
#include "platform/serial/Fields.h"

namespace platform {

enum class Ease {
  Unset,
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress of t (0..1). `overshoot` drives the back eases and the
// amplitude of the elastic ones; `period` (0: the ease's own) the elastic period.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0);

}  // namespace platform

GATERUN_ENUM_NAMES(platform::Ease, {Unset, "Unset"}, {Linear, "Linear"}, {InSine, "InSine"},
                   {OutSine, "OutSine"}, {InOutSine, "InOutSine"}, {InQuad, "InQuad"},
                   {OutQuad, "OutQuad"}, {InOutQuad, "InOutQuad"}, {InCubic, "InCubic"},
                   {OutCubic, "OutCubic"}, {InOutCubic, "InOutCubic"}, {InQuart, "InQuart"},
                   {OutQuart, "OutQuart"}, {InOutQuart, "InOutQuart"}, {InExpo, "InExpo"},
                   {OutExpo, "OutExpo"}, {InOutExpo, "InOutExpo"}, {InBack, "InBack"},
                   {OutBack, "OutBack"}, {InOutBack, "InOutBack"}, {InElastic, "InElastic"},
                   {OutElastic, "OutElastic"}, {InOutElastic, "InOutElastic"},
                   {InBounce, "InBounce"}, {OutBounce, "OutBounce"}, {InOutBounce, "InOutBounce"});
