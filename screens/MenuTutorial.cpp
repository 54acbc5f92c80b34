/*
 * Runs one main-menu tutorial as a numbered sequence of steps that a subclass supplies through
 * ProgressTutorial. ChangeToActive starts at step 0, and a matching tab tap or a call to
 * IncreaseTutorialProgress moves to the next step. FocusOn and Explain show a step's highlight and
 * text, while HandleUpdate watches that the highlighted control still exists. A run start puts the
 * tutorial aside, ChangeToDone cleans up after it, and GiveUp ends it through the controller when
 * something needed is missing. The lookups into the game controller return null when a link is
 * absent, so their results are tested before use.
 */
#include "screens/MenuTutorial.h"

#include "core/GameController.h"
#include "items/ItemController.h"
#include "platform/scene/GameObject.h"
#include "progression/CurrencyController.h"
#include "progression/PermanentUpgradeController.h"
#include "run/RunController.h"
#include "run/WorldController.h"
#include "screens/MainMenuUI.h"
#include "screens/TutorialUI.h"
#include "screens/UIController.h"
#include "toolkit/DevLog.h"

namespace qv {

// Stopping first keeps it to one listener. With a null button the old listener is still dropped
// and nothing replaces it.
void MenuTutorial::ButtonListener::Listen(platform::Button* b, std::function<void()> fn) {
  Stop();
  if (!b) return;
  button.Reset(b);
  token = b->onClick.AddListener(std::move(fn));
}

void MenuTutorial::ButtonListener::Stop() {
  // A button that has been destroyed needs no removal, so then only the stored state is cleared.
  // Token 0 means that nothing is registered.
  if (platform::Button* b = button.get(); b && token) b->onClick.RemoveListener(token);
  button.Reset();
  token = 0;
}

void MenuTutorial::OnInitialize() {
  Tutorial::OnInitialize();
  MainMenuUI* menu = Menu();
  tutorial.Reset(menu ? menu->tutorialUI.get() : nullptr);
  // Lazy: a second initialisation registers nothing twice.
  if (menu) EventExtensions::AddLazyListener(menu->OnOpen, this, "TutorialAtMain", [this] { OnOpenMainMenu(); });
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr)
    EventExtensions::AddLazyListener(run->OnRunStart, this, "TutorialRunStart", [this] { OnRunStart(); });
}

void MenuTutorial::OnRunStart() {
  // Cleared before the check below, so a tutorial that is not the current one also learns that the
  // player has left the menu.
  atMain = false;
  if (!controller || controller->Current() != this) return;
  DevLog::Log(this, "[Tutorial] -> " + AnalyticsName() + " waits for the next visit of the main menu");
  RemoveListeners();
  if (TutorialUI* layer = tutorial.get()) layer->HideAll(true);
  // This also clears the popup's tap action, so leaving for a run does not count as a tap that
  // advances the step.
  HideExplanation();
  controller->PutAside(this);
}

MainMenuUI* MenuTutorial::Menu() const {
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  return ui ? ui->mainMenuUI.get() : nullptr;
}

BottomBarUI* MenuTutorial::Bar() const {
  MainMenuUI* menu = Menu();
  return menu ? menu->bottombar.get() : nullptr;
}

CurrencyController* MenuTutorial::Wallets() const {
  return gameController ? gameController->currencies.Get() : nullptr;
}

ItemController* MenuTutorial::Items() const {
  return gameController ? gameController->itemController.Get() : nullptr;
}

WorldController* MenuTutorial::World() const {
  return gameController ? gameController->worldController.Get() : nullptr;
}

PermanentUpgradeController* MenuTutorial::Upgrades() const {
  return gameController ? gameController->permanentUpgradeController.Get() : nullptr;
}

// An ignored first tutorial counts like a completed one; without a controller the answer is no.
bool MenuTutorial::FirstRunCompleted() const {
  if (!controller) return false;
  const TutorialState first = controller->FTUETutorial();
  return first == TutorialState::Completed || first == TutorialState::Ignored;
}

// Completion comes from the subclass's SavedState, not from the step number, so reaching a late
// step is not enough by itself.
bool MenuTutorial::CanComplete() { return SavedState() == TutorialState::Completed; }

void MenuTutorial::ChangeToActive() {
  DevLog::Log(this, StartLine());
  Tutorial::ChangeToActive();
  // A tutorial that was put aside starts over here. The reset comes before Prepare and the first
  // ProgressTutorial, so both see step 0 and not the step of the earlier attempt.
  step = 0;
  Prepare();
  ProgressTutorial();
}

void MenuTutorial::ChangeToDone() {
  RemoveListeners();
  if (TutorialUI* layer = tutorial.get()) layer->HideAll(true);
  HideExplanation();
  DevLog::Log(this, EndLine());
  Tutorial::ChangeToDone();
}

