#pragma once
// Until the world-select screen exists, the main scene starts a run as soon
// as the hub has started.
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

  void Update() override;

 private:
  bool started_ = false;
};

}  // namespace qv::app
