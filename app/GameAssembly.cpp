/*
 * Assembles the main scene around one hub object and registers the boot and main scenes with the
 * engine. RegisterScenes reads and checks the save store's and the game's settings first, so a bad
 * file stops the start before any scene exists; BuildMainScene then makes the hub and calls the
 * builders in turn. Their order matters, because a builder reads hub slots that earlier ones
 * filled and often skips a link quietly when a slot is still empty. Controllers reach each other
 * through function links whose closures hold a Ref and test it at the call. Remote payloads take
 * the same road: a handler per field name applies its part of RemoteData onto the settings.
 */
#include "app/GameAssembly.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/BootScene.h"
#include "app/DebugAssembly.h"
#include "app/FireAssembly.h"
#include "app/OfferAssembly.h"
#include "app/TutorialAssembly.h"
#include "app/UpgradeAssembly.h"
#include "core/ArtSettings.h"
#include "core/Core.h"
#include "core/CustomSaveHandler.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/PlayerPrefsController.h"
#include "core/SaveStoreSettings.h"
#include "core/SettingsFile.h"
#include "core/SoundSettings.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyArtSettings.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyHealthBarController.h"
#include "enemies/EnemySettings.h"
#include "enemies/InternalUpgradeManager.h"
#include "items/DropController.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/ItemSettings.h"
#include "items/LootboxArtSettings.h"
#include "items/LootboxController.h"
#include "items/LootboxSettings.h"
#include "items/PendingLoot.h"
#include "items/RecycleController.h"
#include "items/screens/LootNotificationUI.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/serial/Json.h"
#include "platform/thread/MainThreadQueue.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PhysicsRaycaster.h"
#include "player/HealthBar.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerDotWorldUI.h"
#include "player/PlayerInstance.h"
#include "player/PlayerInstanceSettings.h"
#include "player/UpgradeController.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "progression/EventButtonUI.h"
#include "progression/EventSettingsController.h"
#include "progression/KeyController.h"
#include "progression/MilestoneController.h"
#include "progression/PermanentUpgradeController.h"
#include "progression/PermanentUpgradeSettings.h"
#include "progression/PlayerLevelController.h"
#include "progression/PlayerLevelSettings.h"
#include "progression/RewardController.h"
#include "progression/WinStreakController.h"
#include "progression/WorldKeySettings.h"
#include "run/CameraController.h"
#include "run/DamageTileBase.h"
#include "run/FTUESettings.h"
#include "run/LevelController.h"
#include "run/LevelLoader.h"
#include "run/NewWorldSettings.h"
#include "run/ObstacleController.h"
#include "run/ProgressController.h"
#include "run/RandomRunGenerator.h"
#include "run/RunController.h"
#include "run/ShortRunSettings.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "screens/BackgroundUI.h"
#include "screens/BelowJoystickHUDUI.h"
#include "screens/BossHealthBar.h"
#include "screens/ExperienceUICounter.h"
#include "screens/FadeUI.h"
#include "screens/FloorProgress.h"
#include "screens/GameOverUI.h"
#include "screens/HUDUI.h"
#include "screens/InGameUI.h"
#include "screens/LevelUpPopupUI.h"
#include "screens/MainMenuPlayer.h"
#include "screens/MainMenuUI.h"
#include "screens/PanelOverlayUI.h"
#include "screens/PauseMenuUI.h"
#include "screens/RevivePopupUI.h"
#include "screens/SplashScreenFade.h"
#include "screens/UIController.h"
#include "screens/UpgradeArrow.h"
#include "screens/UpgradeUIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectSpawner.h"
#include "screens/WorldTextController.h"
#include "services/ads/AdServicesSettings.h"
#include "services/ads/AdSettings.h"
#include "services/ads/FreeEnergyVideo.h"
#include "services/ads/IAdController.h"
#include "services/ads/IronSourceController.h"
#include "services/ads/WaitForAd.h"
#include "services/analytics/AnalyticsDestinations.h"
#include "services/analytics/AnalyticsOutbox.h"
#include "services/analytics/QV_Analytics.h"
#include "services/effects/EffectsController.h"
#include "services/effects/HapticController.h"
#include "services/offers/OfferSettings.h"
#include "services/rateus/RateUsController.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteSettingsHandler.h"
#include "services/sound/MusicController.h"
#include "services/startup/FirebaseCore.h"
#include "toolkit/DevLog.h"

