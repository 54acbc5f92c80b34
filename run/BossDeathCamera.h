#pragma once
// The camera's part of a boss's death: the zoom, the slow motion and the
// visit to the boss and back. Authored in the enemies' art settings.
#include "platform/anim/AnimationCurve.h"

namespace qv {

struct BossDeathCamera {
  float zoomInDuration = 0.5f;
  platform::AnimationCurve zoomInCurve;
  float zoomInFov = 10;
  platform::AnimationCurve zoomOutCurve;
  float zoomOutDuration = 0.5f;
  float slomoDuration = 1;
  platform::AnimationCurve slomoCurve;
  float moveToDuration = 0.3f;
  platform::AnimationCurve moveToCurve;
  float moveStayDuration = 0.5f;
  float moveFromDuration = 0.3f;
  platform::AnimationCurve moveFromCurve;

  template <class V>
  void Fields(V& v) {
    v("zoomInDuration", zoomInDuration);
    v("zoomInCurve", zoomInCurve);
    v("zoomInFov", zoomInFov);
    v("zoomOutCurve", zoomOutCurve);
    v("zoomOutDuration", zoomOutDuration);
    v("slomoDuration", slomoDuration);
    v("slomoCurve", slomoCurve);
    v("moveToDuration", moveToDuration);
    v("moveToCurve", moveToCurve);
    v("moveStayDuration", moveStayDuration);
    v("moveFromDuration", moveFromDuration);
    v("moveFromCurve", moveFromCurve);
  }
};

}  // namespace qv
