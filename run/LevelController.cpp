/*
 * Drives the floor cycle from events: a run start resets the floor count, CreateLevel builds and
 * wires a floor, a clear check starts the gateway routine, and the gateway's end event advances
 * the count and either asks for the next floor or completes the run. Floor numbers count from 1,
 * with separate counters for runs and the tutorial. CleanupLevel must come before each build,
 * because it stops the old floor's routines and resets the flags that let a floor clear once.
 * Calls to neighbouring systems go through links, many of which may be unset.
 */
#include "run/LevelController.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/assets/Resources.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "run/DamageTileBase.h"
#include "run/DestructibleWallScript.h"
#include "run/Gateway.h"
#include "run/NewWorldSettings.h"
#include "run/ObstacleController.h"
#include "run/RunController.h"
#include "run/ShortRunSettings.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "run/WorldKey.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
RunController* Run(GameController* hub) { return hub ? hub->runController.Get() : nullptr; }
// The registry and the drops are set up as the behaviours they are: their
// own classes live in the layers above the floors.
template <class Part>
void InitializePart(const platform::Ref<Part>& part, GameController* hub) {
  // The part's type is only forward declared here, so the reference is resolved through its slot
  // and generation as a plain object and then cast. A reference that resolves to nothing, or to
  // something that is no GameBehaviour, is skipped.
  if (auto* behaviour = dynamic_cast<GameBehaviour*>(platform::Object::Resolve(part.slot(), part.generation())))
    behaviour->Initialize(hub);
}
WorldController* World(GameController* hub) { return hub ? hub->worldController.Get() : nullptr; }
}  // namespace

void LevelController::OnInitialize() {
  InitializePart(enemyController, gameController);
  InitializePart(dropController, gameController);
  if (obstacleController) obstacleController->Initialize(gameController);
  // Initialisation may run again, and the flag keeps a second pass from adding the listeners
  // twice. The hub must already offer its run controller on the first pass, since later passes do
  // not try again.
  if (!listening_) {
    if (RunController* run = Run(gameController)) {
      run->OnRunStart.AddListener(this, &LevelController::OnRunStart);
      run->OnRunEnd.AddListener(this, &LevelController::OnRunEnd);
    }
    links.OnAllEnemiesDied.AddListener(this, "CheckLevelCleared",
                                       [this] { CheckLevelCleared(false); });
    listening_ = true;
  }
  if (upgradeArrowPrefab && !upgradeArrow) {
    platform::GameObject* copy = gameObject()->scene()->Instantiate(*upgradeArrowPrefab, transform());
    copy->SetActive(false);
    upgradeArrow.Reset(copy);
  }
  // The pickup is a child of the floors: initialised with them.
  if (upgradeArrow)
    if (auto* pickup = upgradeArrow->GetComponent<GameBehaviour>()) pickup->Initialize(this);
}

void LevelController::OnRunStart() {
  // Only the run's count starts over; tutorialLevel keeps its value across runs.
  currentLevel = 1;
  StartNewLevel();
}

void LevelController::StartNewLevel() {
  CreateLevel();
  // Fires after CreateLevel returns, even when no floor could be built; in that case OnLevelFailed
  // has fired before it.
  OnLevelStart.Invoke();
}

void LevelController::CleanupLevel() {
  // The routines go first: a gateway or tutorial routine left over from the last floor could
  // otherwise open a gateway or report a clear on the new one.
  if (gatewayTriggerRoutine) StopCoroutine(gatewayTriggerRoutine);
  gatewayTriggerRoutine = {};
  if (tutorialClearRoutine_) StopCoroutine(tutorialClearRoutine_);
  tutorialClearRoutine_ = {};
  tutorialFloorCleared_ = false;
  // ClearTutorialFloor measures the reading time from here, so a retry after a failed build starts
  // the clock again.
  floorStartedAt_ = platform::Time::time();
  completedCurrentLevel = false;
  if (links.SetFrozenCurrencyFlag) links.SetFrozenCurrencyFlag(false);
  // A pickup left on the last floor does not follow to the next.
  if (upgradeArrow) upgradeArrow->SetActive(false);
  if (levelParent) {
    platform::Transform& parent = levelParent->transform();
    // Counting down keeps the indexes still to be visited valid, whether or not a destroyed child
    // leaves the parent at once.
    for (int i = parent.childCount(); i-- > 0;)
      gameObject()->scene()->Destroy(parent.GetChild(i)->gameObject());
  }
  if (obstacleController) obstacleController->CleanupLevelObstacles(levelParent.get());
}

