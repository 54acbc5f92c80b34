#pragma once
// The stick-direction marker under the hero: a dot pushed out along the
// stick's direction with a line back to the hero; on release it shrinks
// away over a short real-time moment.
#include "core/GameBehaviour.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace qv {

class JoyStick;

class PlayerDotWorldUI : public GameBehaviour {
  PLATFORM_COMPONENT(PlayerDotWorldUI)

 public:
  platform::Ref<platform::Transform> visualsParent;
  platform::Ref<platform::Transform> dot;
  platform::Ref<platform::LineRenderer> lineRenderer;
  float maxDotDistance = 50;
  float minStartScale = 0.2f;
  bool scaleDownOverTime = true;
  float scaleDownDuration = 0.2f;
  platform::AnimationCurve scaleDownCurve = platform::AnimationCurve::Linear(0, 1, 1, 0);

  // Run time; the stick is the player controller's when a hub is set.
  platform::Ref<JoyStick> joyStick;
  platform::Ref<platform::Transform> hero;
  float lineWidth = 1;
  float prevMagitude = 0;

  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("visualsParent", visualsParent);
    v("dot", dot);
    v("lineRenderer", lineRenderer);
    v("maxDotDistance", maxDotDistance);
    v("minStartScale", minStartScale);
    v("scaleDownOverTime", scaleDownOverTime);
    v("scaleDownDuration", scaleDownDuration);
    v("scaleDownCurve", scaleDownCurve);
  }

 protected:
  void OnInitialize() override;

 private:
  void Place(float magnitude);
  bool Shown() const;
  void SetShown(bool shown);
  platform::Routine ShrinkAway();
  platform::RoutineHandle shrink_;
};

}  // namespace qv
