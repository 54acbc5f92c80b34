#include "app/UpgradeAssembly.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/ProjectileController.h"
#include "player/UpgradeController.h"
#include "player/UpgradeGrants.h"
#include "run/LevelController.h"
#include "services/analytics/QV_Analytics.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteSettingsHandler.h"

namespace qv::app {

void BuildUpgradeController(platform::Scene& scene, GameController& hub, RemoteSettingsHandler& remoteHandler) {
  auto* upgrades = scene.CreateGameObject("UpgradeController", &hub.gameObject()->transform())
                       ->AddComponent<UpgradeController>();
  hub.upgradeController.Set(upgrades);
  hub.callSaveData.emplace_back(upgrades);
  const platform::Ref<UpgradeController> upgradesRef(upgrades);
  hub.links.upgradeEventTarget = [upgradesRef]() -> IUpgradeEventTarget* { return upgradesRef.get(); };

  // Listeners in grant order: the fire pipeline, then analytics.
  const platform::Ref<ProjectileController> fire(hub.projectileController.Get());
  upgrades->OnUpgradeAdded.AddListener([fire](const UpgradeSetting& upgrade, bool) {
    if (fire) ApplyShotUpgrade(*fire, upgrade);
  });
  const platform::Ref<QV_Analytics> analytics(hub.analytics.Get());
  upgrades->OnUpgradeAdded.AddListener([analytics](const UpgradeSetting& upgrade, bool) {
    if (analytics) analytics->OnUpgradeAdded(upgrade.upgradeRarity);
  });

  const platform::Ref<GameSettings> settings = hub.gameSettings;
  remoteHandler.SetHandler(RemoteController::UpgradeDropFieldName,
                           [settings](RemoteData& data, RemoteController* remote) {
                             if (settings)
                               settings->upgradeGameSettings.HandleUpgradeDropRemoteConfig(
                                   &data.upgradeDropRemoteConfig, remote);
                           });

  // Until the choice screen exists the pickup takes the first card, where
  // the floor already goes on by itself.
  if (LevelController* level = hub.levelController.Get()) {
    auto showArrow = level->links.ShowUpgradeArrow;
    level->links.ShowUpgradeArrow = [showArrow, upgradesRef](platform::Vector3 gateway) {
      if (showArrow) showArrow(gateway);
      if (!upgradesRef) return;
      const std::vector<UpgradePtr> cards = upgradesRef->GetUpgrades(3, false);
      if (!cards.empty()) upgradesRef->AddUpgradeToRun(cards.front(), true, false);
    };
  }
}

}  // namespace qv::app
