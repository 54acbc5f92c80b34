#pragma once
// The hub's generic half: the game state, the two stores and their save
// pass, the autosave on game time, pause and quit saves and the generic
// start-up steps. GameController adds the controllers and their order.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/AbstractGameController.h"
#include "core/ControllerSlot.h"
#include "core/GameState.h"
#include "core/GameTimer.h"
#include "platform/scene/Ref.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class GameController;
class GameSettings;
class ArtSettings;
class PersistedGameBehaviourBase;
class UIController;
class QV_Analytics;
class RemoteController;
class RateUsController;
class IAdController;

class BaseGameController : public AbstractGameController {
 public:
  static constexpr const char* SAVE_FirstVersion = "FirstTimeAppVersion";
  static constexpr const char* SAVE_LastVersion = "LastAppVersion";
  static constexpr float kAutoSaveSeconds = 20;

  // The hub every component may reach; set when the hub is created.
  static inline GameController* gameController = nullptr;

  std::optional<GameState> gameState;
  std::vector<platform::Ref<GameBehaviour>> additionalInitializers;
  std::vector<platform::Ref<PersistedGameBehaviourBase>> callSaveData;
  ControllerSlot<UIController> uiController;
  ControllerSlot<QV_Analytics> analytics;
  platform::Ref<GameSettings> gameSettings;
  platform::Ref<ArtSettings> artSettings;
  platform::Ref<RemoteController> remoteSettings;
  ControllerSlot<RateUsController> rateUsController;
  GameTimer timerAutoSave{kAutoSaveSeconds};

  ActionEvent onGameInit;
  FloatEvent onGameTime;
  ActionEvent onGameInitEnd;
  FloatEvent onGameOver;

  // Calls into analytics, whose class a later subsystem builds; unset ones are skipped.
  struct AnalyticsHooks {
    std::function<void(float)> HandlePlayTime;
    std::function<void()> GameSpecificInit;
    std::function<void(bool)> OnPause;
    std::function<void()> OnExit;
  } analyticsHooks;

  ~BaseGameController() override;

  float GameTime() const override { return gameState ? gameState->gameTime : 0.0f; }
  void SetGameTime(float seconds) override {
    if (gameState) gameState->gameTime = seconds;
  }
  void HandleUpdate() override {}

  bool IsStarted() const { return gameState && gameState->isStarted; }
  bool IsPaused() const { return gameState && gameState->isPaused; }
  bool IsTutorial() const { return gameState && gameState->isTutorial; }
  bool IsNotRunning() const override {
    return !gameState || !gameState->isStarted || gameState->isPaused;
  }
  bool IsRunning() const { return !IsNotRunning(); }

  virtual void StartTutorial();
  virtual void EndTutorial();
  virtual void StartGame();
  virtual void UnpauseGame();
  virtual void PauseGame();
  virtual void InitializeStorage();
  virtual void InitializeUI();
  virtual void InitializePlugins();
  virtual void DeleteSaveGame();
  virtual void DeletePreferences();
  virtual void DestroySaveGame() {}

  // Writes the dirty records and flushes both stores; skipped (and retried
  // the next frame) while saving is blocked.
  void SaveData();
  void BlockSave();
  void AllowSave();
  void AddRestartListener(GameBehaviour* gb);

  std::string FirstVersion();
  bool HasLatestSaveGame();
  int HighestFloor();
  void SetHighestFloor(int floor);
  bool BlockInterstitials() const { return gameState && gameState->blockInterstitials; }
  void SetBlockInterstitials(bool block) {
    if (gameState) gameState->blockInterstitials = block;
  }
  void ToggleBlockInterstitials() { SetBlockInterstitials(!BlockInterstitials()); }

  // The application's version, as the stores record it.
  static std::string CurrentVersion();

  void Update() override { HandleUpdate(); }
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;

 protected:
  // Converts saves written by an older version; none applies to this one.
  virtual void HandleOldSaveGameConversions(const std::string& previous);
  void InitializeAnalytics();
};

}  // namespace qv
