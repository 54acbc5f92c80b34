#pragma once
// Duration and ease of a short authored move (the boss intro's drop to the floor).
#include "platform/tween/Ease.h"

namespace qv {

struct SimpleTweenSettings {
  float duration = 1;
  platform::Ease easeType = platform::Ease::Unset;
  template <class V>
  void Fields(V& v) {
    v("duration", duration);
    v("easeType", easeType);
  }
};

}  // namespace qv