std::shared_ptr<LevelMetadata> LevelController::BuildFloor() {
  CleanupLevel();
  std::shared_ptr<LevelMetadata> built;
  if (levelLoader) {
    levelLoader->OverrideContainer(levelParent.get());
    if (!isTutorialMode) {
      RunController* run = Run(gameController);
      WorldController* world = World(gameController);
      WorldData* data = world ? world->worldData() : nullptr;
      NewWorldSettings* catalogue = data ? data->worldSettings.get() : nullptr;
      // The loader takes an index from 0 while floors count from 1, so floor 1 loads index 0. With
      // no current run or no world catalogue, nothing is loaded and the floor counts as failed.
      if (run && run->CurrentRun() && catalogue)
        built = levelLoader->LoadNewLevel(*run->CurrentRun(), *catalogue, currentLevel - 1,
                                          levelLoadSettings);
    } else if (NewWorldSettings* tutorial = tutorialWorldSettings()) {
      built = levelLoader->LoadNewLevel(*tutorial, tutorialLevel - 1, levelLoadSettings);
    }
  }
  // A floor that was returned but not completely built is refused as well. The order of the test
  // matters: the loader is only read when it has returned something, so a missing loader is never
  // touched.
  if (!built || !levelLoader->lastBuildComplete) {
    DevLog::LogError(this, "Failed to initialize level.");
    return nullptr;
  }
  return built;
}

bool LevelController::SkipToNextFloor() {
  // A reference, so the increment below moves whichever counter is in use. With a run length of 5,
  // a failure on floor 4 moves to 5 and returns true; a failure on 5 returns false, which ends the
  // retry loop in CreateLevel.
  int& floor = isTutorialMode ? tutorialLevel : currentLevel;
  int last = 0;
  if (isTutorialMode) {
    const NewWorldSettings* tutorial = tutorialWorldSettings();
    last = tutorial ? static_cast<int>(tutorial->taggedLevels.size()) : 0;
  } else {
    RunController* run = Run(gameController);
    last = run && run->CurrentRun() ? run->CurrentRun()->runLength() : 0;
  }
  if (floor >= last) return false;
  DevLog::LogError(this, "[Level] Floor {0} cannot be built; the run goes on on floor {1}", floor,
                   floor + 1);
  ++floor;
  return true;
}

