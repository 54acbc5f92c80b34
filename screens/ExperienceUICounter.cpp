/*
 * Moves the level badge to the level and experience that the level controller reports. Setup jumps
 * straight to the controller's values, while ParseData runs a Gain routine that animates towards
 * them and replaces any earlier one. Gain uses Fill for the ring, raises currentLevel one step at
 * a time and pauses while the level-up popup is open. finishedAnimating is false from the start of
 * a Gain until it has run to its end.
 */
#include "screens/ExperienceUICounter.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "platform/text/Format.h"
#include "progression/PlayerLevelController.h"
#include "progression/PlayerLevelSettings.h"

namespace qv {

void ExperienceUICounter::OnInitialize() {
  if (PlayerLevelController* c = controller.get())
    EventExtensions::AddLazyListener(c->OnExperienceGained, this, "ParseData",
                                     [this](int experience, int level) {
                                       ParseData(experience, level, false);
                                     });
  Setup();
}

int ExperienceUICounter::ExperienceAtLevel(int level) const {
  const qv::GameSettings* settings = GameSettings();
  return settings ? settings->levelingSettings->playerExperience.ExperienceAtLevel(level) : 100;
}

// With no usable controller the result is so large that the level counts as below the cap.
int ExperienceUICounter::HardCap() const {
  PlayerLevelController* c = controller.get();
  // Its cap reads the hub's settings, which it has only once initialised.
  return c && c->gameController ? c->CurrentHardLevelCap() : 1 << 30;
}

void ExperienceUICounter::Setup() {
  // Until the controller has its hub, the badge draws the values its own fields already hold.
  if (PlayerLevelController* c = controller.get(); c && c->gameController) {
    currentExperience = c->CurrentExperience();
    currentLevel = c->CurrentLevel();
  }
  if (levelText) levelText->text = platform::Fmt("{0}", currentLevel);
  requiredExperience = ExperienceAtLevel(currentLevel + 1);
  // At the cap there is no next level to fill towards, so the requirement is passed as the amount
  // and the ring is full.
  UpdateSlider(static_cast<float>(currentLevel < HardCap() ? currentExperience : requiredExperience));
}

void ExperienceUICounter::UpdateSlider(float amount) {
  if (radial) radial->SetFillAmount(requiredExperience > 0 ? amount / requiredExperience : 1);
}

void ExperienceUICounter::UpdateAmount(float amount, bool) {
  if (icon) {
    CompleteTweens(icon.get(), iconAnimation);
    RestartTweens(icon.get(), iconAnimation);
  }
  UpdateSlider(amount);
}

void ExperienceUICounter::ParseData(int experienceGained, int levelGained, bool overrideImmediate) {
  if (parseRoutine_) parseRoutine_.Stop();
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  parseRoutine_ = host->StartCoroutine(Gain(experienceGained, levelGained, overrideImmediate));
}

// Steps every 0.02 s for about tickerDuration seconds, then draws `to` itself, because the loop
// ends before reaching it exactly.
platform::Routine ExperienceUICounter::Fill(float from, float to) {
  const platform::Ref<ExperienceUICounter> self(this);
  float p = 0;
  while (p < 1) {
    UpdateAmount(from + (to - from) * p);
    p += 0.02f / tickerDuration;
    co_await platform::Wait(0.02f);
    if (!self) co_return;
  }
  UpdateAmount(to);
}

platform::Routine ExperienceUICounter::Gain(int experienceGained, int levelGained,
                                            bool overrideImmediate) {
  const platform::Ref<ExperienceUICounter> self(this);
  finishedAnimating = false;
  // experienceGained serves as the end point of the last fill and is not added to
  // currentExperience. A value of 0 takes the immediate path.
  if (overrideImmediate || immediate || experienceGained == 0) {
    Setup();
    // Keeps finishedAnimating false until the next frame even when nothing is animated.
    co_await platform::NextFrame();
    if (!self) co_return;
  } else {
    // The routine may run on the hub while the badge is hidden, so it waits until the player can
    // see the animation.
    co_await platform::WaitUntil(
        [self] { return !self || (self->gameObject() && self->gameObject()->activeInHierarchy()); });
    if (!self) co_return;
    while (true) {
      // From level 3 to 5 this branch runs twice: fill up, show 4, popup, fill up, show 5, popup.
      // The third pass does the final partial fill.
      if (currentLevel < levelGained) {
        co_await Fill(static_cast<float>(currentExperience), static_cast<float>(requiredExperience));
        // Fill also returns early when the badge is destroyed, so the check is needed again before
        // touching members.
        if (!self) co_return;
        // One level up on screen; a further level fills from empty to full.
        currentExperience = 0;
        // Any positive number would do for a level passed through, since the ring runs from 0 to
        // this same value; the last pass reads the real requirement.
        requiredExperience = 100;
        ++currentLevel;
        if (levelText) levelText->text = platform::Fmt("{0}", currentLevel);
        if (openLevelUpPopup) openLevelUpPopup(currentLevel);
        // If levelUpPopupOpen is unset the wait ends at once, so a missing popup cannot block the
        // animation.
        co_await platform::WaitUntil([self] {
          return !self || !self->levelUpPopupOpen || !self->levelUpPopupOpen();
        });
        if (!self) co_return;
        continue;
      }
      PlayerLevelController* c = controller.get();
      requiredExperience = ExperienceAtLevel((c ? c->CurrentLevel() : currentLevel) + 1);
      co_await Fill(static_cast<float>(currentExperience), static_cast<float>(experienceGained));
      if (!self) co_return;
      break;
    }
  }
  finishedAnimating = true;
  // Same rule as in Setup: at the cap the ring ends full, whatever the last fill drew.
  if (levelGained >= HardCap()) UpdateSlider(static_cast<float>(requiredExperience));
}

}  // namespace qv
