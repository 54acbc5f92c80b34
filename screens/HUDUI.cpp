/*
 * Reacts to run, floor, currency and health events by playing tweens on HUD objects and switching
 * those objects on and off. OnInitialize makes the subscriptions, and after that the handlers work
 * on their own. Toasts and banners follow one pattern: activate the object, restart its tween,
 * then let a coroutine deactivate it after a delay. The gem counter instead stays up for as long
 * as gemTimer lasts, which one routine counts down and new gems refill.
 */
#include "screens/HUDUI.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "items/DropController.h"
#include "items/screens/LootNotificationUI.h"
#include "platform/time/Time.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/PlayerInstanceSettings.h"
#include "player/UpgradeSettings.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "screens/FloorProgress.h"
#include "screens/GenericUICounter.h"
#include "screens/InGameUI.h"
#include "screens/PauseMenuUI.h"
#include "screens/UIController.h"
#include "toolkit/DevLog.h"

namespace qv {

void HUDUI::OnInitialize() {
  UIElement::OnInitialize();
  // Each link may be missing. Without a level there are no drops either, and the counters then
  // stay uninitialised while the rest of the HUD is still set up.
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  DropController* drops = level ? level->dropController.get() : nullptr;
  if (drops) {
    if (coinCounter) coinCounter->Initialize(gameController, drops->CurrentRunCurrency(), drops->OnCurrencyChanged);
    if (gemCounter) gemCounter->Initialize(gameController, drops->CurrentRunHardCurrency(), drops->OnHardCurrencyChanged);
  }
  if (floorProgressIndicator) floorProgressIndicator->Initialize(gameController);
  if (animationTarget) animationTarget->SetActive(false);
  if (roomClearedObject) roomClearedObject->SetActive(false);
  // The gem counter starts hidden.
  if (gemCounter) RestartTweens(gemCounter->gameObject(), hideGemAnimID);

  if (RunController* run = gameController ? gameController->runController.Get() : nullptr)
    run->OnRunStart.AddListener(this, &HUDUI::RunStart);
  if (drops) EventExtensions::AddLazyListener(drops->OnHardCurrencyChanged, this, &HUDUI::OnHardCurrencyChanged);
  if (level) level->OnLevelClear.AddListener(this, &HUDUI::RoomCleared);
  if (PlayerController* players = gameController ? gameController->playerController.Get() : nullptr)
    players->OnPlayerHealthChanged.AddListener(this, &HUDUI::OnHealthChanged);

  if (lootNotifications) lootNotifications->Initialize(gameController);
}

// ---- the upgrade toast ----

void HUDUI::SetUpgrade(const UpgradeSetting& upgrade) {
  if (!animationTarget) return;
  animationTarget->SetActive(true);
  if (titleText) {
    titleText->text = upgrade.title;
    // A rarity with no entry keeps the colour of the previous toast; with duplicate entries the
    // last one wins.
    for (const UpgradeTextColor& entry : titleTextColors)
      if (entry.rarity == upgrade.upgradeRarity) titleText->color = entry.textColor;
  }
  if (descriptionText) descriptionText->text = upgrade.description;
  RestartTweens(animationTarget.get(), showAnimationID);
  // Each toast schedules its own hide; an earlier one's also hides a later toast.
  StartCoroutine(HideAfter(hideAfter));
}

platform::Routine HUDUI::HideAfter(float seconds) {
  co_await platform::Wait(seconds);
  Hide();
}

void HUDUI::Hide() {
  if (!animationTarget) return;
  RestartTweens(animationTarget.get(), hideAnimationID);
  // The hide tween gets one second to play before the object goes inactive.
  StartCoroutine(DeactivateAfter(animationTarget, 1));
}

platform::Routine HUDUI::DeactivateAfter(platform::Ref<platform::GameObject> target, float seconds) {
  co_await platform::Wait(seconds);
  // The target may have been destroyed during the wait.
  if (target) target->SetActive(false);
}

// ---- the flashes ----

void HUDUI::OnPlayerHit() {
  if (hitFlashTarget) RestartTweens(hitFlashTarget.get(), hitFlashAnimID);
}

// A percentage, not a fraction: OnHealthChanged divides it by 100. Without game settings it is 25.
float HUDUI::LowHpPercentage() const {
  return gameController && gameController->gameSettings ? gameController->gameSettings->playerSettings->lowHpPercentage
                                                        : 25.0f;
}

void HUDUI::OnHealthChanged(int health, int maxHealth) {
  // The comparison is strict: at 25 percent and a maximum of 120, 30 health is not low but 29 is.
  // Zero health does not count as low, so death ends the flash, and the test of the maximum avoids
  // a division by zero.
  const bool low = health > 0 && maxHealth > 0 &&
                   static_cast<float>(health) / static_cast<float>(maxHealth) < LowHpPercentage() / 100.0f;
  if (low) {
    lowHpActive = true;
    // Restarted on each health change while low, not just on crossing the limit.
    if (hitFlashTarget) RestartTweens(hitFlashTarget.get(), lowHpAnimID);
  } else if (lowHpActive) {
    // Every tween of the flash goes back to its start.
    if (hitFlashTarget) {
      RewindTweens(hitFlashTarget.get(), lowHpAnimID);
      RewindTweens(hitFlashTarget.get(), hitFlashAnimID);
    }
    lowHpActive = false;
  }
}

// ---- the gem counter ----

void HUDUI::RunStart() {
  runningRoutine = false;
  // Shows the gem counter for about 0.4 s at the start of a run, whatever gemHideDelay says.
  gemTimer = 0.4f;
  if (gemCounter) RestartTweens(gemCounter->gameObject(), showGemAnimID);
  StartGemRoutine();
}

void HUDUI::OnHardCurrencyChanged(int) {
  // Tested before the timer is refilled: a counter that is still up is not shown again. The delay
  // is set, not added, so with 0.2 s, gains 0.1 s apart keep it up until 0.2 s after the last.
  if (gemTimer <= 0 && gemCounter) RestartTweens(gemCounter->gameObject(), showGemAnimID);
  gemTimer = gemHideDelay;
  if (!runningRoutine) StartGemRoutine();
}

void HUDUI::StartGemRoutine() {
  // The run starts before the in-run screen opens: the hub runs it.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  // GemRoutine uses members after each frame without a check of its own, so it is bound to the HUD
  // although the hub runs it.
  host->StartCoroutine(GemRoutine()).BindTo(this);
}

platform::Routine HUDUI::GemRoutine() {
  runningRoutine = true;
  // The loop ends with the timer below zero, which is what lets the next gain play the show tween
  // again.
  while (gemTimer >= 0) {
    gemTimer -= platform::Time::deltaTime();
    co_await platform::NextFrame{};
  }
  // Cleared so that the next gain starts a new routine; while it is set, a gain only refills the
  // timer.
  runningRoutine = false;
  if (gemCounter) RestartTweens(gemCounter->gameObject(), hideGemAnimID);
}

// ---- the room-cleared banner ----

void HUDUI::RoomCleared(bool cleared) {
  // A HUD that is not active in the scene skips the banner altogether; it is not shown later.
  if (!cleared || !gameObject()->activeInHierarchy() || !roomClearedObject) return;
  roomClearedObject->SetActive(true);
  RestartTweens(roomClearedObject.get(), roomClearedAnimation);
  StartCoroutine(DeactivateAfter(roomClearedObject, roomClearedAnimationDuration));
}

// ---- the pause button ----

bool HUDUI::HeroAlive() const {
  PlayerController* players = gameController ? gameController->playerController.Get() : nullptr;
  PlayerInstance* hero = players ? players->Player() : nullptr;
  return hero && hero->isAlive;
}

void HUDUI::PausePressed() {
  // Blocking is separate from hiding the button: a blocked button stays visible but does nothing.
  // A missing hero counts as dead.
  if (!HeroAlive() || pauseMenuBlocked) return;
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  InGameUI* inGame = ui ? ui->inGameUI.get() : nullptr;
  // The menu is held under a more general type, so the cast also turns a different kind of menu
  // into the warning below.
  auto* menu = inGame ? dynamic_cast<PauseMenuUIController*>(inGame->pauseMenu.get()) : nullptr;
  if (!menu) {
    DevLog::LogWarning(this, "[HUD] No pause menu to open");
    return;
  }
  menu->Open();
}

void HUDUI::DisablePauseButton() {
  if (pauseButton) pauseButton->SetActive(false);
}

void HUDUI::EnablePauseButton() {
  if (pauseButton) pauseButton->SetActive(true);
}

// The message counts as handled even when PausePressed refuses to open the menu.
bool HUDUI::ReceiveMessage(std::string_view name, const std::any&) {
  if (name != "PausePressed") return false;
  PausePressed();
  return true;
}

// ---- the loot banners ----

void HUDUI::ShowLootPickUpNotification(ItemRarity rarity, platform::Color colour, int count) {
  if (lootNotifications) lootNotifications->ShowLootPickUpNotification(rarity, colour, count);
}

}  // namespace qv
