/*
 * Runs one revive offer from Show to a single result. A countdown, a watched video, a purchase or
 * a confirmed quit ends in OnResultKnown, which either calls the fail callback and hides, or plays
 * the success animation and then hides. Three flags steer this: isOpen spans the whole showing,
 * isActive is true while the countdown and the two revive buttons may act, and isClosing blocks
 * further results until the hide animation has ended. Waiting work runs in routines and callbacks
 * that hold a Ref to the popup and check it again before touching it.
 */
#include "screens/RevivePopupUI.h"

#include <cmath>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "platform/text/Format.h"
#include "platform/time/Time.h"
#include "player/PlayerController.h"
#include "player/PlayerInstanceSettings.h"
#include "progression/CurrencyController.h"
#include "progression/KeyController.h"
#include "progression/WinStreakController.h"
#include "run/WorldController.h"
#include "screens/PanelOverlayUI.h"
#include "screens/UIController.h"
#include "services/ads/AdSettings.h"

namespace qv {

// Can run again on a live popup. The click listeners are added on the first run only, since a
// second set would fire each handler twice per tap. The prices and texts are refreshed on each
// run.
void RevivePopupUI::OnInitialize() {
  if (!bound_) {
    bound_ = true;
    if (closeBtn) closeBtn->onClick.AddListener([this] { OpenQuitConfirmation(); });
    if (RVReviveBtn) RVReviveBtn->onClick.AddListener([this] { OnRVBtnClick(); });
    if (buyReviveBtn) buyReviveBtn->onClick.AddListener([this] { OnBuyBtnClick(); });
    if (confirmButton) confirmButton->onClick.AddListener([this] { QuitConfirmed(); });
    for (auto* b : {&cancelButton, &backgroundButton})
      if (*b) (*b)->onClick.AddListener([this] { QuitCanceled(); });
  }
  if (countdownTxt) countdownTxt->text = std::to_string(ReviveAdTimer());
  if (buyCostTxt) buyCostTxt->text = std::to_string(BuyReviveCost());
  // Setting up again while the offer is on screen must not switch it off, so the objects are
  // hidden only when the popup is closed.
  if (!isOpen) {
    SetActive(gameObject(), false);
    SetActive(quitPopup.get(), false);
    SetActive(reviveSuccessful.get(), false);
  }
}

// Falls back to 5 seconds without a game controller or settings. Both the starting time and the
// full length of the bar come from here, so they agree.
int RevivePopupUI::ReviveAdTimer() const {
  const qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  return settings ? settings->adGameSettings->reviveAdTimer : 5;
}

// Used for the price label and for the affordability check, so both show the same amount; 100
// stands in when there are no settings.
int RevivePopupUI::BuyReviveCost() const {
  const qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  return settings ? settings->playerSettings->buyReviveCost : 100;
}

// The routines started here outlive steps that switch the popup's own object off, so the game
// controller carries them where there is one. The popup itself is the fallback.
platform::Component* RevivePopupUI::Host() {
  return gameController ? static_cast<platform::Component*>(gameController)
                        : static_cast<platform::Component*>(this);
}

bool RevivePopupUI::WorldCompleted() const {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  return world && world->WorldCompleted();
}

// The video button is enabled without asking whether a video is ready; that is found out after the
// tap. The purchase button needs wallets that can cover the cost. While closing, nothing changes,
// so the buttons OnResultKnown disabled stay disabled.
void RevivePopupUI::UpdateButtons() {
  if (isClosing) return;
  if (trackAdOffered) trackAdOffered();
  if (RVReviveBtn) RVReviveBtn->SetInteractable(true);
  CurrencyController* wallets = gameController ? gameController->currencies.Get() : nullptr;
  if (buyReviveBtn)
    buyReviveBtn->SetInteractable(wallets && wallets->HardCurrency().CanAfford(BuyReviveCost()));
}

// A call while the popup is open is ignored and its callback dropped. UpdateButtons must run
// before the button check, which reads the states it has just set.
void RevivePopupUI::Show(std::function<void()> failCallback) {
  if (isOpen) return;
  UpdateButtons();
  currentFailCallback = std::move(failCallback);
  const bool anyButton = (RVReviveBtn && RVReviveBtn->IsInteractable()) ||
                         (buyReviveBtn && buyReviveBtn->IsInteractable());
  // Nothing to offer means the popup never opens and the death counts as final at once. This takes
  // a popup without a video button whose gem price can't be paid, as a video button that is set is
  // always enabled here.
  if (!anyButton) {
    if (auto fail = currentFailCallback) fail();
    return;
  }
  isOpen = true;
  SetActive(gameObject(), true);
  RestartTweens(gameObject(), tweenShow);
  SetUpContent();
  // Set last, so Update starts counting only once the content and the timer are in place.
  isActive = true;
}

void RevivePopupUI::SetUpContent() {
  reviveTimer = static_cast<float>(ReviveAdTimer());
  ShowCountdown(reviveTimer);
  const bool completed = WorldCompleted();
  SetActive(loseKeysHolder.get(), !completed);
  SetActive(completedKeysHolder.get(), completed);
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  KeyController* keys = gameController ? gameController->KeyController.Get() : nullptr;
  if (loseKeysTxt) {
    // The current world is the index into the list of key losses. Without a controller, or with a
    // world beyond the list, the text reads "-0".
    const int w = world ? world->CurrentWorld() : 0;
    int lost = 0;
    if (keys && w >= 0 && w < static_cast<int>(keys->settings.loseKeysPerWorld.size()))
      lost = keys->settings.loseKeysPerWorld[static_cast<std::size_t>(w)];
    loseKeysTxt->text = "-" + std::to_string(lost);
  }
  WinStreakController* streak =
      gameController ? gameController->winStreakController.Get() : nullptr;
  const int current = streak ? streak->CurrentStreak() : 0;
  // A streak of zero has nothing to lose, so its whole block is hidden. Otherwise the amount is
  // shown and the chest parts are tinted by the streak's length.
  if (current == 0) {
    SetActive(chestLossHolder.get(), false);
  } else {
    SetActive(chestLossHolder.get(), true);
    if (chestLossIndicatorAmount) chestLossIndicatorAmount->text = std::to_string(current);
    if (const qv::ArtSettings* art = gameController ? ArtSettings() : nullptr) {
      const platform::Color colour = art->winStreakChestSettings.GetChestColor(current);
      for (const platform::Ref<platform::Image>& part : chestColorizedParts)
        if (part) part->color = colour;
    }
  }
  if (useTimer && tweenCountdown) tweenCountdown->Restart();
}

void RevivePopupUI::ShowCountdown(float seconds) {
  // Rounds up, so the last partial second still reads 1 and 0 appears only when time is up. With a
  // total of 5 and 4.2 seconds left the text is 5 and the bar is filled to 0.84.
  const int shown = seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds));
  if (countdownTxt) countdownTxt->text = std::to_string(shown);
  const float total = static_cast<float>(ReviveAdTimer());
  // A total of zero would divide by zero, so the bar is then drawn empty.
  if (fillBar) fillBar->SetFillAmount(total > 0 ? std::max(0.0f, seconds) / total : 0);
}

