#pragma once
// The tutorials' saved states, and the one tutorial that runs at a time. Each
// frame the controller ends the running tutorial when it is done, or starts
// the first one whose start conditions hold; while one runs, the hub's
// tutorial flag stops game time, the game-time event, the autosave and the
// screens' per-frame pass. Everyone else only reads the states.
#include <functional>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "core/PersistedGameBehaviour.h"
#include "core/TutorialProgress.h"
#include "core/TutorialStep.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "toolkit/Event.h"
#include "toolkit/TypedEvents.h"

namespace qv {

enum class TutorialState : int { NotStarted = 0, Completed = 1, Ignored = 2 };

}  // namespace qv

GATERUN_ENUM_NAMES(qv::TutorialState, {NotStarted, "NotStarted"}, {Completed, "Completed"},
                   {Ignored, "Ignored"});

namespace qv {

struct TutorialControllerState {
  static constexpr std::string_view kXmlName = "TutorialControllerState";
  TutorialState ftueTutorial = TutorialState::NotStarted;
  TutorialState lootboxTutorial = TutorialState::NotStarted;
  TutorialState playerEquipTutorial = TutorialState::NotStarted;
  TutorialState playerUpgradeTutorial = TutorialState::NotStarted;
  // The upgrade was bought while its tutorial ran; it counts as done at the next load.
  bool playerUpgradeTutorialCloseEnough = false;
  TutorialState recycleTutorial = TutorialState::NotStarted;
  // The lootbox tutorial's gems were paid out: a relaunch before the box is
  // bought must not pay them again.
  bool lootboxTutorialGemsGranted = false;

  template <class V>
  void Fields(V& v) {
    v("ftueTutorial", ftueTutorial);
    v("lootboxTutorial", lootboxTutorial);
    v("playerEquipTutorial", playerEquipTutorial);
    v("playerUpgradeTutorial", playerUpgradeTutorial);
    v("playerUpgradeTutorialCloseEnough", playerUpgradeTutorialCloseEnough);
    v("recycleTutorial", recycleTutorial);
    v("lootboxTutorialGemsGranted", lootboxTutorialGemsGranted);
  }
};

struct ExplanationPopupData {
  std::string text;
  platform::Vector2 popupPosition;  // local position on the main-menu canvas

  template <class V>
  void Fields(V& v) {
    v("text", text);
    v("popupPosition", popupPosition);
  }
};

// One explanation shown by a tutorial. With a hide action, a tap anywhere
// hides it; without one, it stays until its tutorial hides it.
class TutorialExplanationPopup : public platform::Component {
  PLATFORM_COMPONENT(TutorialExplanationPopup)

 public:
  platform::Ref<platform::Text> textBoxText;
  platform::Ref<platform::GameObject> tapToContinueText;
  std::string showAnimation = "TutorialPopup_Show";
  std::string hideAnimation = "TutorialPopup_Hide";
  platform::Ref<platform::Button> fullscreenButton;
  std::function<void()> hideAction;

  template <class V>
  void Fields(V& v) {
    v("textBoxText", textBoxText);
    v("tapToContinueText", tapToContinueText);
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("fullscreenButton", fullscreenButton);
  }

  void ShowText(const ExplanationPopupData& data, std::function<void()> hide);
  void Hide();
  void Destroy();

  void Awake() override;
};

class TutorialController;

// One tutorial of the chain. Subclasses say when they may start and when
// they are done; the controller begins and ends them.
class Tutorial : public GameBehaviour {
 public:
  enum class State : int { NotActive = 0, Active = 1, Done = 2, Paused = 3, Restart = 4 };

  State currentState = State::NotActive;
  platform::Ref<TutorialController> controller;
  platform::Ref<GameBehaviour> tutorialUI;
  platform::Ref<TutorialExplanationPopup> explanationPopup;

  virtual TutorialStep tutorialStep() const = 0;
  // Brings the run state in line with the saved state after loading.
  virtual void CheckStateOnLoad() = 0;
  virtual bool CanStart() = 0;
  virtual bool CanUnpause() { return false; }
  virtual bool CanComplete() = 0;
  virtual void ChangeToNotActive() {}
  // Sends the analytics step start.
  virtual void ChangeToActive();
  // Sends the analytics step completion.
  virtual void ChangeToDone();
  virtual void ChangeToPaused() {}
  virtual void ChangeToRestarting() {}
  // Writes Completed into the saved record.
  virtual void Save() = 0;
  // Every tutorial stops the game's clock while it runs.
  virtual bool PauseGame() const { return true; }

  using GameBehaviour::Initialize;
  // Binds the tutorial to the hub, then to its controller, then reads its saved state.
  virtual void Initialize(TutorialController* owner);