// An override has to call this version too, or the tab listener and the watch on the focused
// control stay on after the tutorial has stopped.
void MenuTutorial::RemoveListeners() {
  StopListeningForTab();
  watchingFocus_ = false;
  focused_.Reset();
}

void MenuTutorial::IncreaseTutorialProgress() {
  // The step is raised first because ProgressTutorial acts on the new value: a tap during step 0
  // makes it run step 1.
  ++step;
  ProgressTutorial();
}

void MenuTutorial::HandleUpdate() {
  // The watch flag tells a control that vanished from one that was never set: watching with an
  // empty reference means it is gone. GiveUp clears the flag, so the error is logged once and not
  // every frame.
  if (currentState != State::Active || !watchingFocus_ || focused_) return;
  GiveUp("the control in focus is gone");
}

// A call while already listening swaps the tab and the condition without adding a second listener.
// The condition is evaluated at the moment of the tap, not here.
void MenuTutorial::ListenForTab(BottomBarType tab, std::function<bool()> also) {
  tab_ = tab;
  tabCondition_ = std::move(also);
  if (listeningForTab_) return;
  if (BottomBarUI* bar = Bar()) {
    bar->OnButtonClicked.AddListener(this, &MenuTutorial::OnTabClicked);
    listeningForTab_ = true;
  }
}

void MenuTutorial::StopListeningForTab() {
  if (!listeningForTab_) return;
  listeningForTab_ = false;
  if (BottomBarUI* bar = Bar()) bar->OnButtonClicked.RemoveListener(this, &MenuTutorial::OnTabClicked);
}

void MenuTutorial::OnTabClicked(BottomBarType type) {
  // Other tabs leave the step as it is.
  if (type != tab_ || (tabCondition_ && !tabCondition_())) return;
  // Stops before advancing, because the next step may call ListenForTab itself. In the opposite
  // order that fresh listener would be removed straight away.
  StopListeningForTab();
  IncreaseTutorialProgress();
}

// A false result means GiveUp has already run, so the calling step should do nothing more.
bool MenuTutorial::FocusOn(int index, bool withHand) {
  MainMenuUI* menu = Menu();
  TutorialUI* layer = tutorial.get();
  if (!menu || !layer) {
    GiveUp("the main menu has no tutorial layer");
    return false;
  }
  // With four targets, indexes 0 to 3 pass, while -1 and 4 end the tutorial. The negative test
  // must come before the cast to size_t, which would turn -1 into a huge number.
  if (index < 0 || index >= static_cast<int>(menu->tutorialFocusTargets.size())) {
    GiveUp("the main menu has no focus target " + std::to_string(index));
    return false;
  }
  const TutorialFocusTarget& target = menu->tutorialFocusTargets[static_cast<size_t>(index)];
  if (!target.targetTransform) {
    GiveUp("focus target " + std::to_string(index) + " has no control");
    return false;
  }
  layer->ShowFocus(withHand, target);
  // The reference is set before the watch is switched on, since a watch with an empty reference
  // reads as a lost control.
  focused_.Reset(target.targetTransform->transform());
  watchingFocus_ = true;
  return true;
}

// Any explanation still showing is hidden first, without running its tap action. A null result for
// a missing text means that hideAction has already run, so the step may have moved on by the time
// this returns.
TutorialExplanationPopup* MenuTutorial::Explain(int index, std::function<void()> hideAction) {
  HideExplanation();
  if (!controller) return nullptr;
  const auto& texts = controller->explanationPopupData;
  if (index < 0 || index >= static_cast<int>(texts.size())) {
    DevLog::LogError(this, "[Tutorial] -> There is no explanation text {0}; the step goes on without it", index);
    // Nothing to tap away: what the tap would have done happens now.
    if (hideAction) hideAction();
    return nullptr;
  }
  TutorialExplanationPopup* popup = controller->ShowExplanationPopup(texts[static_cast<size_t>(index)], std::move(hideAction));
  explanationPopup.Reset(popup);
  return popup;
}

void MenuTutorial::HideFocus() {
  // The watch ends with the highlight; otherwise a control that is removed later would end a
  // tutorial that no longer points at it.
  watchingFocus_ = false;
  focused_.Reset();
  if (TutorialUI* layer = tutorial.get()) layer->HideAll(false);
}

void MenuTutorial::HideExplanation() {
  TutorialExplanationPopup* popup = explanationPopup.get();
  // The reference is emptied before Hide, so a nested call finds no popup to hide a second time.
  explanationPopup.Reset();
  if (!popup) return;
  // The tutorial hides it: its tap action is not the player's.
  popup->hideAction = nullptr;
  popup->Hide();
}

void MenuTutorial::GiveUp(const std::string& why) {
  DevLog::LogError(this, "[Tutorial] -> " + AnalyticsName() + " ends early: " + why);
  watchingFocus_ = false;
  // Ends the tutorial only while it is the current one; otherwise the call would end whichever
  // tutorial is running instead.
  if (controller && controller->Current() == this) controller->End();
}

}  // namespace qv