namespace qv::app {

namespace {

// The camera's moves of a boss's death, as the art settings author them.
BossDeathCamera BossDeathMoves(const GameController& hub) {
  // Worked out afresh at each call, so a boss's death uses the art settings as they stand then.
  // Without art settings the moves are those of a value-initialised BossDeathCamera, and the
  // cinematic can still be asked for.
  return hub.artSettings ? BossDeathCamera(hub.artSettings->enemySettings->bossDeathAnimation) : BossDeathCamera{};
}

// World progress, the progress record and the run controller with its
// floor-list builder, in their hub slots; the hub saves their records.
void BuildRunControllers(platform::Scene& scene, GameController& hub,
                         RemoteSettingsHandler& remoteHandler) {
  // The controllers made here hang under the hub's own node, so they sit in one subtree of the
  // scene and share the hub's place in it.
  platform::Transform* hubNode = &hub.gameObject()->transform();
  auto* world = scene.CreateGameObject("WorldController", hubNode)->AddComponent<WorldController>();
  // The collection has to be in place before the handler below is set: the closure copies this
  // handle when it is made and does not go back to the controller for it.
  world->worldCollection.Reset(
      platform::Resources::Load<WorldCollection>(WorldCollection::kResourcePath));
  hub.worldController.Set(world);
  hub.callSaveData.emplace_back(world);
  // A payload that arrives with no collection loaded is passed over. The handler works on the same
  // collection the world controller holds, so worlds changed by the payload are the ones the runs
  // read.
  remoteHandler.SetHandler(
      RemoteController::WorldFieldName,
      [collection = world->worldCollection](RemoteData& data, RemoteController* remote) {
        if (collection) collection->HandleWorldSettingRemoteConfig(&data.worldRemoteConfig, remote);
      });
  // The handle to the game settings is copied out of the hub at this line, which is why
  // BuildMainScene fills hub.gameSettings before it calls this builder. A copy taken earlier would
  // stay empty and the payload would be dropped without a word.
  remoteHandler.SetHandler(RemoteController::ShortRunFieldName,
                           [settings = hub.gameSettings](RemoteData& data, RemoteController* remote) {
                             if (settings)
                               settings->shortRunSettings->HandleShortRunRemoteConfig(
                                   &data.shortRunRemoteConfig, remote);
                           });

  auto* progress =
      scene.CreateGameObject("ProgressController", hubNode)->AddComponent<ProgressController>();
  hub.progressController.Set(progress);
  hub.callSaveData.emplace_back(progress);

  // The generator sits on a child object of the run controller. Both still lack their key answers
  // at this point; BuildProgressionControllers gives them once the key controller exists.
  platform::GameObject* runObject = scene.CreateGameObject("RunController", hubNode);
  auto* run = runObject->AddComponent<RunController>();
  run->randomRunGenerator.Reset(
      scene.CreateGameObject("RandomRunGenerator", &runObject->transform())
          ->AddComponent<RandomRunGenerator>());
  hub.runController.Set(run);
  hub.callSaveData.emplace_back(run);
}

// The economy around the runs, in their hub slots; the hub saves their
// records. The keys answer the run generator's and world controller's
// questions, and each payload is applied onto its settings.
PlayerLevelController* BuildProgressionControllers(platform::Scene& scene, GameController& hub,
                                                   RemoteSettingsHandler& remoteHandler) {
  // Must run after BuildRunControllers, whose run and world controllers receive the key links
  // below, and before the builders for events, items and the player, which use the level or
  // upgrade controller made here.
  platform::Transform* hubNode = &hub.gameObject()->transform();
  auto make = [&](const char* name) { return scene.CreateGameObject(name, hubNode); };

  auto* milestones = make("MilestoneController")->AddComponent<MilestoneController>();
  hub.milestoneController.Set(milestones);
  hub.callSaveData.emplace_back(milestones);
  // Takes a hub slot but no entry in callSaveData, unlike the other controllers made in this
  // function. A controller that gains a record of its own needs that entry too.
  auto* rewards = make("RewardController")->AddComponent<RewardController>();
  hub.rewardController.Set(rewards);
  auto* keys = make("KeyController")->AddComponent<KeyController>();
  hub.KeyController.Set(keys);
  hub.callSaveData.emplace_back(keys);
  auto* streak = make("WinStreakController")->AddComponent<WinStreakController>();
  hub.winStreakController.Set(streak);
  hub.callSaveData.emplace_back(streak);
  auto* energy = make("EnergyController")->AddComponent<EnergyController>();
  hub.energyController.Set(energy);
  hub.callSaveData.emplace_back(energy);
  auto* wallets = make("CurrencyController")->AddComponent<CurrencyController>();
  hub.currencies.Set(wallets);
  hub.callSaveData.emplace_back(wallets);
  auto* upgrades = make("PermanentUpgradeController")->AddComponent<PermanentUpgradeController>();
  // Asked at the time of use and not copied now, so a first-time-user payload applied after the
  // build still counts. Without settings the answer is an empty list, meaning no first-time
  // upgrades.
  upgrades->firstTimePermanentUpgrades = [settings = hub.gameSettings] {
    return settings ? settings->FTUESettings->firstTimePermanentUpgrades
                    : std::vector<PermanentUpgradeType>{};
  };
  hub.permanentUpgradeController.Set(upgrades);
  hub.callSaveData.emplace_back(upgrades);
  // The player controller holds and initialises the level controller.
  auto* level = make("PlayerLevelController")->AddComponent<PlayerLevelController>();
  // This one gets a save entry but no hub slot. It goes back to the caller instead, which passes
  // it to the event builder for the level gate and to BuildPlayer, where the player controller
  // takes it.
  hub.callSaveData.emplace_back(level);

  // Both users get their own copy of the links: the run controller for itself and the generator
  // for the floor lists. An empty run slot skips the pair without a log, so the order of the
  // builders is what guarantees them.
  if (RunController* run = hub.runController.Get()) {
    run->keys = keys->Links();
    if (run->randomRunGenerator) run->randomRunGenerator->keys = keys->Links();
  }
  if (WorldController* world = hub.worldController.Get()) world->keys = keys->Links();

  // One local handle that the handlers below copy. They outlive this function, so they must hold
  // their own copy and not a reference to the hub's field.
  const platform::Ref<GameSettings> settings = hub.gameSettings;
  remoteHandler.SetHandler(RemoteController::EnergyFieldName,
                           [settings](RemoteData& data, RemoteController* remote) {
                             if (settings)
                               settings->energySettings->HandleEnergyRemoteConfig(&data.energyRemoteConfig, remote);
                           });
  remoteHandler.SetHandler(RemoteController::PermanentUpgradeFieldName,
                           [settings](RemoteData& data, RemoteController* remote) {
                             if (settings)
                               settings->permanentUpgradeSettings->HandlePermanentUpgradeRemoteConfig(
                                   &data.permanentUpgradeRemoteConfig, remote);
                           });
  remoteHandler.SetHandler(RemoteController::LevelRewardsFieldName,
                           [settings](RemoteData& data, RemoteController* remote) {
                             if (settings)
                               settings->levelingSettings->levelRewardSettings.HandleLevelingRewardsRemoteConfig(
                                   &data.levelingRewardsRemoteConfig, remote);
                           });
  const platform::Ref<WorldController> worldRef(hub.worldController.Get());
  // The number of worlds is asked when the payload is applied, so it matches the collection as it
  // stands then. With the world controller gone the count passed is 0.
  remoteHandler.SetHandler(RemoteController::WorldKeysFieldName,
                           [settings, worldRef](RemoteData& data, RemoteController* remote) {
                             if (settings)
                               settings->WorldKeySettings->HandleWorldKeyRemoteConfig(
                                   &data.worldKeysRemoteConfig, remote, worldRef ? worldRef->WorldCount() : 0);
                           });
  // Milestones are stored per world, so the payload has to be matched to the worlds by name. The
  // handler builds that match at each call, from the collection the world controller holds at that
  // moment, and stops when there is none.
  remoteHandler.SetHandler(RemoteController::MilestonesFieldName,
                           [worldRef](RemoteData& data, RemoteController* remote) {
                             WorldCollection* worlds = worldRef ? worldRef->worldCollection.get() : nullptr;
                             if (!worlds) return;
                             // The values point at the settings inside the collection's own
                             // worlds, so whatever is written through them lands in the live
                             // worlds. The map must not outlive this call: growing or replacing
                             // the worlds would leave its pointers dangling.
                             std::map<std::string, MilestoneSettings*> byName;
                             auto& local = data.milestonesRemoteConfig.data.milestoneSettings;
                             for (WorldSettings& w : worlds->worlds) {
                               // With two worlds of one name, emplace keeps the first and ignores
                               // the second, so the second world would get no entry in the map.
                               // World names therefore have to be unique.
                               byName.emplace(w.worldName, &w.milestoneSettings);
                               // A world the payload data does not list is added with its present
                               // milestones before the payload is handled. With worlds A, B and C
                               // and data for B alone, the list gains A and C with their own
                               // values while the entry for B is left as it was.
                               if (!data.milestonesRemoteConfig.data.GetCollectionConfigValue(w.worldName))
                                 local.push_back({w.worldName, w.milestoneSettings.milestoneSettings});
                             }
                             HandleMilestoneRemoteConfigs(&data.milestonesRemoteConfig, remote, byName);
                           });
  return level;
}

// The live events: the scheduler with the game's calendar, the mutator
// switch, the level gate and the run's start; the remote calendar replaces
// the built-in one.
void BuildEventControllers(platform::Scene& scene, GameController& hub, RemoteSettingsHandler& remoteHandler,
                           PlayerLevelController* level) {
  // Relies on the run controller and the analytics already being in their hub slots, and on the
  // level controller handed in. The two small controllers made here differ in role: the first is
  // kept in hub.eventController, the second holds the calendar and is the one saved.
  platform::Transform* hubNode = &hub.gameObject()->transform();
  auto* mutators = scene.CreateGameObject("EventController", hubNode)->AddComponent<EventController>();
  hub.eventController.Set(mutators);
  auto* events =
      scene.CreateGameObject("EventSettingsController", hubNode)->AddComponent<EventSettingsController>();
  ReadSettingsFile(*events, "settings/EventCalendar.json");
  // Has to follow the read directly above, which fills the component's fields from the file. Run
  // before it, this step would work on a calendar that has not been loaded.
  events->jsonData.AfterRead();
  hub.eventSettingsController.Set(events);
  hub.callSaveData.emplace_back(events);
  // The gate is set only when there is a level controller to ask. Once set it answers with the
  // level of the moment, and with 0 if that controller has since gone, so no level requirement
  // above 0 is met by accident.
  if (level)
    events->playerLevel = [levelRef = platform::Ref<PlayerLevelController>(level)] {
      return levelRef ? levelRef->CurrentLevel() : 0;
    };
  // Takes whatever the run slot holds now, so a run controller put in the slot later would not be
  // attached.
  events->AttachRun(hub.runController.Get());
  if (QV_Analytics* analytics = hub.analytics.Get())
    events->logEventParticipation = [analyticsRef = platform::Ref<QV_Analytics>(analytics)](int count) {
      if (analyticsRef) analyticsRef->LogEventParticipation(count);
    };
  remoteHandler.SetHandler(RemoteController::EventFieldName,
                           [eventsRef = platform::Ref<EventSettingsController>(events)](
                               RemoteData& data, RemoteController* remote) {
                             if (eventsRef) eventsRef->HandleEventsRemoteConfig(&data.eventRemoteConfig, remote);
                           });
}

// The item owner with its inventory (and pending loot), equipment,
// recycling and lootboxes; the hub saves their records. Equipment folds into
// the permanent upgrades (which the hero hears); the streak chest is rolled
// from the item tables; each payload is applied onto its settings.
void BuildItemControllers(platform::Scene& scene, GameController& hub, RemoteSettingsHandler& remoteHandler) {
  // The item controller is the one with a hub slot; its five parts are child objects it holds
  // itself. Code elsewhere reaches the inventory, equipment and the rest through it.
  platform::Transform* hubNode = &hub.gameObject()->transform();
  platform::GameObject* itemObject = scene.CreateGameObject("ItemController", hubNode);
  auto* items = itemObject->AddComponent<ItemController>();
  auto make = [&](const char* name) { return scene.CreateGameObject(name, &itemObject->transform()); };
  auto* inventory = make("InventoryController")->AddComponent<InventoryController>();
  auto* pending = make("PendingLoot")->AddComponent<PendingLoot>();
  auto* equipment = make("EquipmentController")->AddComponent<EquipmentController>();
  auto* recycle = make("RecycleController")->AddComponent<RecycleController>();
  auto* lootboxes = make("LootboxController")->AddComponent<LootboxController>();
  items->inventory.Reset(inventory);
  items->pendingLoot.Reset(pending);
  items->equipment.Reset(equipment);
  items->recycle.Reset(recycle);
  items->lootboxes.Reset(lootboxes);
  hub.itemController.Set(items);
  // The element type is spelled out because the five pointers have different classes, and a plain
  // braced list of them gives the loop no single type to deduce. A new saved part has to be added
  // both here and to the item controller's handles above.
  for (PersistedGameBehaviourBase* record :
       std::initializer_list<PersistedGameBehaviourBase*>{inventory, pending, equipment, recycle, lootboxes})
    hub.callSaveData.emplace_back(record);

  // The drops belong to the floors: under the level controller, made
  // ready right after its enemy registry.
  if (LevelController* floors = hub.levelController.Get()) {
    // Made here and not with the other floor controllers, so BuildLevelControllers must have run
    // first. Steps after this builder depend on the result: BindInRunScreens takes the banners
    // from it, and BuildMainScene connects its books to the analytics.
    auto* drops = scene.CreateGameObject("DropController", &floors->gameObject()->transform())
                      ->AddComponent<DropController>();
    floors->dropController.Reset(drops);
    const platform::Ref<DropController> dropsRef(drops);
    // A reference and not a copy: the assignments below must land in the level controller's own
    // links, or the floors would never see them.
    LevelLinks& links = floors->links;
    links.SetFrozenCurrencyFlag = [dropsRef](bool frozen) {
      if (dropsRef) dropsRef->currencyFrozen = frozen;
    };
    links.ClearFrozenCurrency = [dropsRef] {
      if (dropsRef) dropsRef->frozenCurrency.clear();
    };
    // The drop controller wants a Transform while the floor hands over a bare position, so a node
    // is made to stand for the key's place. It is parented first and positioned afterwards, which
    // puts it at the given world position whatever the parent's own placement is. With no level
    // parent it goes to the scene's root.
    links.SetFrozenCurrency = [dropsRef, floorsRef = platform::Ref<LevelController>(floors)](platform::Vector3 at) {
      if (!dropsRef || !floorsRef) return;
      // The piles wait on a node at the key, under the floor's objects.
      platform::GameObject* node = floorsRef->gameObject()->scene()->CreateGameObject(
          "KeyCoins", floorsRef->levelParent ? &floorsRef->levelParent->transform() : nullptr);
      node->transform().SetPosition(at);
      dropsRef->SetFrozenCurrency(&node->transform());
    };
    links.GetRemainingLootsOnFloor = [dropsRef] {
      if (dropsRef) dropsRef->GetRemainingLootsOnFloor();
    };
    links.GetRemainingHealthPack = [dropsRef](bool heal) {
      if (dropsRef) dropsRef->GetRemainingHealthPack(heal);
    };
    // Freezing is a call of the floors and unfreezing one of the run, which is why this link goes
    // to the run controller while its counterparts above go to the level's links.
    if (RunController* run = hub.runController.Get())
      run->links.UnfreezeCurrency = [dropsRef] {
        if (dropsRef) dropsRef->UnfreezeCurrency();
      };
    // The HUD's pickup banners.
    if (platform::GameObject* banners = platform::Resources::LoadTemplate("Items/LootNotifications")) {
      // The banners are instantiated before any HUD exists and are left with the drop controller
      // for now. BindInRunScreens later passes them to the HUD, or to the hub's restart list when
      // there is no HUD. A template without a LootNotificationStack leaves the drop controller
      // with no banners.
      platform::GameObject* hud = scene.Instantiate(*banners);
      if (auto* stack = hud->GetComponentInChildren<LootNotificationStack>()) {
        if (hub.artSettings) stack->settings = hub.artSettings->lootNotificationArtSettings;
        drops->lootNotifications.Reset(stack);
      }
    }
  }

  // Turns an opened box into a plain report: the box type by its enum name and one score for each
  // item. Empty item slots are skipped, so the list can be shorter than the box's loot.
  items->links.LootboxOpened = [analytics = platform::Ref<QV_Analytics>(hub.analytics.Get())](
                                   const LootboxDefinition& box) {
    if (!analytics) return;
    std::vector<int> scores;
    for (const ItemPtr& item : box.loot)
      if (item) scores.push_back(item->itemScore);
    analytics->LogLootboxOpened(std::string(platform::serial::EnumToName(box.type)), scores);
  };

  // The level controller has no hub slot of its own, hence the search through the scene. It finds
  // one because BuildProgressionControllers ran earlier; before that the Ref would be empty and
  // the links below would give their fallback values.
  const platform::Ref<PlayerLevelController> level(scene.FindObjectOfType<PlayerLevelController>(true));
  // Falls back to level 1 where the event gate falls back to 0, so items always have a first level
  // to work with. The cap in the next link falls back to 0.
  items->links.PlayerLevel = [level] { return level ? level->CurrentLevel() : 1; };
  items->links.HardLevelCap = [level] { return level ? level->CurrentHardLevelCap() : 0; };
  // An item's upgrade is drawn among the run upgrades of the worlds unlocked so far.
  items->links.UnlockedUpgrades = [hubRef = platform::Ref<GameController>(&hub)] {
    std::vector<UpgradeType> types;
    // The world controller is looked up at each call, so a world unlocked a moment ago already
    // adds its upgrades. With no controller the list comes back empty, and the caller must be
    // ready for that.
    if (WorldController* world = hubRef ? hubRef->worldController.Get() : nullptr)
      for (const auto& upgrade : world->GetUnlockedUpgrades()) types.push_back(upgrade->upgradeType);
    return types;
  };

  const platform::Ref<EquipmentController> equipmentRef(equipment);
  // The run reports and the score properties read the worn items.
  if (QV_Analytics* analytics = hub.analytics.Get()) {
    // These three links are read when a report is written, so they describe what is worn at that
    // time. With the equipment gone they give 0, 0 and an empty list, and the report still goes
    // out.
    analytics->links.totalItemScore = [equipmentRef] { return equipmentRef ? equipmentRef->GetTotalItemScore() : 0; };
    analytics->links.rarityItemScore = [equipmentRef](ItemRarity rarity) {
      return equipmentRef ? equipmentRef->GetRarityItemScore(rarity) : 0;
    };
    // Reports carry names and not enum numbers, so each upgrade type is turned into its enum name
    // here. An item upgrade that is worn twice appears as often as the equipment lists it.
    analytics->links.equippedItemUpgrades = [equipmentRef] {
      std::vector<std::string> kinds;
      if (equipmentRef)
        for (UpgradeType type : equipmentRef->GetEquipedItemUpgrades())
          kinds.emplace_back(platform::serial::EnumToName(type));
      return kinds;
    };
  }
  if (PermanentUpgradeController* upgrades = hub.permanentUpgradeController.Get()) {
    // Equipment feeds the permanent upgrades through this one question. With no equipment to ask,
    // a Flat stat answers 0 and any other type 1: the values that change nothing when a bonus is
    // added and when it is multiplied. Swapping them would wipe out a multiplied stat.
    upgrades->getEquipedItemStats = [equipmentRef](ItemStatCatagory category, ItemStatType type,
                                                   const EquipableItemData* item) {
      return equipmentRef ? equipmentRef->GetEquipedItemStats(category, type, item)
                          : (type == ItemStatType::Flat ? 0.0f : 1.0f);
    };
    const platform::Ref<PermanentUpgradeController> upgradesRef(upgrades);
    // The item that changed does not matter, since ForceUpdate goes over the stats as a whole. One
    // closure therefore serves both putting on and taking off.
    auto refresh = [upgradesRef](ItemPtr) {
      if (upgradesRef) upgradesRef->ForceUpdate();
    };
    // Without this pair of listeners a change of equipment would not by itself reach those who
    // hear the permanent upgrades, among them the hero. Both need the upgrade controller from
    // BuildProgressionControllers; with an empty slot neither is added.
    equipment->OnEquip.AddListener(upgrades, "EquipmentChanged", refresh);
    equipment->OnUnEquip.AddListener(upgrades, "EquipmentChanged", refresh);
  }
  const platform::Ref<GameSettings> settings = hub.gameSettings;
  remoteHandler.SetHandler(RemoteController::ItemsFieldName, [settings](RemoteData& data, RemoteController* remote) {
    if (settings) settings->itemSettings->HandleItemRemoteSettings(&data.itemsRemoteConfig, remote);
  });
  // Copied for the lootbox handler below, which needs the art settings beside the game settings to
  // check a payload against what can be drawn.
  const platform::Ref<ArtSettings> art = hub.artSettings;
  remoteHandler.SetHandler(RemoteController::LootboxFieldName,
                           [settings, art](RemoteData& data, RemoteController* remote) {
                             if (!settings) return;
                             // Collects the types of both drop table lists, the plain and the
                             // upgradeable, so that the handler knows the tables a box may name.
                             // The list is rebuilt for each payload and so includes any change an
                             // items payload made before it.
                             std::vector<ItemDroptableType> tables;
                             for (const auto& t : settings->itemSettings->itemDropSettings) tables.push_back(t.droptableType);
                             for (const auto& t : settings->itemSettings->upgradeableItemDropSettings)
                               tables.push_back(t.droptableType);
                             // The handler also learns how many art packs there are. Without art
                             // settings it gets -1, which keeps "unknown" apart from 0, an art
                             // list that is really empty. The cast turns the unsigned size into
                             // the signed type that makes this possible.
                             settings->lootboxSettings->HandleLootboxRemoteSettings(
                                 &data.lootboxRemoteConfig, remote, art ? static_cast<int>(art->lootboxSettings->artPacks.size()) : -1, tables);
                           });
  const platform::Ref<WorldController> worldRef(hub.worldController.Get());
  remoteHandler.SetHandler(RemoteController::WorldDropTableFieldName,
                           [worldRef](RemoteData& data, RemoteController* remote) {
                             if (WorldCollection* worlds = worldRef ? worldRef->worldCollection.get() : nullptr)
                               worlds->HandleDroptableRemoteConfigs(&data.worldDropTableRemoteConfig, remote);
                           });
}

// The level controller with its floor builder and obstacle registry; the
// floor's objects go under "Level" at the scene's root.
LevelController* BuildLevelControllers(platform::Scene& scene, GameController& hub) {
  // The level controller made here is both put in the hub slot and returned. The enemy, player and
  // health bar builders take it as a reference and so count on it being there.
  platform::Transform* hubNode = &hub.gameObject()->transform();
  platform::GameObject* levelObject = scene.CreateGameObject("LevelController", hubNode);
  auto* level = levelObject->AddComponent<LevelController>();
  // The component itself is the target of the read, so the file's values go straight into its
  // fields. The handles to the loader, the obstacle registry and the level parent are set after
  // this, by code.
  ReadSettingsFile(*level, "settings/Floors.json");
  auto* loader = scene.CreateGameObject("LevelLoader", &levelObject->transform())
                     ->AddComponent<LevelLoader>();
  ReadSettingsFile(*loader, "settings/LevelLoader.json");
  level->levelLoader.Reset(loader);
  level->obstacleController.Reset(
      scene.CreateGameObject("ObstacleController", &levelObject->transform())
          ->AddComponent<ObstacleController>());
  level->levelParent.Reset(scene.CreateGameObject("Level"));
  level->links.ShowUpgradeArrow = [level = platform::Ref<LevelController>(level)](
                                      platform::Vector3 gateway) {
    // The pickup is looked up at the time of the call because the level controller has no
    // upgradeArrow yet when this link is made. A missing pickup and one without an UpgradeArrow
    // component end in the same log line, and the run goes on without an offer.
    UpgradeArrow* pickup = level && level->upgradeArrow ? level->upgradeArrow->GetComponent<UpgradeArrow>() : nullptr;
    if (pickup)
      pickup->ShowUpgradeArrow(gateway);
    else
      DevLog::LogError(nullptr, "[Upgrades] The floors' upgrade pickup has no UpgradeArrow; no upgrade is offered.");
  };
  hub.levelController.Set(level);
  return level;
}

// The difficulty curves of the loaded world, the enemy constants the floors
// read, and the floor's enemy registry under the level controller, with the
// answers its enemies need and the floor's calls into it.
void BuildEnemyControllers(platform::Scene& scene, GameController& hub, LevelController& level) {
  // Takes the level as a reference and hooks answers and calls in both directions: EnemyLinks is
  // what enemies ask of the game, LevelLinks is what the floor asks of the registry. Most answers
  // look through the hub at call time, since the player, camera and screens are built later.
  auto* difficulty = scene.CreateGameObject("InternalUpgradeManager", &hub.gameObject()->transform())
                         ->AddComponent<InternalUpgradeManager>();
  hub.internalUpgradeManager.Set(difficulty);
  const platform::Ref<InternalUpgradeManager> difficultyRef(difficulty);
  // The floors' own damage shares the enemies' difficulty curve through this link, with the curve
  // fixed to EnemyDamage. The Difficulty link further down gives enemies the same lookup with the
  // curve left open. Both fall back to 1, which leaves a multiplied value unchanged.
  level.links.EnemyDamageAtLevel = [difficultyRef](int floorLevel) {
    return difficultyRef ? difficultyRef->MultiplierAt(InternalUpgradeID::EnemyDamage, floorLevel) : 1.0f;
  };
  // These two numbers are copied once, at build time, unlike the links around them that ask again
  // at every call. The game settings must therefore be in the hub before this builder runs.
  if (hub.gameSettings) {
    level.links.randomTreasureEnemySpawnChance =
        hub.gameSettings->enemySettings->randomTreasureEnemySpawnChance;
    level.links.treasureEnemySpawnDistanceFromGate =
        hub.gameSettings->enemySettings->treasureEnemySpawnDistanceFromGate;
  }

  auto* enemies = scene.CreateGameObject("EnemyController", &level.gameObject()->transform())
                      ->AddComponent<EnemyController>();
  level.enemyController.Reset(enemies);
  const platform::Ref<GameController> hubRef(&hub);
  const platform::Ref<LevelController> levelRef(&level);
  // A small shared lookup that the multipliers below copy into their closures. It returns null
  // while the hub or the world controller is missing, so each user tests the result before going
  // on.
  auto world = [hubRef]() -> WorldController* {
    return hubRef ? hubRef->worldController.Get() : nullptr;
  };
  EnemyLinks& e = enemies->links;
  // TutorialState: 1 is Completed.
  e.FirstRunCompleted = [hubRef] {
    return hubRef && hubRef->links.ftueTutorialState && hubRef->links.ftueTutorialState() == 1;
  };
  e.CurrentFloor = [levelRef] { return levelRef ? levelRef->currentLevel : 1; };
  e.WorldHealthMultiplier = [world] { return world() ? world()->GetWorldBasedHealthMultiplier() : 1.0f; };
  e.WorldDamageMultiplier = [world] { return world() ? world()->GetWorldBasedDamageMultiplier() : 1.0f; };
  // Two things can be absent here, the world controller and the settings of the current world.
  // Either way the multiplier is 1, so the coins keep their base amount.
  e.CoinMultiplier = [world] {
    WorldSettings* settings = world() ? world()->CurrentWorldSettings() : nullptr;
    return settings ? settings->coinMultiplier : 1.0f;
  };
  e.Difficulty = [difficultyRef](InternalUpgradeID id, int floorLevel) {
    return difficultyRef ? difficultyRef->MultiplierAt(id, floorLevel) : 1.0f;
  };
  // The player controller does not exist yet when this is set; BuildPlayer fills the slot later.
  // Asking anew each time also copes with the hero being made again for another run. The result
  // may be null between heroes, so enemies must test it.
  e.Hero = [hubRef]() -> PlayerInstance* {
    PlayerController* players = hubRef ? hubRef->playerController.Get() : nullptr;
    return players ? players->Player() : nullptr;
  };
  e.TutorialMode = [levelRef] { return levelRef && levelRef->IsTutorialMode(); };
  e.LevelParent = [levelRef]() -> platform::Transform* {
    return levelRef && levelRef->levelParent ? &levelRef->levelParent->transform() : nullptr;
  };
  // False when there is no camera at all, so an enemy that waits for the cinematic to end is not
  // held up in a scene without a camera rig.
  e.CameraInBossDeath = [hubRef] {
    CameraController* camera = hubRef ? hubRef->cameraController.Get() : nullptr;
    return camera && camera->CurrentCameraMode() == CameraMode::BossDeath;
  };
  e.BossDeathCamera = [hubRef](platform::Vector3 focus, platform::Vector3 offset) -> platform::Routine {
    CameraController* camera = hubRef ? hubRef->cameraController.Get() : nullptr;
    if (!camera) return [](float hold) -> platform::Routine { co_await platform::WaitRealtime(hold); }(
                      EnemyLinks::kBossDeathHold);
    return camera->BossDeathAnimationAt(focus, offset, BossDeathMoves(*hubRef));
  };
  e.BossDeathCamera = [hubRef](platform::Vector3 focus, platform::Vector3 offset) -> platform::Routine {
    CameraController* camera = hubRef ? hubRef->cameraController.Get() : nullptr;
    if (camera) return camera->BossDeathAnimationAt(focus, offset, BossDeathMoves(*hubRef));
    return [](float hold) -> platform::Routine { co_await platform::Wait(hold); }(EnemyLinks::kBossDeathHold);
  };
  // The boss's bar lies three steps away: the UI controller, its in-run screen, then the bar
  // behind a base type that has to be cast. The screens come last in the build, and if any step is
  // missing the added health is simply not shown.
  e.AddBossHealth = [hubRef](int amount) {
    UIController* ui = hubRef ? hubRef->uiController.Get() : nullptr;
    InGameUI* in = ui ? ui->inGameUI.get() : nullptr;
    if (auto* bar = in ? dynamic_cast<BossHealthBar*>(in->bossHealthBar.get()) : nullptr)
      bar->SetupAdditiveHealth(amount);
  };
  e.BlockLevelCompletion = [levelRef](bool block) {
    if (levelRef) levelRef->BlockLevelCompletion(block);
  };
  // The drop controller the level holds when asked (a floor may be built
  // before it is).
  e.DropExtraCurrency = [levelRef](const BigValue& amount, platform::Vector3 at) {
    DropController* drops = levelRef ? levelRef->dropController.get() : nullptr;
    if (drops) drops->SpawnExtraCurrency(amount, at);
    return drops != nullptr;
  };
  // Works like the currency drop above: the return value tells the enemy whether a drop controller
  // was there to take the request. It does not say whether a pack was in fact placed.
  e.DropHealthPack = [levelRef](platform::Vector3 at) {
    DropController* drops = levelRef ? levelRef->dropController.get() : nullptr;
    if (drops) drops->SpawnHealthPack(at);
    return drops != nullptr;
  };

  const platform::Ref<EnemyController> registry(enemies);
  // The floor knows its enemies as plain objects and the registry wants the component. A null
  // object and an object without an EnemyBase both come out as null, and that null is what the
  // registry's add and initialise calls then receive.
  auto asEnemy = [](platform::GameObject* go) -> EnemyBase* {
    return go ? go->GetComponent<EnemyBase>() : nullptr;
  };
  LevelLinks& links = level.links;
  links.ResetEnemies = [registry] {
    if (registry) registry->ResetEnemies();
  };
  links.SetupFloorEnemies = [registry] {
    if (registry) registry->SetupFloor();
  };
  // A floor with no registry counts as cleared, and the next link says it has no enemies, so the
  // two answers agree and nothing is left waiting for a fight that cannot happen.
  links.EnemiesCleared = [registry] { return !registry || registry->EnemiesCleared(); };
  links.HasEnemies = [registry] { return registry && !registry->activeEnemies.empty(); };
  links.AddAndInitializeEnemy = [registry, asEnemy](platform::GameObject* go) {
    if (registry) registry->AddAndInitializeEnemy(asEnemy(go));
  };
  // Adding and initialising are also offered as separate steps, here and in the next link, for a
  // caller that must have the enemy counted before it comes to life. The link before this one does
  // both at once.
  links.OnlyAddEnemy = [registry, asEnemy](platform::GameObject* go) {
    if (registry) registry->OnlyAddEnemy(asEnemy(go));
  };
  links.OnlyInitializeEnemy = [registry, asEnemy](platform::GameObject* go) {
    if (registry) registry->OnlyInitializeEnemy(asEnemy(go));
  };
  // The registry the level holds when asked, as the missiles always asked it.
  links.GetRandomEnemy = [levelRef]() -> platform::Component* {
    EnemyController* floor = levelRef ? levelRef->enemyController.get() : nullptr;
    return floor ? floor->GetRandomEnemy() : nullptr;
  };
  // Passes the registry's event on to an event of the same name in the level's links. Listeners
  // can then attach to the level without knowing the registry, and do not need it to exist when
  // they attach.
  enemies->OnAllEnemiesDied.AddListener(&level, "RelayAllEnemiesDied",
                                        [levelRef] {
                                          if (levelRef) levelRef->links.OnAllEnemiesDied.Invoke();
                                        });
}

// The enemies' and walls' bars on the in-game canvas, from three pools of
// the bar template.
void BuildEnemyHealthBars(platform::Scene& scene, GameController& hub, LevelController& level) {
  // The canvas is found by its name, and BuildPlayer is the one that creates it. Called before
  // BuildPlayer, this function would log the error and leave the enemies without bars.
  platform::GameObject* gameCanvas = scene.Find("GameCanvas");
  const platform::GameObject* barTemplate = platform::Resources::LoadTemplate("UI/HealthBar");
  if (!gameCanvas || !barTemplate || !barTemplate->GetComponent<HealthBar>()) {
    DevLog::LogError(nullptr, "[Enemies] No in-game canvas or bar template; enemies show no health bars");
    return;
  }
  // Anchors at the parent's two opposite corners and a size delta of zero stretch the holder over
  // the whole canvas. On a canvas of 1080 by 1920 the holder is 1080 by 1920 too, so positions
  // worked out for the canvas also hold for the bars inside.
  platform::GameObject* holder = scene.CreateGameObject("EnemyHealthBars", &gameCanvas->transform());
  auto* area = holder->AddComponent<platform::RectTransform>();
  area->SetAnchorMin({0, 0});
  area->SetAnchorMax({1, 1});
  area->SetSizeDelta({0, 0});
  auto* bars = holder->AddComponent<EnemyHealthBarController>();
  bars->enemyHealthBarCanvas.Reset(gameCanvas->GetComponent<platform::RectTransform>());
  auto pool = [&](const char* name) {
    auto* p = scene.CreateGameObject(name, &holder->transform())->AddComponent<EnemyHealthBarPool>();
    // The pool's handle wants a non-const component, while this function keeps the template as
    // const. LoadTemplate returns a non-const object, so taking the const away again is well
    // defined. The template is the model for the bars and is shared by the three pools.
    p->prefab.Reset(const_cast<platform::GameObject*>(barTemplate)->GetComponent<HealthBar>());
    return p;
  };
  bars->enemyHealthBarPool.Reset(pool("EnemyBars"));
  bars->enemyArmorBarPool.Reset(pool("ArmorBars"));
  bars->wallHealthBarPool.Reset(pool("WallBars"));
  hub.AddRestartListener(bars);

  // The links below outlive this function, so they hold a Ref and not the raw pointer.
  const platform::Ref<EnemyHealthBarController> barsRef(bars);
  // The registry was made by BuildEnemyControllers and gets its link to the bars only now, as the
  // canvas had to come first. The link may return null, which an enemy has to read as "no bar".
  if (EnemyController* enemies = level.enemyController.get())
    enemies->links.HealthBars = [barsRef] { return barsRef.get(); };
  LevelLinks& links = level.links;
  // A wall knows its bar only as a number. It takes one here, passes the number back with each
  // health change and returns it at the end. With no bar controller the number is -1, meaning no
  // bar was given.
  links.TakeHealthBar = [barsRef](platform::Transform* follow, float x, float y) {
    return barsRef ? barsRef->TakeWallBar(follow, 0, {x, y}) : -1;
  };
  // The number is looked up again on each change and a null result is skipped, so a report for a
  // bar that cannot be found does nothing.
  links.HealthBarChanged = [barsRef](int bar, int health, int maxHealth) {
    if (HealthBar* b = barsRef ? barsRef->WallBar(bar) : nullptr) b->OnHealthChanged(health, maxHealth, true);
  };
  links.ReturnHealthBar = [barsRef](int bar) {
    if (barsRef) barsRef->ReturnWallBar(bar);
  };
}

// The camera rig of the floors: focus point, rotation and position parents,
// the camera. From this far back the narrow field of view holds a whole
// floor's width (wall to wall) on a portrait screen, and its whole depth
// between the screen's bottom and the HUD.
void BuildFloorCamera(platform::Scene& scene, GameController& hub) {
  // Each object in the chain has one job: the focus travels over the floor, the rotation tilts,
  // the position sets the distance, and the camera sits at the end. Keeping them apart lets one be
  // moved without working the others out again.
  platform::GameObject* rig = scene.CreateGameObject("CameraRig");
  platform::GameObject* focus = scene.CreateGameObject("CameraFocus", &rig->transform());
  platform::GameObject* rotation = scene.CreateGameObject("CameraRotation", &focus->transform());
  rotation->transform().SetLocalEulerAngles({55, 0, 0});
  platform::GameObject* position = scene.CreateGameObject("CameraPosition", &rotation->transform());
  // Measured along the tilted axis, not the world's. With the tilt of 55 degrees, 56 units back
  // put the camera about 45.9 units above the focus (56 times the sine of 55) and about 32.1 units
  // behind it (56 times the cosine). Changing either number alone moves both.
  position->transform().SetLocalPosition({0, 0, -56});
  platform::GameObject* cameraObject = scene.CreateGameObject("MainCamera", &position->transform());
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<platform::Camera>();
  camera->fieldOfView = 40;
  camera->clearFlags = platform::CameraClearFlags::SolidColor;
  camera->backgroundColor = platform::Color(0.06f, 0.06f, 0.09f, 1);
  // Presses with no UI under them reach the floor's colliders.
  cameraObject->AddComponent<platform::PhysicsRaycaster>();
  // The controller sits on the rig's root and gets a handle to each link of the chain. They must
  // match the parenting above: swapping the rotation and position parents, for example, would have
  // the controller move the wrong node.
  auto* controller = rig->AddComponent<CameraController>();
  controller->controlledCameras.emplace_back(camera);
  controller->cameraFocusPoint.Reset(focus);
  controller->cameraRotationParent.Reset(rotation);
  controller->cameraPositionParent.Reset(position);
  controller->targetPositionOffset = {0, 0, 0.4f};
  controller->cameraShake.Reset(cameraObject->AddComponent<CameraShake>());
  // The glow around the floor during runs moves with the focus.
  if (const platform::GameObject* shine = platform::Resources::LoadTemplate("Run/BackgroundShine"))
    controller->backgroundShineObj.Reset(scene.Instantiate(*shine, &focus->transform()));
  else
    DevLog::LogError(nullptr, "[Camera] The template Run/BackgroundShine is missing; runs show no background shine.");
  // From here on the enemies' camera links and the HeroCreated link find a camera. The effects
  // builder reads this slot once, at build time, and so has to run later.
  hub.cameraController.Set(controller);
}

// The player controller with the stick, and the hero's answers to the
// floors and the run.
void BuildPlayer(platform::Scene& scene, GameController& hub, LevelController& level,
                 RemoteSettingsHandler& remoteHandler, PlayerLevelController* playerLevel) {
  // Needs the level controller's links, the permanent upgrades and the run controller to be in
  // place. It also creates the in-game canvas that BuildEnemyHealthBars looks for afterwards.
  platform::Transform* hubNode = &hub.gameObject()->transform();
  auto* controller =
      scene.CreateGameObject("PlayerController", hubNode)->AddComponent<PlayerController>();
  controller->playerLevelController.Set(playerLevel);
  // The in-game canvas under the screens: the hero's bar follows the hero on it.
  platform::GameObject* gameCanvas = scene.CreateGameObject("GameCanvas");
  // A negative order puts this canvas below those with a higher one, such as the services canvas
  // at 200, so menus and popups cover the bars and the stick. Its object name matters as well,
  // because the enemy bars find the canvas by it.
  gameCanvas->AddComponent<platform::Canvas>()->sortingOrder = -10;
  if (const platform::GameObject* barTemplate = platform::Resources::LoadTemplate("UI/PlayerHealthBar")) {
    platform::GameObject* barObject = scene.Instantiate(*barTemplate, &gameCanvas->transform());
    // The bar is optional. Without it the hero plays on, and the health numbers of
    // BindInRunScreens appear at the hero instead of at the bar.
    if (auto* bar = barObject->GetComponent<PlayerHealthBar>()) {
      controller->playerHealthBar.Reset(bar);
      hub.AddRestartListener(bar);
    }
  }
  // The hero's template is named by the art settings, so without them the controller is left with
  // no prefab. Only the template is set here; the hero itself is made when a floor calls
  // CreatePlayer.
  if (hub.artSettings)
    controller->prefab.Reset(platform::Resources::LoadTemplate(hub.artSettings->PlayerSettings.prefab));
  // The stick's base and knob are drawn on the in-game canvas.
  JoyStick* stick = nullptr;
  if (const platform::GameObject* stickTemplate = platform::Resources::LoadTemplate("UI/JoyStick"))
    stick = scene.Instantiate(*stickTemplate, &gameCanvas->transform())->GetComponent<JoyStick>();
  // Covers a missing template as well as one without a JoyStick component. The stand-alone stick
  // sits under the hub instead of the canvas and has no picture, but it keeps the pointer valid
  // for the lines below, which use the controller's joystick without a test.
  if (!stick) {
    DevLog::LogError(nullptr, "[Player] The stick template UI/JoyStick is missing; the stick works undrawn.");
    stick = scene.CreateGameObject("JoyStick", hubNode)->AddComponent<JoyStick>();
  }
  controller->joystick.Reset(stick);
  // The stick's direction marker on the floor under the hero.
  if (const platform::GameObject* dotTemplate = platform::Resources::LoadTemplate("Player/PlayerDot"))
    if (auto* dot = scene.Instantiate(*dotTemplate)->GetComponent<PlayerDotWorldUI>()) hub.AddRestartListener(dot);
  // Filling this slot is what brings the enemies' Hero link to life, as that link was set earlier
  // and looks here on each call.
  hub.playerController.Set(controller);
  hub.callSaveData.emplace_back(controller);
  // The stick keeps a record of its own, so it is saved beside the player controller. This is why
  // it must exist before this line, drawn or not.
  hub.callSaveData.emplace_back(controller->joystick.get());
  // Each new hero hears every permanent stat once.
  controller->links.ForcePermanentUpgrades =
      [upgrades = platform::Ref<PermanentUpgradeController>(hub.permanentUpgradeController.Get())] {
        if (upgrades) upgrades->ForceUpdate();
      };

  const platform::Ref<PlayerController> players(controller);
  const platform::Ref<GameController> hubRef(&hub);
  // Runs for each hero that is made, not just the first. The camera is told whom to follow and its
  // focus is then set to the hero's own position, so a new hero starts in view instead of wherever
  // the last one was left.
  controller->links.HeroCreated = [hubRef](PlayerInstance& hero) {
    CameraController* camera = hubRef ? hubRef->cameraController.Get() : nullptr;
    if (!camera) return;
    camera->SetFollowTarget(hero.gameObject());
    camera->SetFocusPosition(hero.transform()->position());
  };
  // The revive's shock wave pushes each enemy in range as the enemy itself
  // takes a push (a classic enemy turns dynamic for it).
  controller->links.RevivePushBack = [](EnemyTarget& enemy, platform::Vector3 push) {
    enemy.RevivePushBack(push);
  };
  // Goes through the player controller every time instead of keeping a hero, because CreatePlayer
  // can replace the hero while these links live on. The result is null when there is none.
  auto hero = [players]() -> PlayerInstance* { return players ? players->Player() : nullptr; };
  LevelLinks& links = level.links;
  links.CreatePlayer = [players](platform::Vector3 at) {
    if (players) players->CreatePlayer(at);
  };
  // An empty optional means there is no hero. A zero vector could not say that, since it is also a
  // valid place on the floor.
  links.HeroPosition = [hero]() -> std::optional<platform::Vector3> {
    if (PlayerInstance* p = hero()) return p->transform()->position();
    return std::nullopt;
  };
  links.HeroIsAlive = [hero] { return hero() && hero()->isAlive; };
  // The floors see colliders and must find out whether one belongs to the hero. The PlayerCollider
  // component marks such an object and leads to its hero; any other collider gives null. The
  // result is passed back unopened to the damage links below, which cast it to the real type.
  links.HeroOfCollider = [](platform::Collider& other) -> HeroRef {
    auto* hit = other.gameObject()->GetComponent<PlayerCollider>();
    return hit && hit->player ? hit->player.get() : nullptr;
  };
  // Both casts are checked at run time. A reference that is no PlayerInstance ends the call, while
  // a source that is no DamageTileBase is passed on as null, so the hero can be hurt without a
  // tile behind it.
  links.DoDamage = [](HeroRef heroRef, platform::Component* source, platform::Vector3 at, int damage) {
    if (auto* p = dynamic_cast<PlayerInstance*>(heroRef))
      p->DoDamage(dynamic_cast<DamageTileBase*>(source), at, damage);
  };
  // An explosion's source may be gone by the time it hits, so its object is fetched only when the
  // source is there. The same object fills both object arguments of the hit.
  links.ReceiveExplosionHit = [](HeroRef heroRef, platform::Component* source, int damage) {
    if (auto* p = dynamic_cast<PlayerInstance*>(heroRef))
      p->ReceiveHitOther(source ? source->gameObject() : nullptr,
                         source ? source->gameObject() : nullptr, Damage(damage, false, true, false));
  };
  // Read through the settings at each call, so a player payload applied after the build takes
  // effect at once. Without settings this is false, and the range in the next link falls back to
  // 10.
  links.HeroHaveRange = [hubRef] { return hubRef && hubRef->gameSettings &&
                                          hubRef->gameSettings->playerSettings->haveRange; };
  links.HeroRange = [hubRef] {
    return hubRef && hubRef->gameSettings ? hubRef->gameSettings->playerSettings->playerRange : 10.0f;
  };
  // The run controller was built long before the hero's side, so its hero links are completed
  // here. With no hero SetPlayerMove does nothing, the celebration gives 0 and the hero counts as
  // not alive.
  if (RunController* run = hub.runController.Get()) {
    run->links.SetPlayerMove = [hero](bool move) {
      if (PlayerInstance* p = hero()) p->SetMove(move);
    };
    run->links.PlayerCelebrate = [hero] { return hero() ? hero()->Celebrate() : 0.0f; };
    run->links.PlayerIsAlive = [hero] { return hero() && hero()->isAlive; };
  }

  const platform::Ref<GameSettings> settings = hub.gameSettings;
  // The player, joystick and stop-to-shoot payloads each have their own field and their own part
  // of the settings, so one can arrive without the others. The closures share the same settings
  // handle and skip the payload when it is empty.
  remoteHandler.SetHandler(RemoteController::PlayerFieldName,
                           [settings](RemoteData& data, RemoteController* remote) {
                             if (settings)
                               settings->playerSettings->HandlePlayerRemoteConfig(
                                   &data.playerRemoteConfig, remote);
                           });
  remoteHandler.SetHandler(RemoteController::JoystickFieldName,
                           [settings](RemoteData& data, RemoteController* remote) {
                             if (settings)
                               settings->joystickSettings->HandleJoystickSettings(
                                   &data.joystickRemoteConfig, remote);
                           });
  remoteHandler.SetHandler(RemoteController::StopToShootFieldName,
                           [settings](RemoteData& data, RemoteController* remote) {
                             if (settings)
                               settings->stopToShootSettings->HandleStopToShootRemoteConfig(
                                   &data.stopToShootRemoteConfig, remote);
                           });
}

// The sound table, the music, the effect switches and the haptics; the
// run's pause holds the table's categories and the floors' gateways pulse.
void BuildEffectControllers(platform::Scene& scene, GameController& hub,
                            platform::GameObject& settings) {
  // Lives on the Settings object beside the game and art settings, not under the hub's
  // controllers, and is read from its file before the hub learns of it.
  auto* sounds = settings.AddComponent<SoundSettings>();
  ReadSettingsFile(*sounds, "settings/SoundSettings.json");
  hub.soundSettings = sounds;
  platform::Transform* hubNode = &hub.gameObject()->transform();
  hub.musicController.Set(
      scene.CreateGameObject("MusicController", hubNode)->AddComponent<MusicController>());
  auto* haptics =
      scene.CreateGameObject("HapticController", hubNode)->AddComponent<HapticController>();
  hub.hapticController.Set(haptics);
  auto* effects =
      scene.CreateGameObject("EffectsController", hubNode)->AddComponent<EffectsController>();
  hub.effectsController.Set(effects);
  hub.callSaveData.emplace_back(effects);

  const platform::Ref<SoundSettings> soundsRef(sounds);
  if (RunController* run = hub.runController.Get()) {
    // The categories are asked for at the moment of the pause. With no sound table the list is
    // empty and nothing is held; the key's sound in the next link falls back to NOSOUND in the
    // same way.
    run->links.MuteCategoriesOnPause = [soundsRef] {
      return soundsRef ? soundsRef->muteCategoriesOnPause : std::vector<std::string>{};
    };
    run->links.WorldKeyGrabbedSound = [soundsRef] {
      return soundsRef ? soundsRef->SFX.worldKeyGrabbed : std::string(SoundSettings::NOSOUND);
    };
  }
  // The camera is taken from its slot when this link is made, not when it is called. The floor
  // camera therefore has to be built first, or the player's shake setting would never reach it.
  effects->SetShakeAllowed = [camera = platform::Ref<CameraController>(hub.cameraController.Get())](
                                 bool allowed) {
    if (camera) camera->SetShakeAllowed(allowed);
  };
  // The level speaks of haptics by name and knows nothing of the controller's types. The name is
  // turned into the controller's own value here, at each call.
  if (LevelController* level = hub.levelController.Get())
    level->links.Vibrate = [hapticsRef = platform::Ref<HapticController>(haptics)](
                               const std::string& name) {
      if (hapticsRef) hapticsRef->Vibrate(hapticsRef->HapticNamed(name));
    };
}

// One template under `parent`; none (logged) when the template is missing.
template <class T>
T* InstantiateScreen(platform::Scene& scene, const std::string& path, platform::Transform* parent) {
  // One check at the end covers three cases: no template, no copy made, or a copy without the
  // wanted component. The caller gets null in each and one log line names the path, so callers put
  // the result in a handle and test that.
  platform::GameObject* prefab = platform::Resources::LoadTemplate(path);
  platform::GameObject* made = prefab ? scene.Instantiate(*prefab, parent) : nullptr;
  T* component = made ? made->GetComponent<T>() : nullptr;
  if (!component)
    DevLog::LogError(nullptr, "[Ads] The screen template \"{0}\" is missing or lacks its component",
                     path);
  return component;
}

// The ad controller over the local ad network, with its waiting overlay and
// the network's video panel on the services' canvas (above every screen),
// the rate-us request with its dialog, and the energy popup's video.
void BuildAdServices(platform::Scene& scene, GameController& hub,
                     RemoteSettingsHandler& remoteHandler) {
  // Must run before BuildScreens, which searches the scene for the ad controller and reads the
  // rate-us slot filled here.
  AdServicesSettings settings;
  ReadSettingsFile(settings, "settings/AdServices.json");
  // The network agent is one shared object, so it gets its settings before the ad controller that
  // works over it is made.
  LocalAdNetwork::Agent().settings = settings.network;

  platform::GameObject* canvasObject = scene.CreateGameObject("ServicesCanvas");
  canvasObject->AddComponent<platform::Canvas>()->sortingOrder = 200;
  // The main scene's one event system; every screen shares it.
  if (!platform::EventSystem::current())
    scene.CreateGameObject("EventSystem")->AddComponent<platform::EventSystem>();
  platform::Transform* screens = &canvasObject->transform();

  platform::Transform* hubNode = &hub.gameObject()->transform();
  auto* ads = scene.CreateGameObject("AdController", hubNode)->AddComponent<IronSourceController>();
  ads->uses = settings.uses;
  ads->IronSource_Android = settings.IronSource_Android;
  ads->waitForAd.Reset(InstantiateScreen<WaitForAd>(scene, settings.waitForAdScreen, screens));
  // The overlay stays hidden until a video is waited for. BuildScreens registers it later so that
  // it can be opened by name.
  if (ads->waitForAd) ads->waitForAd->gameObject()->SetActive(false);
  // The result is not kept, as no code here needs the panel again. It lives in the scene under the
  // services canvas, and a missing template is logged by the helper.
  InstantiateScreen<LocalAdVideoPanel>(scene, settings.videoPanel, screens);
  hub.AddRestartListener(ads);
  hub.callSaveData.emplace_back(ads);

  // Needs the energy controller from BuildProgressionControllers. With that slot empty the link is
  // not set and the popup's video has nothing to start it.
  if (EnergyController* energy = hub.energyController.Get()) energy->showEnergyAd = FreeEnergyVideo(ads);
  remoteHandler.SetHandler(RemoteController::RVFieldName,
                           [settingsRef = hub.gameSettings](RemoteData& data, RemoteController* remote) {
                             if (settingsRef)
                               settingsRef->adGameSettings->HandleAdRemoteSettings(&data.rvRemoteConfig,
                                                                                  remote);
                           });

  auto* rateUs = scene.CreateGameObject("RateUsController", hubNode)->AddComponent<RateUsController>();
  rateUs->storeDetailsPage = settings.storeDetailsPage;
  rateUs->rateUsUI.Reset(InstantiateScreen<UIRateUs>(scene, settings.rateUsDialog, screens));
  // The dialog is optional: without it the controller still takes its hub slot and is saved, and
  // BuildScreens hands the UI an empty handle.
  if (rateUs->rateUsUI) rateUs->rateUsUI->Initialize(&hub);
  hub.rateUsController.Set(rateUs);
  hub.callSaveData.emplace_back(rateUs);
}

// The pause menu opens from the HUD and when the game goes to the
// background mid-run, and lists the upgrades the run gains and loses.
void WireRunEndScreens(GameController& hub, UIController& ui) {
  InGameUI* inGame = ui.inGameUI.get();
  // The run, player and upgrade links of this function are about parts of the in-run screen, so
  // without that screen none of them is set.
  if (!inGame) return;
  // The screen holds its parts by base types, hence the casts. A part of another type comes out as
  // null, and the links below then answer false, as if that part were never open.
  auto* revive = dynamic_cast<RevivePopupUI*>(inGame->revivePopup.get());
  auto* results = dynamic_cast<GameOverUIController*>(inGame->gameOverUIController.get());
  if (RunController* run = hub.runController.Get()) {
    const platform::Ref<RevivePopupUI> reviveRef(revive);
    const platform::Ref<GameOverUIController> resultsRef(results);
    // These three tell the run which of its screens is up at the moment. They ask on every call,
    // so the run needs no open and close messages to keep in step.
    run->links.RevivePopupActive = [reviveRef] { return reviveRef && reviveRef->isOpen; };
    run->links.GameOverScreenActive = [resultsRef] { return resultsRef && resultsRef->IsShown(); };
    const platform::Ref<UpgradeUIController> choice(
        dynamic_cast<UpgradeUIController*>(inGame->upgradeUIController.get()));
    run->links.UpgradeChoiceActive = [choice] { return choice && choice->IsOpen(); };
  }
  // The delay is the sum of two animations. If the success part took 0.6 seconds and the hide 0.3,
  // the hero would rise after 0.9 seconds. It is worked out once here, so the popup's durations
  // must be final by now.
  if (revive) {
    // The hero stands up once the popup's success and hide are over.
    if (PlayerController* players = hub.playerController.Get())
      players->reviveDelay = revive->tweenReviveDuration + revive->tweenHideDuration;
    revive->trackAdOffered = [] {
      if (IAdController* ads = IAdController::Instance) ads->TrackAdOffered(AdType::Incentivized, AdPlacement::RevivePlayer);
    };
  }
  // The results screen counts experience from the same level controller the player holds. Clearing
  // the handle with null is allowed here, and the counter is still put on the restart list.
  if (ExperienceUICounter* xp = results ? results->experienceCounter.get() : nullptr) {
    xp->controller.Reset(hub.playerController ? hub.playerController->playerLevelController.Get() : nullptr);
    hub.AddRestartListener(xp);
  }
  auto* pause = dynamic_cast<PauseMenuUIController*>(inGame->pauseMenu.get());
  // Everything below belongs to the pause menu, so a screen without one ends here. The links set
  // above stay in force.
  if (!pause) return;
  const platform::Ref<PauseMenuUIController> pauseRef(pause);
  if (RunController* run = hub.runController.Get())
    run->links.OpenPauseMenu = [pauseRef] {
      if (pauseRef) pauseRef->Open();
    };
  if (UpgradeController* upgrades = hub.upgradeController.Get()) {
    // Adding passes the whole setting, as the menu has to show it. Removing passes just the
    // upgrade type, so the menu finds its entry by type.
    upgrades->links.AddCurrentUpgrade = [pauseRef](const UpgradeSetting& setting) {
      if (pauseRef) pauseRef->AddCurrentUpgrade(setting);
    };
    upgrades->links.RemoveCurrentUpgrade = [pauseRef](const UpgradeSetting& setting) {
      if (pauseRef) pauseRef->RemoveUpgrade(setting.upgradeType);
    };
  }
}

// What the floors, enemies and hero show on the in-run screen: damage and
// heal numbers, "Blocked!", the hit flash, the pause block of the boss-death
// cinematic and the pickup banners (made by the HUD). Without a HUD the
// banners are made at the hub's start.
void BindInRunScreens(GameController& hub, LevelController& level, InGameUI& inGame) {
  // Closures below copy these handles. One that is empty, because the part is absent or of another
  // type, makes the links that use it do nothing, so a screen may come without a HUD or without
  // world texts.
  const platform::Ref<HUDUI> hud(dynamic_cast<HUDUI*>(inGame.hud.get()));
  const platform::Ref<WorldTextController> texts(dynamic_cast<WorldTextController*>(inGame.worldTextController.get()));
  const platform::Ref<ArtSettings> art = hub.artSettings;
  // Returns a copy of the colours as they are at the call, or default ones without art settings.
  // Callers can use the result directly, with no test.
  auto colours = [art] { return art ? art->colorSettings.textPopupColors : TextPopupArtSettings{}; };
  if (DropController* drops = level.dropController.get(); drops && drops->lootNotifications) {
    if (hud)
      hud->lootNotifications.Reset(drops->lootNotifications.get());
    else
      hub.AddRestartListener(drops->lootNotifications.get());
  }
  if (EnemyController* enemies = level.enemyController.get()) {
    // Chooses the kind of popup first, then its place. The popup getters may give none, and the
    // number is then not shown. Critical hits differ in both the popup and the colour.
    enemies->links.ShowDamageText = [texts, colours](const std::string& text, bool critical,
                                                     platform::RectTransform* bar, platform::Transform* at) {
      if (!texts) return;
      WorldTextPopup* popup = critical ? texts->GetCriticalTextPopup() : texts->GetBasicTextPopup();
      if (!popup) return;
      const platform::Color colour = critical ? colours().criticalDamage : colours().enemyDamage;
      // A bar takes precedence over the world position: when the enemy has one, the number is tied
      // to the bar, and otherwise it starts from the transform.
      if (bar)
        popup->SetTextHealthbar(text, texts.get(), bar, colour);
      else
        popup->SetText(text, texts.get(), at, colour);
    };
    // The twin of the link above for callers that bring their own colour. It needs a bar, as there
    // is no world position to fall back on, and it reports whether a popup was shown so that the
    // caller can act on a refusal.
    enemies->links.ShowColouredDamageText = [texts](const std::string& text, bool critical,
                                                    platform::RectTransform* bar, platform::Color colour) {
      WorldTextPopup* popup = !texts ? nullptr : critical ? texts->GetCriticalTextPopup() : texts->GetBasicTextPopup();
      if (!popup) return false;
      popup->SetTextHealthbar(text, texts.get(), bar, colour);
      return true;
    };
    // Takes one flag and turns it into the HUD's two separate calls. Each block has to be followed
    // by an unblock, or the pause button stays off after the cinematic.
    enemies->links.BlockPauseMenu = [hud](bool block) {
      if (!hud) return;
      if (block)
        hud->BlockPauseMenu();
      else
        hud->UnblockPauseMenu();
    };
  }
  if (auto* choice = dynamic_cast<UpgradeUIController*>(inGame.upgradeUIController.get()))
    choice->setHudUpgrade = [hud](const UpgradeSetting& upgrade) {
      if (hud) hud->SetUpgrade(upgrade);
    };
  level.links.ShowWorldText = [texts](const std::string& text, platform::Color colour, platform::Transform* at) {
    if (WorldTextPopup* popup = texts ? texts->GetBasicTextPopup() : nullptr)
      popup->SetText(text, texts.get(), at, colour);
  };
  PlayerController* players = hub.playerController.Get();
  // The links below belong to the hero's side. The enemies' and floors' links above are already
  // set by now and work without a player controller.
  if (!players) return;
  const platform::Ref<PlayerController> playersRef(players);
  const platform::Ref<BelowJoystickHUDUI> dot(dynamic_cast<BelowJoystickHUDUI*>(inGame.belowHUD.get()));
  // The position is set before the size, and both come with each call, so the marker never shows a
  // new place with an old size. HideDirectionDot is its counterpart.
  players->links.ShowDirectionDot = [dot](platform::Vector3 at, float size) {
    if (!dot) return;
    dot->SetDotPosition(at);
    dot->AdjustDotSize(size);
  };
  players->links.HideDirectionDot = [dot] {
    if (dot) dot->TurnOffDotIndicator();
  };
  players->links.PlayerHit = [hud](PlayerInstance&) {
    if (hud) hud->OnPlayerHit();
  };
  // Prefers the hero's bar, but only if it also has a rect to tie the text to. Otherwise the
  // number starts from the hero's own transform, as it does when the bar's template was missing.
  players->links.ShowHealthText = [texts, playersRef](PlayerInstance& hero, const std::string& text,
                                                      platform::Color colour) {
    WorldTextPopup* popup = texts ? texts->GetBasicTextPopup() : nullptr;
    if (!popup) return;
    PlayerHealthBar* bar = playersRef ? playersRef->playerHealthBar.get() : nullptr;
    if (bar && bar->rect)
      popup->SetTextHealthbar(text, texts.get(), bar->rect.get(), colour);
    else
      popup->SetText(text, texts.get(), hero.transform(), colour);
  };
  // The text and its colour both come from the art settings. Without them they are the defaults of
  // TextPopupArtSettings.
  players->links.ShowBlocked = [texts, colours](PlayerInstance& hero) {
    if (WorldTextPopup* popup = texts ? texts->GetBasicTextPopup() : nullptr)
      popup->SetText(colours().playerBlockedText, texts.get(), hero.transform(), colours().playerBlockedColor);
  };
}

// The run's stick steers and shows only while the in-run screen is up, so
// a drag on the menus or the map never draws it.
void BindStickToInRunScreen(GameController& hub, InGameUI& inGame) {
  PlayerController* players = hub.playerController.Get();
  JoyStick* stick = players ? players->joystick.get() : nullptr;
  if (!stick) return;
  // The listeners below stay with the screen, so they hold a Ref to the stick's object and test
  // it, in case the stick goes first.
  const platform::Ref<platform::GameObject> stickObject(stick->gameObject());
  const auto show = [stickObject](bool on) {
    if (stickObject) stickObject->SetActive(on);
  };
  inGame.OnOpen.AddListener([show] { show(true); });
  inGame.OnClose.AddListener([show] { show(false); });
  // The events tell of later changes only, so the present state is applied once by hand. Without
  // this line the stick would stay visible from the build until the screen first closed.
  show(inGame.gameObject()->activeInHierarchy());
}

// The screens: the UI root from its template (the main menu, the shared
// popups and the fade), the world map's spawner and the background behind
// it. The fade carries the floors' hand-overs; the run asks the screens
// whether a fade or the in-run screen is up.
void BuildScreens(platform::Scene& scene, GameController& hub, LevelController& level) {
  // BuildAdServices runs earlier and normally has made the event system already. The test keeps
  // this from adding a second one, while the screens still work if this function runs alone.
  if (!platform::EventSystem::current())
    scene.CreateGameObject("EventSystem")->AddComponent<platform::EventSystem>();
  platform::GameObject* background = platform::Resources::LoadTemplate("WorldMap/Background");
  // The background is made before the UI root is looked for, so the map's backdrop is there even
  // if the menus are not.
  if (background) {
    platform::GameObject* copy = scene.Instantiate(*background);
    copy->SetName("MapBackground");
    hub.backgroundUiController = copy->GetComponent<BackgroundUI>();
  }
  platform::GameObject* uiTemplate = platform::Resources::LoadTemplate("Screens/UIRoot");
  // Leaving here skips the rest of the function: no UI slot, no fade links and no run-end screens.
  // Links that look for the UI at call time then find an empty slot and do nothing.
  if (!uiTemplate) {
    DevLog::LogError(nullptr, "[UI] No template Screens/UIRoot; the game shows no menus");
    return;
  }
  platform::GameObject* uiObject = scene.Instantiate(*uiTemplate);
  uiObject->SetName("UIRoot");
  auto* ui = uiObject->GetComponent<UIController>();
  if (!ui) {
    DevLog::LogError(nullptr, "[UI] Screens/UIRoot holds no UIController; the game shows no menus");
    return;
  }
  // With this slot filled, the links made earlier that look for the UI through the hub, such as
  // the boss's added health, start to find it.
  hub.uiController.Set(ui);
  hub.links.fadeOutSplashScreen = [] { SplashScreenFade::FadeOutScreen(); };
  // The spawner takes the place of the map in the UI controller and holds the template, not the
  // map itself. The live map is its activeWorldSelect, which can be null.
  auto* spawner = scene.CreateGameObject("WorldSelectSpawner")->AddComponent<WorldSelectSpawner>();
  spawner->worldSelectPrefab.Reset(platform::Resources::LoadTemplate("WorldMap/WorldSelect"));
  ui->worldSelect.Reset(spawner);
  if (WinStreakController* streak = hub.winStreakController.Get())
    streak->LootboxOpeningPrefab.Reset(platform::Resources::LoadTemplate("Screens/WinStreakLootboxOpening"));
  if (MainMenuUI* menu = ui->mainMenuUI.get()) {
    // The upgrades tab's hero wears the equipment; the main menu initialises it.
    if (const platform::GameObject* heroTemplate = platform::Resources::LoadTemplate("Player/MenuHero"))
      if (auto* hero = scene.Instantiate(*heroTemplate)->GetComponent<MainMenuPlayer>()) {
        menu->mainMenuPlayer.Reset(hero);
        // Ties the hero to the inventory screen's object when the menu has one. The hero is handed
        // to the menu either way.
        if (menu->inventoryUI) hero->shownWith.Reset(menu->inventoryUI->gameObject());
      }
    if (ExperienceUICounter* xp = menu->experienceCounter.get()) {
      xp->controller.Reset(scene.FindObjectOfType<PlayerLevelController>(true));
      // The level controller comes to life among the additional initialisers,
      // after the screens; the badge reads it again once it has.
      hub.AddRestartListener(xp);
      // A level counted up on the badge is announced; the badge waits for it.
      if (auto* popup = dynamic_cast<LevelUpPopupUI*>(ui->levelUpPopup.get())) {
        // The badge and the popup do not know each other; these two links join them. One opens the
        // popup with the level reached and the other lets the badge see when the popup has gone
        // again. Both must be set together, or the badge could open popups without waiting.
        const platform::Ref<LevelUpPopupUI> popupRef(popup);
        xp->openLevelUpPopup = [popupRef](int level) {
          if (popupRef) popupRef->Show(level);
        };
        xp->levelUpPopupOpen = [popupRef] { return popupRef && popupRef->IsShown(); };
      }
    }
  }

  // The floor row of the in-run screen listens to the run from the hub's
  // start, like the other additional initialisers; the HUD initialises the
  // floor banner.
  if (InGameUI* inGame = ui->inGameUI.get()) {
    if (auto* bar = inGame->gameObject()->GetComponentInChildren<FloorProgressBar>(true))
      hub.AddRestartListener(bar);
    // Called once the enemy, drop and player controllers exist, because it reads them from the
    // level and the hub directly and sets their links on the spot.
    BindInRunScreens(hub, level, *inGame);
    BindStickToInRunScreen(hub, *inGame);
  }

  // The live events' button and popup follow the scheduler, and each menu
  // opening replays what fell due during a run.
  if (MainMenuUI* menu = ui->mainMenuUI.get()) {
    // The scheduler comes from BuildEventControllers. The listener holds a Ref, since the menu's
    // event may outlast the scheduler.
    if (EventSettingsController* events = hub.eventSettingsController.Get()) {
      menu->OnOpen.AddListener([eventsRef = platform::Ref<EventSettingsController>(events)] {
        if (eventsRef) eventsRef->HandleMenuOpen();
      });
    }
    // The popup keeps a record, so it joins the hub's save list here, the first point at which it
    // exists.
    if (auto* popup = menu->gameObject()->GetComponentInChildren<EventPopupUI>(true))
      hub.callSaveData.emplace_back(popup);
  }

  const platform::Ref<FadeUI> fade = ui->fadeUI;
  level.links.DoAfterFadeIn = [fade](std::function<void()> action) {
    // Without a fade the action runs at once, because a floor's hand-over waits inside it and the
    // game would stop between floors if it were dropped. An empty action is not called: invoking
    // an empty std::function throws.
    if (fade)
      fade->DoAfterFadeIn(std::move(action));
    else if (action)
      action();
  };
  level.links.DelayedFadeOut = [fade](float seconds) {
    if (fade) fade->DelayedFadeOut(seconds);
  };
  if (RunController* run = hub.runController.Get()) {
    // Being faded and being in a run are separate questions: the first asks the fade itself, the
    // second whether the in-run screen's object is active together with all its parents.
    run->links.FadeScreenActive = [fade] { return fade && fade->IsFading(); };
    const platform::Ref<InGameUI> inGame = ui->inGameUI;
    run->links.InGameScreenActive = [inGame] {
      return inGame && inGame->gameObject()->activeInHierarchy();
    };
  }
  // The ad service: the overlay's wait for a video and the energy popup's
  // offers; its waiting screen is found through the root by name.
  if (auto* ads = scene.FindObjectOfType<IronSourceController>(true)) {
    // Finds the controller by type, as BuildAdServices gives it no hub slot. If that builder has
    // not run, the whole block is passed over and the overlay and popup get no ad links.
    const platform::Ref<IronSourceController> adsRef(ads);
    if (ads->waitForAd) ui->RegisterScreen("WaitForAd", ads->waitForAd.get(), false);
    if (PanelOverlayUI* overlay = ui->panelOverlayUI.get()) {
      overlay->isIncentivizedAvailable = [adsRef] { return adsRef && adsRef->IsIncentivizedAvailable(); };
      // The timeout, its text and its delay are copied once, while the availability above is asked
      // anew on each call.
      if (hub.gameSettings) {
        overlay->adTimeout = hub.gameSettings->adGameSettings->adTimeout;
        overlay->timeoutText = hub.gameSettings->adGameSettings->timeoutText;
        overlay->timeOutOffDelay = hub.gameSettings->adGameSettings->timeOutOffDelay;
      }
    }
    if (MainMenuUI* menu = ui->mainMenuUI.get(); menu && menu->energyPopup) {
      menu->energyPopup->trackAdOffered = [adsRef] {
        if (adsRef) adsRef->TrackAdOffered(AdType::Incentivized, AdPlacement::FreeEnergy);
      };
      // A video that comes in refreshes the popup's buttons.
      EnergyPopupUI* popup = menu->energyPopup.get();
      // Registered with the popup as owner and under a name, so the entry can be told apart from
      // other listeners of the same event.
      ads->onAvailable.AddListener(popup, "RefreshEnergyButtons", [popupRef = platform::Ref<EnergyPopupUI>(popup)] {
        if (popupRef) popupRef->UpdateUI();
      });
    }
  }
  // The rate-us dialog. The map asks at each run end and the main menu
  // releases the request when it opens; a second asker or releaser here
  // would pause and release every request twice.
  if (RateUsController* rateUs = hub.rateUsController.Get()) ui->rateUsUI.Reset(rateUs->rateUsUI.get());
  WireRunEndScreens(hub, *ui);
  if (WorldController* world = hub.worldController.Get()) {
    const platform::Ref<WorldSelectSpawner> map(spawner);
    // The map is made by the spawner and may be absent, so both the spawner and its active map are
    // tested. A world cleared with no map up needs no answer from it.
    world->worldSelectWorldCleared = [map] {
      if (map && map->activeWorldSelect) map->activeWorldSelect->WorldCleared();
    };
  }
}

// The main scene: the hub with its stores and settings roots. Each later
// issue adds its controllers here and fills their hub slots.
void BuildMainScene(platform::Scene& scene, const SaveStoreSettings& storeSettings,
                    const platform::serial::Json& gameSettingsDocument) {
  // The order from here on is a chain of needs: stores and settings first, then the hub, the
  // remote handlers and analytics, then the controllers, and last the screens and tools that
  // connect to all of them. Move a call only after checking which hub slots it reads.
  platform::GameObject* hubObject = scene.CreateGameObject("GameController");

  platform::GameObject* storage = scene.CreateGameObject("Storage", &hubObject->transform());
  auto* preferences = storage->AddComponent<PlayerPrefsController>();
  auto* saveGame = storage->AddComponent<CustomSaveHandler>();
  // Configured before the hub gets it below, so the save handler never reaches the hub without its
  // store settings.
  saveGame->Configure(storeSettings);

  platform::GameObject* settings = scene.CreateGameObject("Settings", &hubObject->transform());
  auto* gameSettings = settings->AddComponent<GameSettings>();
  {
    // Checked whole before start-up; read again into the scene's own root.
    platform::serial::ReadContext ctx(platform::content::Path("settings/GameSettings.json").string());
    // Logging is off because LoadGameSettingsDocument has already reported this document's
    // warnings and thrown on its errors. With it on, each warning would appear again whenever the
    // scene is built.
    ctx.SetLogging(false);
    // The parsed document is shared and const, and each build of the scene reads it into a new
    // component. A rebuilt scene thus starts from the file's values, not from those a payload
    // changed in the scene before.
    platform::serial::ReadJson(gameSettingsDocument, *gameSettings, ctx);
  }
  auto* artSettings = settings->AddComponent<ArtSettings>();
  ReadSettingsFile(*artSettings, "settings/ArtSettings.json");

  auto* hub = hubObject->AddComponent<GameController>();
  // The hub starts the remote services too (a failed check is tried again).
  FirebaseCore::Initialize();
  // The remote controller comes from the boot scene and outlives it. If the main scene is opened
  // without it there is no instance, and the game runs on its local settings.
  if (RemoteController* remote = RemoteController::Instance()) remote->AssignSelf(hub);
  auto* remoteHandler = hubObject->AddComponent<RemoteSettingsHandler>();
  // The handler works on the controller's own payload asset, not on a copy, so what the controller
  // fetches is what the handlers set below are given.
  if (RemoteController* remote = RemoteController::Instance())
    remoteHandler->remoteData = remote->assetRemoteData;
  // Set before any world exists, which is why it looks the world controller up through the hub
  // when the payload is applied and does not capture it.
  remoteHandler->SetHandler(
      RemoteController::FTUEFieldName,
      [gameSettings = platform::Ref<GameSettings>(gameSettings),
       hubRef = platform::Ref<GameController>(hub)](RemoteData& data, RemoteController* remote) {
        // The first run's floors are named among world 0's levels.
        const NewWorldSettings* firstWorld = nullptr;
        WorldController* world = hubRef ? hubRef->worldController.Get() : nullptr;
        // Each step is tested in order: a collection, at least one world in it, and data for world
        // 0. If any is missing, firstWorld stays null and the payload is handled without floor
        // names to compare with.
        if (WorldCollection* worlds = world ? world->worldCollection.get() : nullptr;
            worlds && !worlds->worlds.empty() && worlds->worlds[0].worldData)
          firstWorld = worlds->worlds[0].worldData->worldSettings.get();
        HandleFTUEUpgradesRemoteConfig(gameSettings.get(), &data.ftueRemoteConfig, remote,
                                       firstWorld);
      });
  // The boss records and the start pack are only stored for their users.
  remoteHandler->SetHandler(RemoteController::BossFieldName,
                            [settingsRef = platform::Ref<GameSettings>(gameSettings)](
                                RemoteData& data, RemoteController* remote) {
                              if (settingsRef)
                                settingsRef->enemySettings->HandleBossRemoteSettings(
                                    &data.bossRemoteConfig, remote);
                            });
  remoteHandler->SetHandler(RemoteController::OffersFieldName,
                            [settingsRef = platform::Ref<GameSettings>(gameSettings)](
                                RemoteData& data, RemoteController* remote) {
                              if (!settingsRef) return;
                              // The start pack may only name lootboxes the game has.
                              std::vector<std::string> lootboxIds;
                              // The ids are gathered when the payload comes, so they include
                              // lootboxes an earlier payload changed. The list is moved into the
                              // call, as it is not needed afterwards.
                              for (const LootboxConfig& box : settingsRef->lootboxSettings->lootBoxes)
                                lootboxIds.push_back(box.uniqueID);
                              settingsRef->OfferSettings->HandleItemRemoteSettings(
                                  &data.offerRemoteConfig, remote, std::move(lootboxIds));
                            });
  hub->remoteSettingsHandler.Set(remoteHandler);
  // The destinations shape what their services would take; with no SDK
  // their results land in the local outbox beside each report.
  static AnalyticsOutbox outbox;
  // The outbox is static because its address is handed out and used long after this function
  // returns. A local object would be destroyed at the closing brace, and a second build of the
  // scene uses the same outbox again.
  BaseAnalytics::SetLocalOutbox(&outbox);
  RegisterAnalyticsDestinations();
  // The analytics record exists before anything reads it; the hub saves it.
  auto* analytics = scene.CreateGameObject("Analytics", &hubObject->transform())
                        ->AddComponent<QV_Analytics>();
  // The event and item builders test this slot and skip their report links when it is empty, so it
  // has to be filled before they are called.
  hub->analytics.Set(analytics);
  hub->callSaveData.emplace_back(analytics);
  const platform::Ref<QV_Analytics> analyticsRef(analytics);
  // The hub does not call the analytics directly but through these four hooks. Each tests its Ref
  // first, so a pause or exit that comes while the scene is being torn down does no harm.
  hub->analyticsHooks.HandlePlayTime = [analyticsRef](float deltaTime) {
    if (analyticsRef) analyticsRef->HandlePlayTime(deltaTime);
  };
  hub->analyticsHooks.GameSpecificInit = [analyticsRef] {
    if (analyticsRef) analyticsRef->GameSpecificInit();
  };
  hub->analyticsHooks.OnPause = [analyticsRef](bool pause) {
    if (analyticsRef) analyticsRef->OnPause(pause);
  };
  hub->analyticsHooks.OnExit = [analyticsRef] {
    if (analyticsRef) analyticsRef->OnExit();
  };
  // These four must be set before the first builder below. Many builders copy hub.gameSettings or
  // hub.artSettings into closures as they run, and a handle copied while empty would stay empty
  // for good.
  hub->preferences = preferences;
  hub->saveGame = saveGame;
  hub->gameSettings = gameSettings;
  hub->artSettings = artSettings;

  // First of the builders, because the run and world controllers are what the keys, events, drops,
  // hero and sounds attach to.
  BuildRunControllers(scene, *hub, *remoteHandler);
  if (RunController* run = hub->runController.Get())
    run->links.LogRunStart = [analyticsRef] {
      if (analyticsRef) analyticsRef->LogRunStart();
    };
  // The returned pointer is used without a test from here on, which holds because the builder
  // always creates the controller.
  LevelController* level = BuildLevelControllers(scene, *hub);
  BuildEnemyControllers(scene, *hub, *level);
  // Answers from the settings at each call, so the stop-to-shoot payload can switch the rule on or
  // off without a new build.
  level->stopToShootEnabled = [gameSettings = platform::Ref<GameSettings>(gameSettings)] {
    return gameSettings && gameSettings->stopToShootSettings->enabled;
  };
  // Comes before the three builders that need its results: events and the player take the level
  // controller as an argument, and the items read the upgrade slot and find the level controller
  // in the scene.
  PlayerLevelController* playerLevel = BuildProgressionControllers(scene, *hub, *remoteHandler);
  BuildEventControllers(scene, *hub, *remoteHandler, playerLevel);
  // Has to follow the level and progression builders, since it hangs the drop controller under the
  // first and joins the equipment to the upgrades of the second.
  BuildItemControllers(scene, *hub, *remoteHandler);
  BuildFloorCamera(scene, *hub);
  BuildPlayer(scene, *hub, *level, *remoteHandler, playerLevel);
  // After BuildPlayer, which creates the canvas the bars are placed on, and after
  // BuildEnemyControllers, whose registry gets the link to them.
  BuildEnemyHealthBars(scene, *hub, *level);
  BuildFirePipeline(scene, *hub);
  // The run's books of the drop controller feed the run reports.
  const platform::Ref<DropController> drops(level->dropController.get());
  // Counts the run's loot into four slots by the number behind each rarity. Loot with rarities 0,
  // 0 and 2 gives 2, 0, 1, 0. An empty item is treated as -1 and left out, as is any number above
  // 3, so the index never leaves the array.
  analytics->links.itemsFoundByRarity = [drops] {
    std::array<int, 4> found{};
    if (drops)
      for (const ItemPtr& item : drops->CurrentRunLoot()) {
        const int rarity = item ? static_cast<int>(item->rarity) : -1;
        if (rarity >= 0 && rarity < 4) ++found[static_cast<std::size_t>(rarity)];
      }
    return found;
  };
  // The drop controller pays the run out and zeroes it before the reports hear of the end.
  analytics->links.runCoins = [drops] { return drops ? drops->RunCurrencyEarned().ToInt() : 0; };
  // Coins are kept as a big number and cut down to an int for the report, while the hard currency
  // is passed on as it is. Without a drop controller both are 0.
  analytics->links.runGems = [drops] { return drops ? drops->RunHardCurrencyEarned() : 0; };
  // Placed before BuildScreens, whose run-end step reads hub.upgradeController and leaves the
  // pause menu's upgrade list unconnected when that slot is empty.
  BuildUpgradeController(scene, *hub, *remoteHandler);
  // The hero is gone by the time the run's end is reported.
  analytics->links.causeOfDeath = [players = platform::Ref<PlayerController>(
                                       hub->playerController.Get())]() -> std::string {
    // Asked of the player controller, which outlasts the hero. An empty string is the answer when
    // the controller itself is gone.
    return players ? players->HeroCauseOfDeath() : std::string();
  };
  if (PlayerController* players = hub->playerController.Get(); players && players->joystick)
    players->joystick->LogEasterEgg = [analyticsRef] {
      if (analyticsRef) analyticsRef->LogEasterEgg();
    };
  // Needs the run, level and camera slots filled, as it takes all three from the hub while it
  // runs.
  BuildEffectControllers(scene, *hub, *settings);
  // Must come before the screens, which look for the ad controller, its waiting overlay and the
  // rate-us dialog that are made here.
  BuildAdServices(scene, *hub, *remoteHandler);
  BuildScreens(scene, *hub, *level);
  BuildTutorials(scene, *hub);
  BuildOffers(scene, *hub);
  BuildDebugTools(scene, *hub);
  BuildSaveSnapshots(scene, *hub);
}

// Stops the start with an exception in each case where saving could not work: the file is missing,
// it holds an error, or no key is authored. The caller gets either usable settings or a throw,
// never a half-filled object.
SaveStoreSettings LoadSaveStoreSettings() {
  const std::filesystem::path file = platform::content::Path("settings/SaveStoreSettings.json");
  const std::string cannotSave = "; the game cannot save without it";
  // With an error code given, exists reports failure as false instead of throwing. A path that
  // cannot be examined thus ends in the same clear message as a missing file.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    throw std::runtime_error("the save store's settings file " + file.string() + " is missing" +
                             cannotSave);
  SaveStoreSettings settings;
  platform::serial::ReadContext ctx(file.string());
  ctx.SetLogging(false);  // the one line below says it all
  platform::serial::ReadJsonFile(file, settings, ctx);
  // The first error ends the start with its own text, which names the fault better than a general
  // message. Diagnostics of lower severity are passed over without a log line here.
  for (const platform::serial::Diagnostic& d : ctx.Diagnostics()) {
    if (d.severity == platform::serial::Severity::Error)
      throw std::runtime_error(d.Text() + cannotSave);
  }
  // Checked after the diagnostics, so a file that cannot be read is reported as such and not as
  // one without a key.
  if (settings.AppKey.empty())
    throw std::runtime_error(file.string() + ": AppKey: no app key is authored" + cannotSave);
  return settings;
}

// The game's rules and numbers: without them every run, price and reward
// would fall back to built-in values no one chose, so a file that is
// missing, unreadable or holds a wrong type stops the start with one line.
// Unknown keys stay warnings.
std::shared_ptr<const platform::serial::Json> LoadGameSettingsDocument() {
  // Works in three stages: the file exists, it parses as JSON, and its values fit the types of
  // GameSettings. Each stage throws with the reason, so a document that is returned can be read
  // into the scene without errors.
  const std::filesystem::path file = platform::content::Path("settings/GameSettings.json");
  const std::string cannotPlay = "; the game cannot be played without it";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    throw std::runtime_error("the game settings file " + file.string() + " is missing" + cannotPlay);
  // Shared ownership lets the scene's builder keep the document for as long as the engine may
  // build the main scene. It is returned as const, so one build cannot alter what the next one
  // reads.
  auto document = std::make_shared<platform::serial::Json>();
  platform::serial::ReadContext ctx(file.string());
  ctx.SetLogging(false);  // the one line below says it all
  // Looks through the context's diagnostics from the start at each call and returns the first
  // error, or nothing when there are only milder ones. It holds the context by reference, so it
  // also sees what a later read adds.
  const auto firstError = [&ctx]() -> std::optional<std::string> {
    for (const platform::serial::Diagnostic& d : ctx.Diagnostics())
      if (d.severity == platform::serial::Severity::Error) return d.Text();
    return std::nullopt;
  };
  // A failed load usually leaves an error to quote. If it leaves none, value_or supplies a general
  // text with the file's path, so the message is never blank.
  if (!platform::serial::LoadJsonFile(file, *document, ctx)) {
    throw std::runtime_error(firstError().value_or(file.string() + ": cannot be read") + cannotPlay);
  }
  // A throw-away object whose only use is to make the reader compare the document with the real
  // types. Nothing is kept from it; the scene reads the document again into its own component.
  GameSettings probe;
  platform::serial::ReadJson(*document, probe, ctx);
  if (const auto error = firstError()) throw std::runtime_error(*error + cannotPlay);
  // Reached when no error was found, so what is left are the milder diagnostics. They are logged
  // here, once per start, and the scene's own read stays silent.
  for (const platform::serial::Diagnostic& d : ctx.Diagnostics()) DevLog::LogWarning(nullptr, "{0}", d.Text());
  return document;
}

}  // namespace

// Both loads come before the first registration. If either throws, the engine has been given no
// scene at all, and the caller sees one exception with the reason.
void RegisterScenes(platform::Engine& engine) {
  const SaveStoreSettings storeSettings = LoadSaveStoreSettings();
  const std::shared_ptr<const platform::serial::Json> gameSettings = LoadGameSettingsDocument();
  engine.RegisterScene(kBootScene, BuildBootScene);
  // The builder runs later, and possibly more than once, so it captures the store settings by
  // value and the document through its shared pointer. References to these locals would be
  // dangling by then.
  engine.RegisterScene(kMainScene, [storeSettings, gameSettings](platform::Scene& scene) {
    BuildMainScene(scene, storeSettings, *gameSettings);
  });
}

}  // namespace qv::app
