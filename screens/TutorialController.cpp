/*
 * Runs tutorials one at a time and shows their popups. Each frame the controller either updates
 * the current tutorial and ends it once it reports completion, or walks the list until one becomes
 * current. Begin and End bracket a run: they set and clear the current tutorial, change its run
 * state and have the hub stop and restart the clock. That run state is separate from the saved
 * record, which Save writes and CheckStateOnLoad reads at start-up.
 */
#include "screens/TutorialController.h"

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/UIController.h"
#include "services/analytics/QV_Analytics.h"

namespace qv {

// --- TutorialExplanationPopup ---

void TutorialExplanationPopup::Awake() {
  if (fullscreenButton) fullscreenButton->onClick.AddListener([this] { Hide(); });
  // The popup goes once its hide animation has played.
  BindTweenEnd(gameObject(), hideAnimation, [this] { Destroy(); });
}

void TutorialExplanationPopup::ShowText(const ExplanationPopupData& data, std::function<void()> hide) {
  if (textBoxText) textBoxText->text = data.text;
  transform()->SetLocalPosition({data.popupPosition.x, data.popupPosition.y, 0});
  hideAction = std::move(hide);
  // Tests the member because hide has been moved from and its content is no longer defined.
  const bool tapToHide = static_cast<bool>(hideAction);
  if (fullscreenButton) fullscreenButton->gameObject()->SetActive(tapToHide);
  if (tapToContinueText) tapToContinueText->SetActive(tapToHide);
  RestartTweens(gameObject(), showAnimation);
}

void TutorialExplanationPopup::Hide() {
  // Taken out of the member before it runs, so a Hide called from inside the action can't run it
  // twice. A moved-from function need not be empty, hence the explicit null.
  if (hideAction) {
    auto action = std::move(hideAction);
    hideAction = nullptr;
    action();
  }
  // Without a hide animation there is nothing to wait for.
  if (RestartTweens(gameObject(), hideAnimation) == 0) Destroy();
}

void TutorialExplanationPopup::Destroy() { gameObject()->scene()->Destroy(gameObject()); }

// --- Tutorial ---

void Tutorial::Initialize(TutorialController* owner) {
  GameBehaviour::Initialize(owner ? owner->gameController : nullptr);
  controller.Reset(owner);
  CheckStateOnLoad();
}

void Tutorial::OnInitialize() {
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  tutorialUI.Reset(ui ? ui->tutorial.get() : nullptr);
}

std::string Tutorial::AnalyticsName() const {
  switch (tutorialStep()) {
    case TutorialStep::BasicControls:
      return "BasicControls";
    case TutorialStep::LootboxTutorial:
      return "LootboxTutorial";
    case TutorialStep::PlayerUpgrade:
      return "PlayerUpgrade";
    case TutorialStep::RecycleTutorial:
      return "RecycleTutorial";
    case TutorialStep::PlayerEquip:
      return "PlayerEquip";
  }
  return std::to_string(static_cast<int>(tutorialStep()));
}

void Tutorial::ChangeToActive() {
  if (QV_Analytics* analytics = gameController ? gameController->analytics.Get() : nullptr)
    analytics->LogTutorialStepStarted(AnalyticsName());
}

void Tutorial::ChangeToDone() {
  if (QV_Analytics* analytics = gameController ? gameController->analytics.Get() : nullptr)
    analytics->LogTutorialStepCompleted(AnalyticsName());
}

void Tutorial::ChangeState(State state) {
  if (state == currentState) return;
  // The new state is stored before its hook runs, so a further change made inside the hook is not
  // overwritten.
  currentState = state;
  switch (state) {
    case State::NotActive:
      ChangeToNotActive();
      break;
    case State::Active:
      // Reached from Begin, this call returns at once because a tutorial is already current.
      // Reached from Activate, it makes this one current, and Begin's own ChangeState returns
      // because the state is already Active. Either way the hook runs once.
      if (controller) controller->Begin(this);
      ChangeToActive();
      break;
    case State::Done:
      ChangeToDone();
      break;
    case State::Paused:
      ChangeToPaused();
      break;
    case State::Restart:
      ChangeToRestarting();
      break;
  }
}

void Tutorial::Complete() {
  // Once Done, CheckCompletionRequirements no longer matches, so this tutorial holds back the
  // others until End or PutAside is called.
  ChangeState(State::Done);
  Save();
}

void Tutorial::CheckStartRequirements() {
  if (currentState == State::NotActive && CanStart() && controller) controller->Begin(this);
}

void Tutorial::CheckUnpauseRequirements() {
  if (currentState == State::Paused && CanUnpause()) ChangeState(State::Restart);
}

void Tutorial::CheckCompletionRequirements() {
  if (currentState == State::Active && CanComplete() && controller) controller->End();
}

// --- TutorialController ---

void TutorialController::OnInitialize() {
  LoadData();
  for (const platform::Ref<Tutorial>& tutorial : tutorials)
    if (tutorial) tutorial->Initialize(this);
  // On a fresh install this begins the first run, before anyone hears of the controller.
  HandleUpdate();
  isInitialized = true;
  OnTutorialInitialized.Invoke();
}

void TutorialController::HandleUpdate() {
  if (Tutorial* running = current.get()) {
    running->HandleUpdate();
    running->CheckCompletionRequirements();
    return;
  }
  for (const platform::Ref<Tutorial>& ref : tutorials) {
    Tutorial* tutorial = ref.get();
    if (!tutorial) continue;
    tutorial->CheckStartRequirements();
    // List order is the priority. A tutorial that ends while it begins leaves current empty, and
    // the loop goes on in the same frame.
    if (current) break;
    tutorial->CheckUnpauseRequirements();
    if (current) break;
  }
}

void TutorialController::Begin(Tutorial* tutorial) {
  if (current || !tutorial) return;
  // Set before the state change, so the start hook can already call End or PutAside, and a nested
  // Begin is refused.
  current.Reset(tutorial);
  tutorial->ChangeState(Tutorial::State::Active);
  // A tutorial that ended while it began (something it needs is missing)
  // must not leave the clock stopped.
  if (tutorial->PauseGame() && gameController && current.get() == tutorial) gameController->StartTutorial();
}

void TutorialController::End() {
  Tutorial* finished = current.get();
  if (!finished) return;
  // A tutorial that went through Complete is already Done, and skipping the hook keeps its
  // completion from being reported twice.
  if (finished->currentState != Tutorial::State::Done) {
    finished->currentState = Tutorial::State::Done;
    finished->ChangeToDone();
  }
  finished->Save();
  if (gameController) gameController->EndTutorial();
  SetDirty();
  // Cleared before the event, so a listener can begin another tutorial at once.
  current.Reset();
  OnSubTutorialComplete.Invoke(finished);
}

void TutorialController::PutAside(Tutorial* tutorial) {
  if (!tutorial || current.get() != tutorial) return;
  current.Reset();
  // Written directly, so ChangeToNotActive does not run.
  tutorial->currentState = Tutorial::State::NotActive;
  if (gameController) gameController->EndTutorial();
}

// Gives null when there is no blueprint or it lacks the popup component, so callers must check the
// result.
TutorialExplanationPopup* TutorialController::ShowExplanationPopup(const ExplanationPopupData& data,
                                                                   std::function<void()> hideAction) {
  if (!explanationPopup) return nullptr;
  platform::Transform* parent = popupParent ? popupParent() : nullptr;
  if (!parent) parent = transform();
  platform::GameObject* copy = gameObject()->scene()->Instantiate(*explanationPopup, parent);
  copy->SetActive(true);
  auto* popup = copy->GetComponent<TutorialExplanationPopup>();
  if (!popup) {
    DevLog::LogError(this, "[Tutorial] -> The explanation popup blueprint has no TutorialExplanationPopup");
    gameObject()->scene()->Destroy(copy);
    return nullptr;
  }
  popup->ShowText(data, std::move(hideAction));
  return popup;
}

}  // namespace qv
