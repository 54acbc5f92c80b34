#pragma once
// The tutorial controller in the main scene with the first-run tutorial, the
// hub's questions about them, and the HUD parts the first run hides.
namespace platform {
class Scene;
}

namespace qv {
class GameController;
}

namespace qv::app {

// After the screens: the tutorial reaches the map and the in-run screen.
void BuildTutorials(platform::Scene& scene, GameController& hub);

}  // namespace qv::app
