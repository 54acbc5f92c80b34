#pragma once
// The main scene's hub: one slot per controller, the fixed Restart order
// that brings them to life, and the per-frame loop. Controllers that later
// subsystems build are named by forward declarations; the scene assembly
// fills their slots, and an empty slot is skipped.
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/BaseGameController.h"

namespace platform {
class AssetBundle;
}

namespace qv {

class RemoteSettingsHandler;
class ItemController;
class PlayerController;
class CameraController;
class ProjectileController;
class LevelController;
class WorldController;
class MilestoneController;
class RewardController;
class EventSettingsController;
class UpgradeController;
class KeyController;
class WinStreakController;
class ParticleController;
class InternalUpgradeManager;
class EnergyController;
class EventController;
class ProgressController;
class CurrencyController;
class IHaptics;
class EffectsController;
class PermanentUpgradeController;
class OfferManager;
class MusicController;
class WorldUIController;
class RunController;
class TutorialController;
class SoundSettings;
class SaveSlots;
class CheatToolLinks;
class BackgroundUI;
class IUpgradeEventTarget;

class GameController : public BaseGameController {
  PLATFORM_COMPONENT(GameController)

 public:
  static constexpr const char* resourceFolderName = "assetbundle";
  static constexpr int kTargetFrameRate = 60;
  static constexpr int kTweenCapacity = 500;
  static constexpr int kSequenceCapacity = 5;
  // Opened once when the main scene first starts and kept for the application.
  static std::unique_ptr<platform::AssetBundle>& resourceBundle();

  // One step of Restart: a controller slot to initialise, or an action.
  struct RestartStep {
    const char* name;
    ControllerSlotBase* (*slot)(GameController&);
    void (*action)(GameController&, bool resetState);
  };
  // The fixed initialisation order, written once.
  static std::span<const RestartStep> RestartOrder();

  ControllerSlot<RemoteSettingsHandler> remoteSettingsHandler;
  ControllerSlot<ItemController> itemController;
  ControllerSlot<PlayerController> playerController;
  ControllerSlot<CameraController> cameraController;
  ControllerSlot<ProjectileController> projectileController;
  ControllerSlot<LevelController> levelController;
  ControllerSlot<WorldController> worldController;
  ControllerSlot<MilestoneController> milestoneController;
  ControllerSlot<RewardController> rewardController;
  ControllerSlot<EventSettingsController> eventSettingsController;
  ControllerSlot<UpgradeController> upgradeController;
  ControllerSlot<qv::KeyController> KeyController;
  ControllerSlot<WinStreakController> winStreakController;
  ControllerSlot<ParticleController> particleController;
  ControllerSlot<InternalUpgradeManager> internalUpgradeManager;
  ControllerSlot<EnergyController> energyController;
  ControllerSlot<EventController> eventController;
  ControllerSlot<ProgressController> progressController;
  ControllerSlot<CurrencyController> currencies;
  ControllerSlot<IHaptics> hapticController;
  ControllerSlot<EffectsController> effectsController;
  ControllerSlot<PermanentUpgradeController> permanentUpgradeController;
  ControllerSlot<OfferManager> offerManager;
  ControllerSlot<MusicController> musicController;
  ControllerSlot<WorldUIController> worldUIcontroller;
  ControllerSlot<RunController> runController;
  ControllerSlot<TutorialController> tutorialController;

  // Handles: the hub outlives scene changes, what it points at may not.
  platform::Ref<SoundSettings> soundSettings;
  SaveSlots* saveSlots = nullptr;
  CheatToolLinks* cheatLinks = nullptr;
  BackgroundUI* backgroundUiController = nullptr;

  // Questions and calls to screens and controllers of later subsystems; an
  // unset one answers false (or does nothing).
  struct Links {
    // TutorialState of the first-run tutorial: NotStarted 0, Completed 1, Ignored 2.
    std::function<int()> ftueTutorialState;
    std::function<void()> fadeOutSplashScreen;
    // The in-run upgrade choice that live events' upgrade mutators change.
    std::function<IUpgradeEventTarget*()> upgradeEventTarget;
    // Whether a tutorial runs now.
    std::function<bool()> tutorialActive;
  } links;

  GameController();
  GameController(const GameController& other);
  ~GameController() override;

  void Restart(bool resetState);
  // Clears the save-game store and the preferences and starts the main scene
  // afresh; nothing of the running game is written back over them.
  void DestroySaveGame() override;

  void Start() override;
  // The per-frame loop replaces HandleUpdate, which stays empty.
  void Update() override;

 private:
  void RegisterAsHub();
};

}  // namespace qv
