/*
 * Drives a key progress bar from two sides: scrolling the map picks its locked, active or
 * completed look, and the end of a run counts it from the old key total to the new one.
 * currentProgress is the shared baseline, stored at run start and replaced once the count has
 * finished. The goal must be set before UpdateSlider is called, because the bar shows amount
 * divided by goal. Key gains also queue a pop of the key image, which waits until the active world
 * is scrolled into view.
 */
#include "screens/WorldProgressionBarUI.h"

#include <cmath>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/text/Format.h"
#include "progression/KeyController.h"
#include "run/RunController.h"
#include "run/WorldController.h"
#include "toolkit/DevLog.h"

namespace qv {

KeyController* WorldProgressionBarUI::keys() const {
  return gameController ? gameController->KeyController.Get() : nullptr;
}

int WorldProgressionBarUI::HeldKeys() const {
  KeyController* k = keys();
  return k ? k->CurrentKeys() : 0;
}

int WorldProgressionBarUI::GoalOf(int world) const {
  KeyController* k = keys();
  return k ? k->GetKeyGoal(world) : 0;
}

// Coroutines run on the game controller when there is one, so they can outlast this component.
// That is why the routines hold a Ref to it and test that Ref after their waits.
platform::Component* WorldProgressionBarUI::Host() {
  if (gameController) return gameController;
  return this;
}

void WorldProgressionBarUI::ShowParticles(bool on) {
  // With the option off, the particle object is left as it is, neither shown nor hidden.
  if (enableSliderParticles) SetActive(progressParticles.get(), on);
}

void WorldProgressionBarUI::OnInitialize() {
  ShowParticles(false);
  KeyController* k = keys();
  if (k) {
    EventExtensions::AddLazyListener(k->OnKeysChanged, this, "PopKey", [this](int total) {
      if (total > 0 && !popWaiting) {
        // Set before the routine starts, so the routine's own reset comes last even if it finishes
        // at once.
        popWaiting = true;
        Host()->StartCoroutine(PopWhenAllowed());
      }
    });
    EventExtensions::AddLazyListener(k->OnKeysCheated, this, "Cheated", [this] {
      currentProgress = HeldKeys();
      if (loseSlider) loseSlider->SetValue(0);
    });
  }
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr)
    EventExtensions::AddLazyListener(run->OnRunStart, this, "RunStart", [this] {
      WorldController* w = gameController ? gameController->worldController.Get() : nullptr;
      currentWorld = w ? w->CurrentWorld() : 0;
      // The keys held now become the starting point of the count that RunEnd plays.
      currentProgress = HeldKeys();
      currentGoal = GoalOf(currentWorld);
    });
}

platform::Routine WorldProgressionBarUI::PopWhenAllowed() {
  const platform::Ref<WorldProgressionBarUI> self(this);
  co_await platform::WaitUntil([self] { return !self || self->canPop; });
  if (!self) co_return;
  popWaiting = false;
  RestartAllTweens(progressKeyImage.get());
  canPop = false;
}

void WorldProgressionBarUI::UpdateSlider(float amount) {
  if (currentGoal == 0) {
    DevLog::LogError(this, "CurrentGoal is 0!");
    return;
  }
  // With 7.5 keys of a goal of 20 the slider stands at 0.375 and the label reads 7.
  if (keySlider) keySlider->SetValue(amount / static_cast<float>(currentGoal));
  if (keysAmountHandle) keysAmountHandle->text = platform::Fmt("{0}", static_cast<int>(std::floor(amount)));
}

// Shares the goal text, handle, slider and particles with ToggleCompleted, so when both are called
// the later call wins. This one leaves the slider at 0, the other at 1, whatever the flag.
void WorldProgressionBarUI::ToggleLocked(bool on) {
  SetActive(lockedTxt.get(), on);
  SetActive(lockImage.get(), on);
  SetActive(handle.get(), !on);
  if (keysAmountGoal) keysAmountGoal->gameObject()->SetActive(!on);
  if (keySlider) keySlider->SetValue(0);
  ShowParticles(!on);
}

void WorldProgressionBarUI::ToggleCompleted(bool on, bool animated) {
  SetActive(completedTxt.get(), on);
  if (on && animated) RestartAllTweens(completedTxt.get());
  SetActive(checkmarkImage.get(), on);
  if (keysAmountGoal) keysAmountGoal->gameObject()->SetActive(!on);
  SetActive(handle.get(), !on);
  if (keySlider) keySlider->SetValue(1);
  ShowParticles(!on);
}

