/*
 * Creates the upgrade controller under the hub and connects it through callbacks, so that a grant
 * reaches the current hero, the shot pipeline and analytics. The hub's player, projectile, level
 * and analytics controllers are read once, while building, so they have to be set on the hub
 * beforehand; one that is absent then is skipped and not picked up later. The hero is looked up
 * afresh on each call instead, which lets the same callbacks serve a hero created after the
 * wiring. Hooks on the player controller chain to whatever was installed before, while the other
 * link slots are simply overwritten.
 */
#include "app/UpgradeAssembly.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "items/EquipmentController.h"
#include "items/ItemController.h"
#include "items/pickups/RewardArtSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/HeroUpgrades.h"
#include "player/ParticleController.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "player/UpgradeController.h"
#include "player/UpgradeGrants.h"
#include "player/UpgradeSettings.h"
#include "run/DestructibleWallScript.h"
#include "run/LevelController.h"
#include "services/analytics/QV_Analytics.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteSettingsHandler.h"

namespace qv::app {

namespace {

// Each new hero gets its upgrade state; the fire pipeline, the enemy
// registry and the floors consult it.
template <class Find>
void WireHeroUpgrades(GameController& hub, const platform::Ref<UpgradeController>& upgrades, Find heroUpgrades) {
  PlayerController* players = hub.playerController.Get();
  ProjectileController* fire = hub.projectileController.Get();
  LevelController* level = hub.levelController.Get();
  // Without a level controller there is no enemy registry either, and both wiring blocks at the
  // end are skipped.
  EnemyController* enemies = level ? level->enemyController.get() : nullptr;
  // The callbacks run long after this function has returned, so they capture Refs by value and
  // test them on each call.
  const platform::Ref<ProjectileController> fireRef(fire);
  const platform::Ref<EnemyController> registry(enemies);
  const platform::Ref<ParticleController> particles(hub.particleController.Get());
  if (players) {
    // The slot holds a single function: the previous one is copied out and called first, or
    // assigning here would silently drop it.
    auto created = players->links.HeroCreated;
    players->links.HeroCreated = [created, fireRef, registry, particles](PlayerInstance& hero) {
      if (created) created(hero);
      // The hero template carries the upgrades' looks; a bare hero gets the state alone.
      auto* state = hero.gameObject()->GetComponent<HeroUpgrades>();
      if (!state) state = hero.gameObject()->AddComponent<HeroUpgrades>();
      // Without a projectile controller the hero's upgrades read a damage of 0.
      state->links.BaseDamage = [fireRef] { return fireRef ? fireRef->baseProjectile.damage : 0; };
      state->links.CurrentShotDamage = [fireRef] { return fireRef ? fireRef->GetCurrentDamage() : 0; };
      state->links.EnemiesInRange = [registry](platform::Vector3 at, float range) {
        // Copied one by one because a vector of EnemyBase pointers does not convert to a vector of
        // EnemyTarget pointers, though each pointer does. Without a registry the list is empty.
        std::vector<EnemyTarget*> near;
        if (registry)
          for (EnemyBase* enemy : registry->GetEnemiesInRange(at, range)) near.push_back(enemy);
        return near;
      };
      state->links.PlayEffect = [particles](ParticleID id, platform::Vector3 at) {
        if (particles) particles->FireParticles(id, at);
      };
      state->links.Shake = [](int id) { PizzazzOnEvent::ShakeCamera(id); };
      // A missing registry counts as cleared, so nothing waits for enemies that cannot exist.
      state->links.EnemiesCleared = [registry] { return !registry || registry->EnemiesCleared(); };
      state->links.DropCoins = [](platform::Vector3 at, const BigValue& amount, platform::Transform* parent) {
        // The hub is fetched when the coins drop, not captured. The cast yields null if the
        // current controller is of another type, and then no coins appear.
        auto* hub = dynamic_cast<GameController*>(AbstractGameController::AbstractGC());
        if (hub && hub->artSettings) hub->artSettings->rewards->DropCurrencyReward(*hub, at, amount, parent);
      };
    };
    auto used = players->links.SecondChanceUsed;
    // Runs in a fixed order: the earlier hook, the effect at the hero, and last the removal of the
    // upgrade, which takes the used second chance out of the controller.
    players->links.SecondChanceUsed = [used, upgrades](PlayerInstance& hero) {
      if (used) used(hero);
      if (auto* state = hero.gameObject()->GetComponent<HeroUpgrades>())
        state->secondChanceEffect.DoPizzazz(hero.transform(), -1, true);
      if (upgrades) upgrades->RemoveUpgrade(UpgradeType::SecondChance);
    };
  }
  if (fire) {
    // Damage and fire rate come in by reference and are changed in place; with no hero they keep
    // the value the caller passed.
    fire->links.ApplyDieHard = [heroUpgrades](int& damage) {
      if (HeroUpgrades* hero = heroUpgrades()) hero->ApplyDieHard(damage);
    };
    fire->links.ApplyFury = [heroUpgrades](float& rate) {
      if (HeroUpgrades* hero = heroUpgrades()) hero->ApplyFury(rate);
    };
    fire->links.OnOverdriveActivate = [heroUpgrades] {
      if (HeroUpgrades* hero = heroUpgrades()) hero->OnOverdriveActivate.Invoke();
    };
    fire->links.OnOverdriveDeactivate = [heroUpgrades] {
      if (HeroUpgrades* hero = heroUpgrades()) hero->OnOverdriveDeactivate.Invoke();
    };
    // The result points into the hero's own component, so a caller should use it at once and not
    // keep it past that hero. Null means there is no hero or no upgrade state.
    fire->links.InstakillEffects = [heroUpgrades]() -> const PizzazzOnEvent* {
      HeroUpgrades* hero = heroUpgrades();
      return hero ? &hero->instakillEffects : nullptr;
    };
  }
  if (enemies) {
    // Added as a listener, so it stands beside other listeners for enemy deaths instead of
    // replacing them.
    enemies->OnEnemyDied.AddListener([heroUpgrades](EnemyBase* enemy) {
      if (HeroUpgrades* hero = heroUpgrades()) hero->EnemyDeath(enemy);
    });
  }
  if (level) {
    level->links.TriggerCollateralDamage = [heroUpgrades](platform::Component* wall) {
      HeroUpgrades* hero = heroUpgrades();
      if (hero && wall) hero->TriggerCollateralDamage(wall->gameObject(), wall->transform()->position());
    };
  }
}

}  // namespace

void BuildUpgradeController(platform::Scene& scene, GameController& hub, RemoteSettingsHandler& remoteHandler) {
  auto* upgrades = scene.CreateGameObject("UpgradeController", &hub.gameObject()->transform())
                       ->AddComponent<UpgradeController>();
  hub.upgradeController.Set(upgrades);
  hub.callSaveData.emplace_back(upgrades);
  const platform::Ref<UpgradeController> upgradesRef(upgrades);
  hub.links.upgradeEventTarget = [upgradesRef]() -> IUpgradeEventTarget* { return upgradesRef.get(); };

  // Listeners in grant order: the hero, the fire pipeline, then analytics.
  const platform::Ref<ProjectileController> fire(hub.projectileController.Get());
  const platform::Ref<PlayerController> players(hub.playerController.Get());
  // Resolved on each call, giving null when there is no player controller, no current hero, or a
  // hero without HeroUpgrades; callers must test the result.
  auto heroUpgrades = [players]() -> HeroUpgrades* {
    PlayerInstance* hero = players ? players->Player() : nullptr;
    return hero ? hero->gameObject()->GetComponent<HeroUpgrades>() : nullptr;
  };
  // Only the hero receives the silent flag. The two listeners below ignore it, so a silent grant
  // still changes the shots and is still reported to analytics.
  upgrades->OnUpgradeAdded.AddListener([heroUpgrades](const UpgradeSetting& upgrade, bool silently) {
    if (HeroUpgrades* hero = heroUpgrades()) hero->OnUpgradeAdded(upgrade, silently);
  });
  upgrades->OnUpgradeAdded.AddListener([fire](const UpgradeSetting& upgrade, bool) {
    if (fire) ApplyShotUpgrade(*fire, upgrade);
  });
  const platform::Ref<QV_Analytics> analytics(hub.analytics.Get());
  upgrades->OnUpgradeAdded.AddListener([analytics](const UpgradeSetting& upgrade, bool) {
    if (analytics) analytics->OnUpgradeAdded(upgrade.upgradeRarity);
  });

  WireHeroUpgrades(hub, upgradesRef, heroUpgrades);
  if (ItemController* items = hub.itemController.Get()) {
    const platform::Ref<EquipmentController> equipment = items->equipment;
    // The equipment is taken from the item controller now, but its upgrades are queried on each
    // call, so later changes of gear are seen.
    upgrades->links.GetEquipedItemUpgrades = [equipment] {
      return equipment ? equipment->GetEquipedItemUpgrades() : std::vector<UpgradeType>{};
    };
  }

  const platform::Ref<GameSettings> settings = hub.gameSettings;
  // The settings are tested when remote data arrives; without them the drop configuration is
  // ignored.
  remoteHandler.SetHandler(RemoteController::UpgradeDropFieldName,
                           [settings](RemoteData& data, RemoteController* remote) {
                             if (settings)
                               settings->upgradeGameSettings->HandleUpgradeDropRemoteConfig(
                                   &data.upgradeDropRemoteConfig, remote);
                           });
}

}  // namespace qv::app