void LevelController::CreateLevel() {
  // A floor whose level file cannot be built is passed over, so damaged
  // content never leaves the hero without a floor to play.
  std::shared_ptr<LevelMetadata> built = BuildFloor();
  while (!built && SkipToNextFloor()) built = BuildFloor();
  if (!built) {
    FailFloor();
    return;
  }

  if (links.CreatePlayer) links.CreatePlayer(built->loadedLevelData->playerSpawnPoint);

  platform::Scene* scene = gameObject()->scene();
  currentGateway.Reset(scene->FindObjectOfType<Gateway>());
  if (Gateway* gateway = currentGateway.get()) {
    gateway->Initialize(gameController);
    if (gateway->levelEnd) {
      // Removing before adding leaves a single binding if this gateway was already bound; two
      // would advance the floor count twice for one exit.
      gateway->levelEnd->LevelEndEvent.RemoveListener(this, &LevelController::LevelEnd);
      gateway->levelEnd->LevelEndEvent.AddListener(this, &LevelController::LevelEnd);
    }
  }

  if (links.ResetEnemies) links.ResetEnemies();
  if (links.SetupFloorEnemies) links.SetupFloorEnemies();
  // Comes after the reset and setup of the floor's enemies, because the extra enemy is registered
  // by its own call. It also needs currentGateway, which is set above.
  HandleTreasureEnemyModifier();

  if (obstacleController) {
    obstacleController->InitializeTiles(scene->FindObjectsOfType<DamageTileBase>());
    obstacleController->AddDestructibles(scene->FindObjectsOfType<DestructibleWallScript>());
  }
  if (links.DelayedFadeOut) links.DelayedFadeOut(0.01f);

  InitializeWorldKey();

  // CheckLevelCleared ignores the level-start call in tutorial mode, so a tutorial floor without
  // enemies has to be cleared here. An unset HasEnemies counts as no enemies.
  if (isTutorialMode && !(links.HasEnemies && links.HasEnemies())) ClearTutorialFloor(false);
  // A normal floor that starts with no enemies left and a living hero clears right away, as no
  // enemy death would ever trigger the check.
  CheckLevelCleared(true);
}

void LevelController::FailFloor() {
  // Nothing half-built stays, the fade always lifts, and the run ends the
  // normal way so what was collected is kept.
  if (levelLoader) levelLoader->ClearSpawnedEntities();
  currentGateway.Reset();
  OnLevelFailed.Invoke();
  if (links.DelayedFadeOut) links.DelayedFadeOut(0.01f);
  // The reference is passed as a parameter, not captured: parameters are kept in the coroutine's
  // frame, while captures would die with the temporary lambda before the routine resumes.
  StartCoroutine([](platform::Ref<LevelController> self) -> platform::Routine {
    // After the run start (or the fade) that asked for this floor has finished.
    co_await platform::NextFrame();
    if (!self) co_return;
    if (RunController* run = Run(self->gameController)) run->EndRun();
  }(platform::Ref<LevelController>(this)));
}

void LevelController::InitializeWorldKey() {
  WorldKey* key = gameObject()->scene()->FindObjectOfType<WorldKey>();
  if (!key) return;
  if (links.ClearFrozenCurrency) links.ClearFrozenCurrency();
  if (RunController* run = Run(gameController)) {
    key->OnKeyPickup.RemoveListener(run, &RunController::KeyRoomCompleted);
    key->OnKeyPickup.AddListener(run, &RunController::KeyRoomCompleted);
  }
  WorldController* world = World(gameController);
  // In a completed world the key's visible object is hidden and its position is used for the
  // frozen currency instead.
  if (world && world->WorldCompleted()) {
    if (key->keyObject) key->keyObject->SetActive(false);
    if (links.SetFrozenCurrency) links.SetFrozenCurrency(key->transform()->position());
  }
}

void LevelController::HandleTreasureEnemyModifier() {
  // Works as an allowance that each built floor uses up, whether or not an enemy appears. Starting
  // at 2, the first two floors may roll, and from the third on the method returns here while the
  // counter runs below zero.
  const int allowance = blockTreasureEnemy;
  blockTreasureEnemy = allowance - 1;
  if (allowance < 1) return;
  if (platform::Random::Range(0.0f, 1.0f) > links.randomTreasureEnemySpawnChance) return;
  if (!currentGateway || !levelLoader) return;
  const platform::Vector3 at = currentGateway->transform()->position() +
                               platform::Vector3{0, 0, -1} * links.treasureEnemySpawnDistanceFromGate;
  LevelEntity* enemy = levelLoader->SpawnLevelEntity(LevelEntityType::E_Treasure, at,
                                                     platform::Quaternion::identity(), nullptr);
  if (enemy && links.AddAndInitializeEnemy) links.AddAndInitializeEnemy(enemy->gameObject());
}

