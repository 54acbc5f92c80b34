#pragma once
// Leads a run floor by floor: builds each floor from its level file, places
// the hero, binds the gateway, registers the floor's enemies and obstacles,
// and watches for the floor to be cleared; then drops the upgrade pickup,
// opens the gateway when the hero comes close and moves on through a fade.
#include <memory>
#include <string>

#include "core/GameBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "run/LevelLinks.h"
#include "run/LevelLoader.h"
#include "run/NewWorldSettings.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class DropController;
class EnemyController;
class Gateway;
class ObstacleController;

class LevelController : public GameBehaviour {
  PLATFORM_COMPONENT(LevelController)

 public:
  LevelLinks links;

  // The floor's enemy registry; initialised first among the floor's parts.
  platform::Ref<EnemyController> enemyController;
  // Initialised right after the registry, so its run and floor listeners run first.
  platform::Ref<qv::DropController> dropController;
  platform::Ref<ObstacleController> obstacleController;
  // The upgrade pickup and the run-end banner (templates).
  platform::Ref<platform::GameObject> upgradeArrowPrefab;
  platform::Ref<platform::GameObject> runEndBannerPrefab;
  platform::Ref<platform::GameObject> levelParent;
  platform::Ref<LevelLoader> levelLoader;
  int currentLevel = 1;
  int tutorialLevel = 1;
  platform::Ref<NewWorldSettings> tutorialWorldSettingsNormal;
  platform::Ref<NewWorldSettings> tutorialWorldSettingsStopToShoot;
  // The stop-to-shoot rule picks the tutorial catalogue; unset: off.
  std::function<bool()> stopToShootEnabled;
  int gatewayOpenTriggerDistance = 4;
  BoolEvent OnLevelClear;
  ActionEvent OnLevelStart;
  ActionEvent OnLevelExit;
  // No floor from here to the run's last could be built; the run ends next frame.
  ActionEvent OnLevelFailed;
  platform::Ref<platform::GameObject> upgradeArrow;
  bool isTutorialMode = false;
  int blockTreasureEnemy = 0;
  LevelLoadSettings levelLoadSettings;
  platform::Ref<Gateway> currentGateway;
  platform::RoutineHandle gatewayTriggerRoutine;
  bool completedCurrentLevel = false;
  // Seconds of a tutorial floor before its room may clear, so its hint is
  // read first (a floor without enemies would clear as it appears).
  float tutorialReadTime = 3;

  // The authored parts (settings/Floors.json).
  template <class V>
  void Fields(V& v) {
    v("upgradeArrowPrefab", upgradeArrowPrefab);
    v("runEndBannerPrefab", runEndBannerPrefab);
    v("tutorialWorldSettingsNormal", tutorialWorldSettingsNormal);
    v("tutorialWorldSettingsStopToShoot", tutorialWorldSettingsStopToShoot);
    v("gatewayOpenTriggerDistance", gatewayOpenTriggerDistance);
    v("blockTreasureEnemy", blockTreasureEnemy);
    v("levelLoadSettings", levelLoadSettings);
    v("tutorialReadTime", tutorialReadTime);
  }

  void CheckLevelCleared(bool onLevelStart);
  bool BlockLevelCompletion() const { return blockLevelCompletion_; }
  void BlockLevelCompletion(bool block);
  void OpenGateway();
  bool IsTutorialMode() const { return isTutorialMode; }
  void SetTutorialMode() { isTutorialMode = true; }
  void EndTutorialMode() { isTutorialMode = false; }
  bool CompletedTutorialLevels() const;
  NewWorldSettings* tutorialWorldSettings() const;
  LevelMetadata* CurrentLevelData() const;
  std::string CurrentLevelName() const;

  // The floor's begin and its parts, public for the hub's order and tests.
  void StartNewLevel();
  void CreateLevel();
  void ClearedLevel();
  void ClearedTutorialLevel(bool enemiesCleared);
  void DisplayUpgradeArrow();
  void LevelEnd();
  void ExitLevel();
  void CleanupLevel();
  void InitializeWorldKey();
  void HandleTreasureEnemyModifier();

 protected:
  void OnInitialize() override;

 private:
  platform::Routine GatewayTriggerRoutine(platform::Ref<Gateway> gateway);
  // A tutorial floor's clear, once per floor and not before its read time.
  void ClearTutorialFloor(bool enemiesCleared);
  platform::Routine ClearTutorialWhenRead(float wait, bool enemiesCleared);
  platform::RoutineHandle tutorialClearRoutine_;
  bool tutorialFloorCleared_ = false;
  float floorStartedAt_ = 0;
  void OnRunStart();
  void OnRunEnd(bool cancelled);
  // CleanupLevel, then the current floor built; none (logged) when it cannot be.
  std::shared_ptr<LevelMetadata> BuildFloor();
  // Moves the floor count past an unbuildable floor; false on the last floor.
  bool SkipToNextFloor();
  // No floor left that could be built ends the run (what was collected is kept).
  void FailFloor();
  int RunLengthOfCurrentWorld() const;
  int CurrentWorld() const;

  bool blockLevelCompletion_ = false;
  bool listening_ = false;
};

}  // namespace qv
