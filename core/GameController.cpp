#include "core/GameController.h"

#include <array>
#include <memory>

#include "core/Core.h"
#include "core/ICoreSaveStore.h"
#include "core/ISaveController.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ContentRoot.h"
#include "platform/input/Screen.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenSystem.h"
#include "toolkit/DevLog.h"

namespace qv {

std::span<const GameController::RestartStep> GameController::RestartOrder() {
// Every step in its fixed order. Controllers subscribe to each other's events
// inside their initialisation, so this is also the order in which listeners
// of run, floor and world events are called.
#define QV_SLOT(member)                                                                       \
  RestartStep {                                                                               \
#member, [](GameController & hub) -> ControllerSlotBase* { return &hub.member; }, nullptr \
  }
#define QV_ACTION(name, body) \
  RestartStep { name, nullptr, [](GameController & hub, [[maybe_unused]] bool resetState) body }

  static const std::array kRestartOrder{
      QV_SLOT(remoteSettingsHandler),
      QV_ACTION("onGameInit", { hub.onGameInit.Invoke(); }),
      QV_ACTION("resetState",
                {
                  if (resetState) hub.gameState = GameState{};
                }),
      QV_ACTION("InitializeStorage", { hub.InitializeStorage(); }),
      QV_ACTION("HandleOldSaveGameConversions",
                {
                  hub.HandleOldSaveGameConversions(
                      hub.saveGame ? hub.saveGame->GetString(SAVE_LastVersion, "") : std::string());
                }),
      QV_ACTION("InitializeAnalytics", { hub.InitializeAnalytics(); }),
      QV_SLOT(itemController),
      QV_SLOT(playerController),
      QV_SLOT(cameraController),
      QV_SLOT(projectileController),
      QV_SLOT(levelController),
      QV_SLOT(worldController),
      QV_SLOT(milestoneController),
      QV_SLOT(rewardController),
      QV_SLOT(eventSettingsController),
      QV_SLOT(upgradeController),
      QV_SLOT(rateUsController),
      QV_SLOT(KeyController),
      QV_SLOT(winStreakController),
      QV_SLOT(particleController),
      QV_SLOT(internalUpgradeManager),
      QV_SLOT(energyController),
      QV_SLOT(eventController),
      QV_SLOT(progressController),
      QV_SLOT(currencies),
      QV_SLOT(hapticController),
      QV_SLOT(effectsController),
      QV_SLOT(permanentUpgradeController),
      QV_SLOT(offerManager),
      QV_SLOT(musicController),
      QV_ACTION("InitializeUI", { hub.InitializeUI(); }),
      QV_SLOT(worldUIcontroller),
      QV_ACTION("InitializePlugins", { hub.InitializePlugins(); }),
      QV_SLOT(runController),
      QV_ACTION("GameSpecificInit",
                {
                  if (hub.analytics && hub.analyticsHooks.GameSpecificInit)
                    hub.analyticsHooks.GameSpecificInit();
                }),
      QV_ACTION("isStarted",
                {
                  if (hub.gameState) hub.gameState->isStarted = true;
                }),
      QV_SLOT(tutorialController),
      QV_ACTION("FadeOutSplashScreen",
                {
                  const int ftue = hub.tutorialController && hub.links.ftueTutorialState
                                       ? hub.links.ftueTutorialState()
                                       : 0;
                  // Without a tutorial controller no first-run tutorial will
                  // lift the loading screen, so the hub does.
                  const bool noTutorial = !hub.tutorialController;
                  if ((noTutorial || ftue == 1 || ftue == 2) && hub.links.fadeOutSplashScreen)
                    hub.links.fadeOutSplashScreen();
                }),
      QV_ACTION("timerAutoSave", { hub.timerAutoSave.Start(); }),
  };

#undef QV_SLOT
#undef QV_ACTION
  return kRestartOrder;
}

std::unique_ptr<platform::AssetBundle>& GameController::resourceBundle() {
  static std::unique_ptr<platform::AssetBundle> bundle;
  return bundle;
}

GameController::GameController() { RegisterAsHub(); }

GameController::GameController(const GameController& other) : BaseGameController(other) {}

GameController::~GameController() {
  if (gameController == this) gameController = nullptr;
}

void GameController::RegisterAsHub() {
  instance = this;
  gameController = this;
}

void GameController::Start() {
  RegisterAsHub();
  gameState = GameState{};
  platform::FrameRate::target = kTargetFrameRate;
  platform::Screen::SetSleepTimeout(platform::Screen::kNeverSleep);
  platform::Screen::SetResolution(static_cast<int>(platform::Screen::width() * 0.8f),
                                  static_cast<int>(platform::Screen::height() * 0.8f), true);
  if (platform::TweenSystem* tweens = platform::TweenSystem::Current()) {
    // Sized once, so tweens never grow during play; a second main scene keeps it.
    if (tweens->tweenCapacity() != kTweenCapacity || tweens->sequenceCapacity() != kSequenceCapacity)
      tweens->SetCapacity(kTweenCapacity, kSequenceCapacity);
  }
  onGameInit.Invoke();
  if (!resourceBundle()) {
    resourceBundle() = platform::AssetBundle::LoadFromFile(platform::content::Path("bundle"));
    if (!resourceBundle())
      DevLog::LogError(this, "[Core] The asset bundle \"{0}\" could not be opened from {1}",
                       resourceFolderName, platform::content::Path("bundle").string());
  }
  Restart(false);
}

void GameController::Restart(bool resetState) {
  for (const RestartStep& step : RestartOrder()) {
    if (step.slot) {
      if (GameBehaviour* controller = step.slot(*this)->Behaviour()) controller->Initialize(this);
      continue;
    }
    step.action(*this, resetState);
  }
}

void GameController::DestroySaveGame() {
  BlockSave();
  DeleteSaveGame();
  DeletePreferences();
  if (saveGame) saveGame->Save();
  if (preferences && preferences != saveGame) preferences->Save();
  // The core services' entry went with the preferences; they forget what they hold too.
  if (ICoreSaveStore* store = Core::Instance().save()) store->CreateOrLoadSaveData();
  platform::Engine* engine = platform::Engine::Current();
  if (!engine || !engine->HasScene(engine->activeSceneName())) {
    DevLog::LogWarning(this, "[SaveGame] Save game cleared; no scene to restart, the running game goes on unsaved");
    return;
  }
  // Saving comes back with the new scene, once this one and its state are gone.
  auto token = std::make_shared<int>(0);
  *token = engine->sceneLoaded.Add([engine, token](const std::string&) {
    Core::Instance().SetEnableSaveGame(true);
    engine->sceneLoaded.Remove(*token);
  });
  DevLog::Log(this, "[SaveGame] Save game cleared, restarting");
  // Last: outside a frame the scene, this hub with it, is replaced at once.
  const std::string scene = engine->activeSceneName();
  engine->LoadScene(scene);
}

void GameController::Update() {
  if (!gameState || !gameState->isStarted || gameState->isPaused) return;
  if (!gameState->isTutorial) {
    gameState->gameTime += platform::Time::deltaTime();
    onGameTime.Invoke(gameState->gameTime);
  }
  if (GameBehaviour* tutorial = tutorialController.Behaviour()) {
    if (worldController.IsInitialized()) tutorial->HandleUpdate();
  }
  if (gameState->isTutorial) return;
  if (GameBehaviour* ui = uiController.Behaviour()) ui->HandleUpdate();
  if (timerAutoSave.IsDone()) SaveData();
}

}  // namespace qv
