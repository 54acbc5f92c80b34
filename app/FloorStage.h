#pragma once
// Until the world-select screen and the camera rig exist, the main scene
// starts a run as soon as the hub has started and frames each new floor with
// a fixed camera, so a session shows its floors.
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace qv {
class GameController;
class LevelController;
}

namespace qv::app {

class FloorStage : public platform::Component {
  PLATFORM_COMPONENT(FloorStage)

 public:
  platform::Ref<GameController> hub;
  platform::Ref<LevelController> level;
  platform::Ref<platform::Camera> camera;

  void Update() override;

 private:
  void FrameFloor();
  bool started_ = false;
  bool listening_ = false;
};

}  // namespace qv::app
