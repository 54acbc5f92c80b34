/*
 * Walks the player through four steps: open the upgrades tab, buy an upgrade, wait behind a
 * blocker for its animation, finish. ProgressTutorial sets up the current step, and taps,
 * announcements or the timeout in HandleUpdate move on to the next one. Step 2 also saves a
 * close-enough flag, so a session that stops during the animation still counts as completed on the
 * next load.
 */
#include "screens/PlayerUpgradeTutorial.h"

#include "platform/time/Time.h"
#include "progression/CurrencyController.h"
#include "screens/MainMenuUI.h"
#include "screens/TutorialUI.h"
#include "toolkit/DevLog.h"

namespace qv {

TutorialState PlayerUpgradeTutorial::SavedState() {
  return controller ? controller->playerUpgradeTutorial() : TutorialState::NotStarted;
}

void PlayerUpgradeTutorial::CheckStateOnLoad() {
  PermanentUpgradeController* upgrades = Upgrades();
  // Either sign shows that the purchase was made: the flag left by step 2, or an upgrade count
  // above zero. The flag is cleared because the completed state replaces it.
  if (controller && (controller->PlayerUpgradeTutorialCloseEnough() || (upgrades && upgrades->GetAmountUpgraded() > 0))) {
    controller->PlayerUpgradeTutorialCloseEnough(false);
    controller->playerUpgradeTutorial(TutorialState::Completed);
  }
  if (SavedState() == TutorialState::Completed) currentState = State::Done;
}

bool PlayerUpgradeTutorial::CanStart() {
  if (!FirstRunCompleted() || SavedState() == TutorialState::Completed || !atMain) return false;
  PermanentUpgradeController* upgrades = Upgrades();
  CurrencyController* wallets = Wallets();
  // Step 1 can only be passed by buying, so the tutorial does not start until the next upgrade is
  // affordable.
  return upgrades && wallets && wallets->SoftCurrency().CanAfford(upgrades->GetCurrentUpgradeCost());
}

void PlayerUpgradeTutorial::Save() {
  if (controller) controller->playerUpgradeTutorial(TutorialState::Completed);
}

void PlayerUpgradeTutorial::Prepare() {
  if (BottomBarUI* bar = Bar()) {
    bar->UnlockButton(BottomBarType::PlayerUpgrades);
    bar->ToggleSpecialPizzazz(BottomBarType::PlayerUpgrades, true);
  }
}

void PlayerUpgradeTutorial::RemoveListeners() {
  MenuTutorial::RemoveListeners();
  upgradeButton_.Stop();
  tapPending_ = false;
  if (listeningForAnimation_)
    if (MainMenuUI* menu = Menu()) menu->OnUpgradeAnimationDone.RemoveListener(this, &PlayerUpgradeTutorial::OnUpgradeAnimationDone);
  listeningForAnimation_ = false;
  // A negative time means that no blocker is being timed; HandleUpdate tests for it.
  blockerSince_ = -1;
}

void PlayerUpgradeTutorial::ProgressTutorial() {
  MainMenuUI* menu = Menu();
  TutorialUI* layer = tutorial.get();
  switch (step) {
    case 0:
      ListenForTab(BottomBarType::PlayerUpgrades);
      break;
    case 1: {
      if (!FocusOn(0, true)) return;
      Explain(0, nullptr);
      PermanentUpgradeController* upgrades = Upgrades();
      // The baseline for judging a tap: with 3 upgrades here, a count of 4 after the tap moves on,
      // while 3 keeps waiting.
      boughtBefore_ = upgrades ? upgrades->GetAmountUpgraded() : 0;
      if (!menu || !menu->upgradeButton) {
        GiveUp("the main menu has no upgrade button");
        return;
      }
      upgradeButton_.Listen(menu->upgradeButton.get(), [this] { OnUpgradeButton(); });
      break;
    }
    case 2:
      upgradeButton_.Stop();
      // Set as soon as the purchase is seen, before the animation, because from here on nothing is
      // left for the player to learn or pay for.
      if (controller) controller->PlayerUpgradeTutorialCloseEnough(true);
      HideFocus();
      if (layer) layer->ShowCompleteOverlay();
      // The flag keeps a repeated setup of this step from adding the listener twice, and tells the
      // removal code whether there is one to remove.
      if (menu && !listeningForAnimation_) {
        menu->OnUpgradeAnimationDone.AddListener(this, &PlayerUpgradeTutorial::OnUpgradeAnimationDone);
        listeningForAnimation_ = true;
      }
      // Unscaled time keeps running when the game's time scale is zero, so a paused game cannot
      // hold the blocker up.
      blockerSince_ = platform::Time::unscaledTime();
      break;
    case 3:
      if (menu && listeningForAnimation_)
        menu->OnUpgradeAnimationDone.RemoveListener(this, &PlayerUpgradeTutorial::OnUpgradeAnimationDone);
      listeningForAnimation_ = false;
      blockerSince_ = -1;
      if (layer) layer->HideCompleteOverlay();
      if (controller) controller->End();
      break;
    default:
      break;
  }
}

void PlayerUpgradeTutorial::OnUpgradeButton() {
  // The menu's own handler may run after this one: whether a level was
  // bought is looked at in the next frame.
  if (step == 1) tapPending_ = true;
}

void PlayerUpgradeTutorial::HandleUpdate() {
  MenuTutorial::HandleUpdate();
  if (currentState != State::Active) return;
  if (step == 1 && tapPending_) {
    tapPending_ = false;
    PermanentUpgradeController* upgrades = Upgrades();
    if (upgrades && upgrades->GetAmountUpgraded() > boughtBefore_) {
      HideExplanation();
      IncreaseTutorialProgress();
    } else {
      DevLog::LogWarning(this, "[Tutorial] -> The upgrade tap bought nothing; the tutorial waits for the next one");
    }
    return;
  }
  // With a timeout of 10 and a blocker raised at 100, the first update after 110 moves on to step
  // 3, which hides the overlay and ends the tutorial.
  if (step == 2 && blockerSince_ >= 0 && platform::Time::unscaledTime() - blockerSince_ > blockerTimeout) {
    DevLog::LogWarning(this, "[Tutorial] -> The upgrade's roulette did not end in time; the blocker is lifted");
    IncreaseTutorialProgress();
  }
}

void PlayerUpgradeTutorial::OnUpgradeAnimationDone(PermanentUpgradeType, int, int) {
  // An announcement that comes after the timeout finds a later step and is ignored, so the
  // tutorial cannot advance twice.
  if (step == 2) IncreaseTutorialProgress();
}

}  // namespace qv
