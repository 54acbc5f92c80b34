#pragma once
// The start pack in the main scene: the offer manager in its hub slot, its
// popup's place on the main menu and the main menu's offer widget.
namespace platform {
class Scene;
}

namespace qv {
class GameController;
}

namespace qv::app {

// After the screens and tutorials: the manager asks both.
void BuildOffers(platform::Scene& scene, GameController& hub);

}  // namespace qv::app
