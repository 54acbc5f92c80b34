#pragma once
// Animates one colour property of a material along a curve, from startColor to
// toColor, on scaled time.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace qv {

class ColorAnimation : public platform::Component {
  PLATFORM_COMPONENT(ColorAnimation)
 public:
  platform::Ref<platform::Renderer> renderer;
  std::vector<std::shared_ptr<platform::Material>> matArray;
  std::shared_ptr<platform::Material> material;  // authored reference material
  bool autoInstantiate = true;
  platform::Color startColor = platform::Color::white();
  platform::Color toColor = platform::Color::white();
  platform::AnimationCurve animationCurve{platform::Keyframe(0, 0), platform::Keyframe(1, 1)};
  float speed = 1;
  bool noStop = false;
  std::string colorName = "_Color";
  int colorID = -1;
  int nullMaterialID = 0;  // renderer material used when `material` is unset

  const std::shared_ptr<platform::Material>& animatedMaterial() const { return animated_; }

  void InstantiateMaterial();
  std::shared_ptr<platform::Material> InstantiateMaterial(const platform::Material& mat);
  void StartAnim();
  void StartAnim(platform::Color from, platform::Color to);
  void Stop(platform::Color set);

  void Start() override;

  template <class V>
  void Fields(V& v) {
    v("renderer", renderer);
    v("autoInstantiate", autoInstantiate);
    v("startColor", startColor);
    v("toColor", toColor);
    v("animationCurve", animationCurve);
    v("speed", speed);
    v("noStop", noStop);
    v("colorName", colorName);
    v("nullMaterialID", nullMaterialID);
  }

 private:
  platform::Routine ColorRoutine();
  std::shared_ptr<platform::Material> animated_;
};

}  // namespace qv
