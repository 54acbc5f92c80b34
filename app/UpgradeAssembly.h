#pragma once
// The in-run upgrade controller in the main scene, with the listeners a
// grant reaches (the hero, the fire pipeline, analytics), its remote tuning,
// and the upgrade pickup's hand-off.
namespace platform {
class Scene;
}

namespace qv {
class GameController;
class RemoteSettingsHandler;
}

namespace qv::app {

void BuildUpgradeController(platform::Scene& scene, GameController& hub, RemoteSettingsHandler& remoteHandler);

}  // namespace qv::app