void WorldProgressionBarUI::ScrolledToWorld(int world) {
  WorldController* w = gameController ? gameController->worldController.Get() : nullptr;
  const int unlocked = w ? w->UnlockedWorld() : 0;
  currentWorld = unlocked;
  if (loseSlider) loseSlider->SetValue(0);
  if (world == unlocked) {
    if (keysAmountGoal) keysAmountGoal->gameObject()->SetActive(true);
    ToggleLocked(false);
    ToggleCompleted(false, false);
    currentProgress = HeldKeys();
    currentGoal = GoalOf(world);
    // Must follow both toggles, which have just forced the slider to 0 and then to 1.
    UpdateSlider(static_cast<float>(currentProgress));
    canPop = true;
    if (keysAmountGoal) keysAmountGoal->text = platform::Fmt("{0}", currentGoal);
  } else if (world > unlocked) {
    // Locking comes second here, so the bar ends empty with its handle hidden. The completed
    // branch below uses the reverse order to end full.
    ToggleCompleted(false, false);
    ToggleLocked(true);
  } else {
    ToggleLocked(false);
    ToggleCompleted(true, false);
  }
}

void WorldProgressionBarUI::OnRunEndScreen(bool worldCompleted) {
  WorldController* w = gameController ? gameController->worldController.Get() : nullptr;
  if (!worldCompleted) {
    // A lost run in a world that was already completed has nothing to count, so the bar is shown
    // full and reported as finished at once.
    if (w && w->WorldCompleted()) {
      ToggleCompleted(true, false);
      finishedAnimating = true;
      return;
    }
    finishedAnimating = false;
  }
  currentGoal = GoalOf(w ? w->CurrentWorld() : currentWorld);
  if (keysAmountGoal) keysAmountGoal->text = platform::Fmt("{0}", currentGoal);
  if (loseSlider) loseSlider->SetValue(0);
  UpdateSlider(static_cast<float>(currentProgress));
  Host()->StartCoroutine(RunEnd());
}

platform::Routine WorldProgressionBarUI::RunEnd() {
  const platform::Ref<WorldProgressionBarUI> self(this);
  UpdateSlider(static_cast<float>(currentProgress));
  co_await platform::Wait(showAnimationDuration + 1);
  if (!self) co_return;
  const int now = HeldKeys();
  // On a loss the second slider marks the old level while the main one sinks: from 12 to 9 keys
  // with a goal of 20, it stays at 0.6 as the bar falls to 0.45.
  if (loseSlider)
    loseSlider->SetValue(now < currentProgress && currentGoal != 0
                             ? static_cast<float>(currentProgress) / static_cast<float>(currentGoal)
                             : 0);
  co_await CountAnimation(currentProgress, now);
  if (!self) co_return;
  if (now > currentProgress) RestartAllTweens(progressKeyImage.get());
  currentProgress = now;
  if (currentGoal > 0 && now >= currentGoal) ToggleCompleted(true, true);
}

platform::Routine WorldProgressionBarUI::CountAnimation(int from, int to) {
  const platform::Ref<WorldProgressionBarUI> self(this);
  const bool decreasing = to < from;
  if (!decreasing) ShowParticles(true);
  float p = 0;
  countSteps = 0;
  // A duration of zero or less falls back to 0.3, which avoids a division by zero and a step that
  // never reaches 1. A duration of 0.5 gives steps of 0.04, so about 25 updates.
  const float step = 0.02f / (tickerDuration > 0 ? tickerDuration : 0.3f);
  while (p < 1) {
    UpdateSlider(from + (to - from) * p);
    ++countSteps;
    p += step;
    co_await platform::Wait(0.02f);
    if (!self) co_return;
  }
  // The loop stops short of the target: counting from 10 to 13 it shows 10, 11 and 12, and 13
  // appears only here.
  UpdateSlider(static_cast<float>(to));
  finishedAnimating = true;
  ShowParticles(false);
  if (to == from) co_return;
  platform::Text* shown = decreasing ? keysLoseTxt.get() : keysWinTxt.get();
  platform::Text* other = decreasing ? keysWinTxt.get() : keysLoseTxt.get();
  if (shown) {
    // A loss brings its own minus sign, as in -3, while a gain needs the plus added.
    shown->text = decreasing ? platform::Fmt("{0}", to - from) : platform::Fmt("+{0}", to - from);
    shown->gameObject()->SetActive(true);
    RestartAllTweens(shown->gameObject());
  }
  if (other) other->gameObject()->SetActive(false);
}

void WorldProgressionBarUI::DisableTexts() {
  if (keysWinTxt) keysWinTxt->gameObject()->SetActive(false);
  if (keysLoseTxt) keysLoseTxt->gameObject()->SetActive(false);
}

}  // namespace qv
