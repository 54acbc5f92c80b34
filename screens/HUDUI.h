#pragma once
// The in-run HUD over the floor: the run's coin and gem counters, the floor
// banner, the toast of a chosen upgrade, the hit and low-health flashes, the
// room-cleared banner, the pause button and the loot pickup banners. It keeps
// no game state; it listens to the run, floor, drops and hero and is called
// by the hero, the boss-death cinematic and the upgrade choice.
#include <string>
#include <vector>

#include "core/UIElement.h"
#include "items/EquipableItemData.h"
#include "items/screens/LootNotificationUI.h"
#include "platform/math/Color.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"
#include "player/UpgradeRarity.h"
#include "screens/FloorProgress.h"
#include "screens/GenericUICounter.h"

namespace qv {

class UpgradeSetting;

struct UpgradeTextColor {
  UpgradeRarity rarity = UpgradeRarity::Common;
  platform::Color textColor{1, 1, 1, 1};
  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("textColor", textColor);
  }
};

class HUDUI : public UIElement {
  PLATFORM_COMPONENT(HUDUI)

 public:
  // --- authored ---
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> descriptionText;
  std::vector<UpgradeTextColor> titleTextColors;
  platform::Ref<platform::GameObject> animationTarget;
  std::string showAnimationID = "Explanation_Show";
  std::string hideAnimationID = "Explanation_Hide";
  float hideAfter = 2;
  platform::Ref<GenericUICounter> coinCounter;
  platform::Ref<GenericUICounter> gemCounter;
  platform::Ref<FloorProgressIndicatorUI> floorProgressIndicator;
  float gemHideDelay = 0.2f;
  std::string showGemAnimID = "GemHUD_Show";
  std::string hideGemAnimID = "GemHUD_Hide";
  platform::Ref<platform::GameObject> hitFlashTarget;
  std::string hitFlashAnimID = "PlayerHitFlash";
  std::string lowHpAnimID = "PlayerHPLow";
  platform::Ref<platform::GameObject> roomClearedObject;
  std::string roomClearedAnimation = "RoomCleared";
  float roomClearedAnimationDuration = 2;
  platform::Ref<platform::GameObject> pauseButton;
  // The five pickup banners: the stack makes them under its holder from
  // its banner template.
  platform::Ref<LootNotificationStack> lootNotifications;

  // --- run time ---
  float gemTimer = 0;
  bool runningRoutine = false;
  bool lowHpActive = false;
  bool pauseMenuBlocked = false;

  void SetUpgrade(const UpgradeSetting& upgrade);
  void OnPlayerHit();
  void PausePressed();
  void BlockPauseMenu() { pauseMenuBlocked = true; }
  void UnblockPauseMenu() { pauseMenuBlocked = false; }
  void DisablePauseButton();
  void EnablePauseButton();
  void ShowLootPickUpNotification(ItemRarity rarity, platform::Color colour, int count);
  void Hide();

  void RunStart();
  void OnHardCurrencyChanged(int gems);
  void OnHealthChanged(int health, int maxHealth);
  void RoomCleared(bool cleared);

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "PausePressed"; }

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("titleText", titleText);
    v("descriptionText", descriptionText);
    v("titleTextColors", titleTextColors);
    v("animationTarget", animationTarget);
    v("showAnimationID", showAnimationID);
    v("hideAnimationID", hideAnimationID);
    v("hideAfter", hideAfter);
    v("coinCounter", coinCounter);
    v("gemCounter", gemCounter);
    v("floorProgressIndicator", floorProgressIndicator);
    v("gemHideDelay", gemHideDelay);
    v("showGemAnimID", showGemAnimID);
    v("hideGemAnimID", hideGemAnimID);
    v("hitFlashTarget", hitFlashTarget);
    v("hitFlashAnimID", hitFlashAnimID);
    v("lowHpAnimID", lowHpAnimID);
    v("roomClearedObject", roomClearedObject);
    v("roomClearedAnimation", roomClearedAnimation);
    v("roomClearedAnimationDuration", roomClearedAnimationDuration);
    v("pauseButton", pauseButton);
    v("lootNotifications", lootNotifications);
  }

 protected:
  void OnInitialize() override;

 private:
  // Percent of maximum health below which the flash plays.
  float LowHpPercentage() const;
  bool HeroAlive() const;
  platform::Routine HideAfter(float seconds);
  platform::Routine DeactivateAfter(platform::Ref<platform::GameObject> target, float seconds);
  platform::Routine GemRoutine();
  void StartGemRoutine();
};

}  // namespace qv
