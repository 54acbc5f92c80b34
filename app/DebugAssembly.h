#pragma once
// The developer tools of the main scene: the hub's cheat links, and the game's
// options in the debug console (which only a window draws).
namespace platform {
class Scene;
}

namespace qv {
class GameController;
}

namespace qv::app {

void BuildDebugTools(platform::Scene& scene, GameController& hub);

}  // namespace qv::app