void RevivePopupUI::Update() {
  // A pending video or purchase clears isActive, which freezes reviveTimer at its value until
  // SetActiveAgain.
  if (!useTimer || !isActive) return;
  reviveTimer -= platform::Time::deltaTime();
  if (reviveTimer <= 0) {
    reviveTimer = 0;
    ShowCountdown(0);
    isActive = false;
    OnResultKnown(false);
    return;
  }
  ShowCountdown(reviveTimer);
}

// Resumes after a video or purchase that came to nothing. The timer goes on from where it stopped,
// and the tween is played on, not restarted, to match. A popup already closing stays inactive.
void RevivePopupUI::SetActiveAgain() {
  if (isClosing) return;
  isActive = true;
  if (useTimer && tweenCountdown) tweenCountdown->Play();
}

// Clearing isActive first locks out a second tap, the purchase button and the countdown while the
// answer is awaited. The wait overlay reports whether a video is available, then TryShowReviveAd
// reports whether it was watched. A failure at either step reopens the offer.
void RevivePopupUI::OnRVBtnClick() {
  if (!isActive) return;
  isActive = false;
  if (useTimer && tweenCountdown) tweenCountdown->Pause();
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  PanelOverlayUI* overlay = ui ? ui->panelOverlayUI.get() : nullptr;
  // The popup may be gone by the time a callback comes, so each callback checks this Ref, not a
  // bare pointer.
  const platform::Ref<RevivePopupUI> self(this);
  auto afterWait = [self](bool available) {
    if (!self) return;
    PlayerController* players =
        self->gameController ? self->gameController->playerController.Get() : nullptr;
    if (!available || !players) {
      self->SetActiveAgain();
      return;
    }
    players->TryShowReviveAd([self](bool watched) {
      if (self) self->OnAdResult(watched);
    });
  };
  // Without an overlay nobody can report on the video, so the tap is treated as "not available"
  // and the offer resumes.
  if (overlay)
    overlay->ShowWaitForAd("Loading Ads...", afterWait);
  else
    afterWait(false);
}

void RevivePopupUI::OnAdResult(bool watched) {
  if (watched)
    OnResultKnown(true);
  else
    SetActiveAgain();
}

// Takes the same lock as the video button, but the answer comes within the call: a refused
// purchase puts the offer back in the same step.
void RevivePopupUI::OnBuyBtnClick() {
  if (!isActive) return;
  isActive = false;
  if (useTimer && tweenCountdown) tweenCountdown->Pause();
  PlayerController* players = gameController ? gameController->playerController.Get() : nullptr;
  if (players && players->BuyRevive())
    OnResultKnown(true);
  else
    SetActiveAgain();
}