void LevelController::CheckLevelCleared(bool onLevelStart) {
  // A clear that falls into a blocked phase is not stored; lifting the block runs the check again.
  if (blockLevelCompletion_) return;
  if (isTutorialMode) {
    if (!onLevelStart) ClearTutorialFloor(true);
    return;
  }
  if (links.AllEnemiesCleared() && links.HeroAlive()) ClearedLevel();
}

void LevelController::BlockLevelCompletion(bool block) {
  blockLevelCompletion_ = block;
  if (!block) CheckLevelCleared(false);
}

void LevelController::ClearTutorialFloor(bool enemiesCleared) {
  if (tutorialFloorCleared_) return;
  // Set before the wait, so that a second call during the reading time does not start another
  // routine.
  tutorialFloorCleared_ = true;
  // With a start at 10 s and 3 s to read, a call at 11.5 s waits 1.5 s, and a call at 14 s gives
  // -1 and clears at once.
  const float wait = floorStartedAt_ + tutorialReadTime - platform::Time::time();
  if (wait > 0)
    tutorialClearRoutine_ = StartCoroutine(ClearTutorialWhenRead(wait, enemiesCleared));
  else
    ClearedTutorialLevel(enemiesCleared);
}

platform::Routine LevelController::ClearTutorialWhenRead(float wait, bool enemiesCleared) {
  co_await platform::Wait(wait);
  // Dropped before the clear is reported, so a listener that cleans up the floor does not try to
  // stop the routine it is running in.
  tutorialClearRoutine_ = {};
  ClearedTutorialLevel(enemiesCleared);
}

void LevelController::ClearedTutorialLevel(bool enemiesCleared) {
  OpenGateway();
  OnLevelClear.Invoke(enemiesCleared);
}

void LevelController::ClearedLevel() {
  if (completedCurrentLevel) return;
  // Set before the events, so a check made by a listener cannot clear the floor twice.
  // CleanupLevel resets it.
  completedCurrentLevel = true;
  DisplayUpgradeArrow();
  OpenGateway();
  OnLevelClear.Invoke(true);
  if (links.GetRemainingLootsOnFloor) links.GetRemainingLootsOnFloor();
}

void LevelController::DisplayUpgradeArrow() {
  if (!currentGateway) return;
  bool hasUpgrade = false;
  const qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  const int world = CurrentWorld();
  if (settings && world >= 0) {
    const ShortRunSettings& run = settings->shortRunSettings;
    // Both lists are indexed by world, so both lengths are checked. With upgrade floors 2 and 4
    // and a run length of 5, floor 4 shows the arrow and floor 3 does not.
    if (world < static_cast<int>(run.upgradeLevelNumbers.size()) &&
        world < static_cast<int>(run.runLength.size()) && currentLevel <= run.runLength[world]) {
      for (int n : run.upgradeLevelNumbers[world].levelNumbers) hasUpgrade = hasUpgrade || n == currentLevel;
    }
  }
  DevLog::Log(this, "DisplayUpgradeArrow currentLevel:" + std::to_string(currentLevel) +
                        " hasUpgrade:" + (hasUpgrade ? "True" : "False"));
  if (!hasUpgrade) return;
  const platform::Vector3 at = currentGateway->transform()->position();
  if (links.ShowUpgradeArrow) links.ShowUpgradeArrow(at);
}

void LevelController::OpenGateway() {
  if (!currentGateway) return;
  // One opening routine per floor: the pickup's second call restarts it.
  if (gatewayTriggerRoutine) StopCoroutine(gatewayTriggerRoutine);
  gatewayTriggerRoutine = StartCoroutine(GatewayTriggerRoutine(currentGateway));
}

