#include "core/BaseGameController.h"

#include "core/Core.h"
#include "core/GameController.h"
#include "core/ISaveController.h"
#include "core/PersistedGameBehaviour.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

#ifndef GATERUN_VERSION
#define GATERUN_VERSION "0.0.0"
#endif

namespace qv {

BaseGameController::~BaseGameController() {
  if (gameController == static_cast<BaseGameController*>(this)) gameController = nullptr;
}

std::string BaseGameController::CurrentVersion() { return GATERUN_VERSION; }

void BaseGameController::StartTutorial() {
  if (gameState) gameState->isTutorial = true;
}

void BaseGameController::EndTutorial() {
  if (gameState) gameState->isTutorial = false;
}

void BaseGameController::StartGame() {
  UnpauseGame();
  if (saveGame) saveGame->IncrementCounter("RunCounter", 0);
  if (gameState) gameState->isStarted = true;
}

void BaseGameController::UnpauseGame() {
  if (gameState) gameState->isPaused = false;
  platform::Physics::SetAutoSimulation(true);
}

void BaseGameController::PauseGame() {
  if (gameState) gameState->isPaused = true;
  platform::Physics::SetAutoSimulation(false);
}

void BaseGameController::InitializeStorage() {
  if (preferences) preferences->Initialize(this);
  if (saveGame && saveGame != preferences) saveGame->Initialize(this);
}

void BaseGameController::InitializeUI() {
  if (GameBehaviour* ui = uiController.Behaviour()) ui->Initialize(gameController);
}

void BaseGameController::InitializePlugins() {
  // Copy: an initialiser may register another one.
  const std::vector<platform::Ref<GameBehaviour>> plugins = additionalInitializers;
  for (const auto& plugin : plugins)
    if (GameBehaviour* gb = plugin.get()) gb->Initialize(gameController);
}

void BaseGameController::InitializeAnalytics() {
  GameBehaviour* component = analytics.Behaviour();
  if (!component) return;
  component->Initialize(gameController);
  onGameTime.AddListener(this, "HandlePlayTime", [this](float) {
    if (analyticsHooks.HandlePlayTime)
      analyticsHooks.HandlePlayTime(platform::Time::unscaledDeltaTime());
  });
}

void BaseGameController::DeleteSaveGame() {
  if (saveGame) saveGame->DeleteAll();
}

void BaseGameController::DeletePreferences() {
  if (preferences) preferences->DeleteAll();
}

void BaseGameController::SaveData() {
  if (!Core::Instance().EnableSaveGame())
    return;  // the timer keeps running out, so the next frame retries
  for (const auto& persisted : callSaveData)
    if (PersistedGameBehaviourBase* component = persisted.get()) component->SaveData();
  if (saveGame) {
    // Before the flush, and only when it changed, so it lands with this save
    // and a save with nothing else new writes nothing.
    const std::string version = CurrentVersion();
    if (saveGame->GetString(SAVE_LastVersion, "") != version)
      saveGame->SetString(SAVE_LastVersion, version);
    saveGame->Save();
  }
  if (preferences && preferences != saveGame) preferences->Save();
  timerAutoSave.Start();
}

void BaseGameController::BlockSave() { Core::Instance().SetEnableSaveGame(false); }

void BaseGameController::AllowSave() { Core::Instance().SetEnableSaveGame(true); }

void BaseGameController::AddRestartListener(GameBehaviour* gb) {
  if (gb) additionalInitializers.emplace_back(gb);
}

std::string BaseGameController::FirstVersion() {
  if (!saveGame) return CurrentVersion();
  if (!saveGame->HasKey(SAVE_FirstVersion))
    saveGame->SetString(SAVE_FirstVersion, CurrentVersion());
  return saveGame->GetString(SAVE_FirstVersion, CurrentVersion());
}

bool BaseGameController::HasLatestSaveGame() {
  if (!saveGame) return true;
  if (!saveGame->HasKey(SAVE_FirstVersion)) {
    saveGame->SetString(SAVE_FirstVersion, CurrentVersion());
    return true;
  }
  if (saveGame->HasKey(SAVE_LastVersion))
    return saveGame->GetString(SAVE_LastVersion, "") == CurrentVersion();
  saveGame->SetString(SAVE_LastVersion, CurrentVersion());
  return false;
}

int BaseGameController::HighestFloor() {
  return saveGame ? saveGame->GetInt("HighestFloor", 0) : 0;
}

void BaseGameController::SetHighestFloor(int floor) {
  if (saveGame) saveGame->SetInt("HighestFloor", floor);
}

void BaseGameController::HandleOldSaveGameConversions(const std::string& previous) {
  if (!previous.empty()) DevLog::Log(this, "[SaveGame] Found a save of version {0}", previous);
}

void BaseGameController::OnApplicationPause(bool pause) {
  if (!IsStarted()) return;
  // Analytics stores its own record on pausing; told first, it lands in this save.
  if (analyticsHooks.OnPause) analyticsHooks.OnPause(pause);
  if (pause) {
    DevLog::Log(this, "Saving on Pause");
    SaveData();
  }
}

void BaseGameController::OnApplicationQuit() {
  if (!IsStarted()) return;
  DevLog::Log(this, "Saving on Quit");
  if (analyticsHooks.OnExit) analyticsHooks.OnExit();
  SaveData();
}

}  // namespace qv