  State CurrentState() const { return currentState; }
  bool Started() const { return currentState != State::NotActive; }
  bool HasCompleted() const { return currentState == State::Done; }
  std::string AnalyticsName() const;
  void ChangeState(State state);
  void Activate() { ChangeState(State::Active); }
  // Done (with its hook unless already done) and saved; the controller keeps it current.
  void Complete();
  void Restart() {}
  void CheckStartRequirements();
  void CheckUnpauseRequirements();
  void CheckCompletionRequirements();

 protected:
  void OnInitialize() override;
};

class TutorialEvent : public Event<Tutorial*> {};

class TutorialController : public PersistedGameBehaviour<TutorialControllerState>, public TutorialProgress {
  PLATFORM_COMPONENT(TutorialController)

 public:
  static constexpr const char* kPersistedFieldName = "TutorialController";

  // The popup blueprint and its texts: 0 player upgrade, 1 player equip,
  // 2 lootbox, 3 and 4 recycle.
  platform::Ref<platform::GameObject> explanationPopup;
  std::vector<ExplanationPopupData> explanationPopupData;
  ActionEvent OnTutorialInitialized;
  // The first run is stored as completed.
  ActionEvent OnTutorialComplete;
  TutorialEvent OnSubTutorialComplete;
  // Tried in this order each frame; empty entries are skipped.
  std::vector<platform::Ref<Tutorial>> tutorials;
  platform::Ref<Tutorial> current;
  bool isInitialized = false;
  bool isForceHidingUI = false;
  // Where explanation popups are placed (the main menu); unset: under the controller.
  std::function<platform::Transform*()> popupParent;

  template <class V>
  void Fields(V& v) {
    v("explanationPopup", explanationPopup);
    v("explanationPopupData", explanationPopupData);
    v("tutorials", tutorials);
  }

  std::string PersistedFieldName() const override { return kPersistedFieldName; }
  void TestSaveLoad() override {}

  TutorialState FTUETutorial() { return State().ftueTutorial; }
  void FTUETutorial(TutorialState value) { Set(State().ftueTutorial, value); }
  TutorialState TutorialStages() { return FTUETutorial(); }
  void TutorialStages(TutorialState value) { FTUETutorial(value); }
  TutorialState playerUpgradeTutorial() { return State().playerUpgradeTutorial; }
  void playerUpgradeTutorial(TutorialState value) { Set(State().playerUpgradeTutorial, value); }
  TutorialState playerEquipTutorial() { return State().playerEquipTutorial; }
  void playerEquipTutorial(TutorialState value) { Set(State().playerEquipTutorial, value); }
  TutorialState lootboxTutorial() { return State().lootboxTutorial; }
  void lootboxTutorial(TutorialState value) { Set(State().lootboxTutorial, value); }
  TutorialState recycleTutorial() { return State().recycleTutorial; }
  void recycleTutorial(TutorialState value) { Set(State().recycleTutorial, value); }
  bool PlayerUpgradeTutorialCloseEnough() { return State().playerUpgradeTutorialCloseEnough; }
  void PlayerUpgradeTutorialCloseEnough(bool value) {
    State().playerUpgradeTutorialCloseEnough = value;
    SetDirty();
  }

  bool LootboxTutorialGemsGranted() { return State().lootboxTutorialGemsGranted; }
  void LootboxTutorialGemsGranted(bool value) {
    State().lootboxTutorialGemsGranted = value;
    SetDirty();
  }

  bool IsInitialized() const override { return isInitialized; }
  ActionEvent& TutorialInitialized() override { return OnTutorialInitialized; }
  ActionEvent& TutorialCompleted() override { return OnTutorialComplete; }
  bool LootboxTutorialCompleted() override { return lootboxTutorial() == TutorialState::Completed; }
  bool IsActive() const { return static_cast<bool>(current); }
  Tutorial* Current() const { return current.get(); }
  void Begin(Tutorial* tutorial);
  void End();
  // The current tutorial stops without being saved as done: it is not
  // active any more and may start again; the clock runs again.
  void PutAside(Tutorial* tutorial);
  void HandleUpdate() override;

  TutorialExplanationPopup* ShowExplanationPopup(const ExplanationPopupData& data,
                                                 std::function<void()> hideAction);
  void ForceHideUI(bool active) { isForceHidingUI = active; }
  bool IsForceHidingUI() const { return isForceHidingUI; }

 protected:
  void OnInitialize() override;
  // A missing record is a fresh one that is not written until a state changes.
  void InitializeData() override { state.emplace(); }

 private:
  void Set(TutorialState& field, TutorialState value) {
    field = value;
    SetDirty();
  }
};

}  // namespace qv
