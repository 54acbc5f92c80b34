#pragma once
// The background behind the world-select map: shown with the main menu, its
// world-select part tweened in and out with the map's tab.
#include <string>

#include "core/GameBehaviour.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace qv {

class BackgroundUI : public GameBehaviour {
  PLATFORM_COMPONENT(BackgroundUI)

 public:
  platform::Ref<platform::Camera> backgroundCamera;
  platform::Ref<platform::GameObject> worldSelectBackground;
  std::string showWorldSelectId;
  std::string hideWorldSelectId;

  template <class V>
  void Fields(V& v) {
    v("backgroundCamera", backgroundCamera);
    v("worldSelectBackground", worldSelectBackground);
    v("showWorldSelectId", showWorldSelectId);
    v("hideWorldSelectId", hideWorldSelectId);
  }

  void Show();
  void Hide();
  void EnableWorldSelect();
  // Only the hide tween runs; the object stays active.
  void DisableWorldSelect();

 protected:
  void OnInitialize() override {}
};

// Switches its objects on only on screens taller than 9:16, once, at start.
class TallScreenAdjustment : public platform::Component {
  PLATFORM_COMPONENT(TallScreenAdjustment)

 public:
  float minAspect = 0.562f;
  std::vector<platform::Ref<platform::GameObject>> tallScreenObjects;

  template <class V>
  void Fields(V& v) {
    v("minAspect", minAspect);
    v("tallScreenObjects", tallScreenObjects);
  }

  void Start() override;
  // Active exactly when the aspect (width / height) is below minAspect.
  void Apply(float aspect);
};

}  // namespace qv
