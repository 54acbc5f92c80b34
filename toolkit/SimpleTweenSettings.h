#pragma once
// Duration and ease of a simple authored tween (the boss intro's drop).
#include "platform/tween/Ease.h"

namespace qv {

struct SimpleTweenSettings {
  float duration = 1;
  platform::Ease easeType = platform::Ease::OutQuad;

  template <class V>
  void Fields(V& v) {
    v("duration", duration);
    v("easeType", easeType);
  }
};

}  // namespace qv