platform::Routine LevelController::GatewayTriggerRoutine(platform::Ref<Gateway> gateway) {
  while (true) {
    // Checked again each frame, since the gateway may be destroyed while the routine waits. A
    // missing hero only prolongs the wait.
    if (!gateway) co_return;
    const auto hero = links.Hero();
    if (hero && platform::Vector3::Distance(*hero, gateway->transform()->position()) <
                    static_cast<float>(gatewayOpenTriggerDistance))
      break;
    co_await platform::NextFrame();
  }
  if (RunLengthOfCurrentWorld() < currentLevel && runEndBannerPrefab) {
    gameObject()->scene()->Instantiate(*runEndBannerPrefab, gateway->transform());
  }
  gateway->Open();
  gatewayTriggerRoutine = {};
}

void LevelController::LevelEnd() {
  int compared;
  if (isTutorialMode) {
    tutorialLevel += 1;
    compared = currentLevel;
  } else {
    currentLevel += 1;
    // Compared after the increment: in a normal run of 5 floors, leaving floor 4 gives 5 and leads
    // on, while leaving floor 5 gives 6 and completes the run.
    compared = currentLevel;
  }
  RunController* run = Run(gameController);
  const int runLength = run && run->CurrentRun() ? run->CurrentRun()->runLength() : 0;
  if (runLength >= compared) {
    ExitLevel();
  } else if (run) {
    run->RunCompleted();
  }
}

void LevelController::ExitLevel() {
  OnLevelExit.Invoke();
  // The fade may outlast this controller, so the callback holds a reference it can test, not a
  // bare pointer. Without a fade link the next floor starts immediately.
  platform::Ref<LevelController> self(this);
  const auto next = [self] {
    if (self) self->StartNewLevel();
  };
  if (links.DoAfterFadeIn) {
    links.DoAfterFadeIn(next);
  } else {
    next();
  }
}

void LevelController::OnRunEnd(bool) {
  if (gatewayTriggerRoutine) StopCoroutine(gatewayTriggerRoutine);
  gatewayTriggerRoutine = {};
  if (tutorialClearRoutine_) StopCoroutine(tutorialClearRoutine_);
  tutorialClearRoutine_ = {};
  currentGateway.Reset();
  if (levelParent) {
    platform::Transform& parent = levelParent->transform();
    for (int i = parent.childCount(); i-- > 0;)
      gameObject()->scene()->Destroy(parent.GetChild(i)->gameObject());
  }
  // The floor's objects were destroyed above, so the loader's list of them is emptied too.
  if (levelLoader) levelLoader->spawnedEntities.clear();
  if (links.GetRemainingHealthPack) links.GetRemainingHealthPack(false);
  platform::Resources::UnloadUnusedAssets();
}

bool LevelController::CompletedTutorialLevels() const {
  const NewWorldSettings* tutorial = tutorialWorldSettings();
  // The counter passes the last floor on completion: with 3 tutorial levels, this turns true at 4.
  // Having no tutorial catalogue counts as completed.
  return !tutorial || tutorialLevel > static_cast<int>(tutorial->taggedLevels.size());
}

NewWorldSettings* LevelController::tutorialWorldSettings() const {
  // Asked on every call, so a change of the rule switches the catalogue while tutorialLevel stays
  // the same.
  const bool stopToShoot = stopToShootEnabled && stopToShootEnabled();
  return stopToShoot ? tutorialWorldSettingsStopToShoot.get() : tutorialWorldSettingsNormal.get();
}

LevelMetadata* LevelController::CurrentLevelData() const {
  return levelLoader ? levelLoader->CurrentLevelData() : nullptr;
}

std::string LevelController::CurrentLevelName() const {
  return levelLoader ? levelLoader->CurrentLevelName() : std::string();
}

int LevelController::CurrentWorld() const {
  WorldController* world = World(gameController);
  // -1 stands for no world; callers test for it before using the value as an index.
  return world ? world->CurrentWorld() : -1;
}

int LevelController::RunLengthOfCurrentWorld() const {
  const qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  const int world = CurrentWorld();
  if (!settings || world < 0 || world >= static_cast<int>(settings->shortRunSettings->runLength.size()))
    return 0;
  return settings->shortRunSettings->GetRunLength(world);
}

}  // namespace qv