void RevivePopupUI::OnResultKnown(bool revived) {
  // A result comes once: the countdown, a tap and an ad's late answer may race.
  if (isClosing || !isOpen) return;
  // Set before anything is called, so a result reported from inside the callback is turned away by
  // the check above.
  isClosing = true;
  isActive = false;
  if (RVReviveBtn) RVReviveBtn->SetInteractable(false);
  if (buyReviveBtn) buyReviveBtn->SetInteractable(false);
  if (revived) {
    Host()->StartCoroutine(RevivedRoutine());
    return;
  }
  // The member is emptied before the call, so the callback can't run twice. It runs while isOpen
  // is still true, so a Show made from inside it is ignored.
  if (auto fail = std::exchange(currentFailCallback, {})) fail();
  Hide(false);
}

// Success has no callback of its own; the fail callback is dropped and the pending keys are
// cleared. The success view stays for tweenReviveDuration before the ordinary hide starts.
platform::Routine RevivePopupUI::RevivedRoutine() {
  const platform::Ref<RevivePopupUI> self(this);
  if (KeyController* keys = gameController ? gameController->KeyController.Get() : nullptr)
    keys->ClearPendingKeys();
  currentFailCallback = {};
  SetActive(reviveSuccessful.get(), true);
  RestartTweens(gameObject(), tweenRevive);
  co_await platform::WaitRealtime(tweenReviveDuration);
  if (self) self->Hide(false);
}

// Works in two passes. The animated call only starts the tween and a routine; after
// tweenHideDuration that routine calls again with instant set, which switches the objects off and
// resets the flags. Until then isOpen stays true and a new Show is refused.
void RevivePopupUI::Hide(bool instant) {
  if (!isOpen) return;
  if (!instant) {
    RestartTweens(gameObject(), tweenHide);
    Host()->StartCoroutine(HideRoutine());
    return;
  }
  SetActive(gameObject(), false);
  SetActive(reviveSuccessful.get(), false);
  SetActive(quitPopup.get(), false);
  isOpen = false;
  isClosing = false;
  isActive = false;
}

platform::Routine RevivePopupUI::HideRoutine() {
  const platform::Ref<RevivePopupUI> self(this);
  co_await platform::Wait(tweenHideDuration);
  if (self) self->Hide(true);
}

// Does not touch isActive, so the countdown goes on behind the confirmation.
void RevivePopupUI::OpenQuitConfirmation() {
  if (!isOpen || isClosing) return;
  const bool completed = WorldCompleted();
  // Skipping applies only to a completed world. In an uncompleted one this mode still opens the
  // confirmation, with both texts left as they were.
  if (worldCompletedLogic == WorldCompletedLogic::SkipConfirmation && completed) {
    HideConfirmation();
    OnResultKnown(false);
    return;
  }
  if (worldCompletedLogic == WorldCompletedLogic::Default) {
    SetActive(warningText.get(), true);
    SetActive(completedText.get(), false);
  } else if (worldCompletedLogic == WorldCompletedLogic::ShowAlternative) {
    SetActive(warningText.get(), !completed);
    SetActive(completedText.get(), completed);
  }
  SetActive(quitPopup.get(), true);
  RestartTweens(quitPopup.get(), tweenShowConfirmation);
}

void RevivePopupUI::QuitConfirmed() {
  // The confirmation folds with its own animation while the result is handled; neither waits for
  // the other.
  HideConfirmation();
  OnResultKnown(false);
}

void RevivePopupUI::QuitCanceled() { HideConfirmation(); }

void RevivePopupUI::HideConfirmation() {
  // With no confirmation showing, there is nothing to animate, and no routine is started.
  if (!quitPopup || !quitPopup->activeSelf()) return;
  RestartTweens(quitPopup.get(), tweenHideConfirmation);
  Host()->StartCoroutine(HideConfirmationRoutine());
}

platform::Routine RevivePopupUI::HideConfirmationRoutine() {
  const platform::Ref<RevivePopupUI> self(this);
  co_await platform::WaitRealtime(tweenHideConfirmationDuration);
  if (self) SetActive(quitPopup.get(), false);
}

// Lets handlers be called by name. Returns false for a name it doesn't know; the names must stay
// the same as in AnswersMessage.
bool RevivePopupUI::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "OpenQuitConfirmation")
    OpenQuitConfirmation();
  else if (name == "QuitConfirmed")
    QuitConfirmed();
  else if (name == "QuitCanceled")
    QuitCanceled();
  else if (name == "OnRVBtnClick")
    OnRVBtnClick();
  else if (name == "OnBuyBtnClick")
    OnBuyBtnClick();
  else
    return false;
  return true;
}

bool RevivePopupUI::AnswersMessage(std::string_view name) const {
  return name == "OpenQuitConfirmation" || name == "QuitConfirmed" || name == "QuitCanceled" ||
         name == "OnRVBtnClick" || name == "OnBuyBtnClick";
}

}  // namespace qv
