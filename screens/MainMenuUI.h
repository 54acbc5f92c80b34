#pragma once
// The screen between runs: the wallet, energy and experience counters, the
// settings button and its popup, the permanent-upgrade panel with its
// roulette, the world name of the map tab and the bottom bar that switches
// the four tabs (world select, upgrades, shop, recycle).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/BigValue.h"
#include "core/UIElement.h"
#include "core/Widget.h"
#include "items/EquipableItemData.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/PermanentUpgradeController.h"
#include "screens/BottomBarUI.h"
#include "screens/EnergyPopupUI.h"
#include "screens/EnergyUICounter.h"
#include "screens/ExperienceUICounter.h"
#include "screens/GenericUICounter.h"
#include "screens/IAPMenuUI.h"
#include "screens/MainMenuSettingsPopup.h"
#include "screens/ProgressPopupController.h"
#include "screens/PermanentUpgradeUI.h"
#include "screens/TutorialFocus.h"
#include "screens/TutorialUI.h"
#include "screens/WorldInfoUI.h"

namespace qv {

class PermanentUpgradeUI;
class GenericUICounter;
class EnergyUICounter;
class ExperienceUICounter;
class EnergyPopupUI;
class WorldInfoUI;
class RateUsController;

class MainMenuUI : public UIElement {
  PLATFORM_COMPONENT(MainMenuUI)

 public:
  PermanentUpgradeEvent OnUpgradeAnimationDone;
  std::vector<platform::Ref<PermanentUpgradeUI>> upgrades;
  std::vector<platform::Ref<platform::Text>> upgradeTexts;
  platform::Ref<platform::Button> upgradeButton;
  platform::Ref<platform::Text> upgradeCostText;
  platform::Ref<platform::GameObject> upgradeNotification;
  platform::Ref<platform::GameObject> upgradeNotificationBorder;
  platform::Ref<GenericUICounter> coinCounter;
  platform::Ref<GenericUICounter> gemCounter;
  platform::Ref<EnergyUICounter> energyCounter;
  platform::Ref<ExperienceUICounter> experienceCounter;
  platform::Ref<GameBehaviour> mainMenuPlayer;
  platform::Ref<BottomBarUI> bottombar;
  platform::Ref<Widget> eventButton;
  platform::Ref<Widget> ShopOffer;
  platform::Ref<GameBehaviour> eventPopup;
  platform::Ref<ProgressPopupController> progressPopup;
  platform::Ref<ProgressWarningPopupController> progressWarningPopup;
  platform::Ref<IAPMenuUI> iapMenuUI;
  platform::Ref<EnergyPopupUI> energyPopup;
  platform::Ref<platform::Button> settingsButton;
  platform::Ref<MainMenuSettingsPopup> settingsPopup;
  platform::Ref<GameBehaviour> inventoryUI;
  platform::Ref<Widget> pendingChest;
  platform::Ref<GameBehaviour> recycleShopUI;
  platform::Ref<TutorialUI> tutorialUI;
  platform::Ref<WorldInfoUI> worldInfoUI;
  platform::Ref<platform::Transform> playerTransform;
  platform::Ref<platform::RectTransform> upgradesRectTransform;
  float upgradeYPos = -500;
  float playerYPos = -85;
  platform::Ref<platform::GameObject> upgradePanel;
  platform::Ref<platform::Text> worldName;
  std::string worldNameShowAnimation = "ShowWorldName";
  std::string worldNameHideAnimation = "HideWorldName";
  float rateUsShowDelay = 0.5f;
  platform::Vector3 upgradeStartPosition;
  BigValue currentUpgradeCost;
  std::function<void(PermanentUpgradeType)> upgradeFinished;
  PermanentUpgradeType currentPermanentUpgradeType = PermanentUpgradeType::Health;
  platform::Vector2 storedYPos;
  // What the menu tutorials point at: 0 the upgrade button, 1 the equipment
  // slots, 2 the tutorial lootbox card, 3 and 4 the recycle screen.
  std::vector<TutorialFocusTarget> tutorialFocusTargets;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("upgrades", upgrades);
    v("upgradeTexts", upgradeTexts);
    v("upgradeButton", upgradeButton);
    v("upgradeCostText", upgradeCostText);
    v("upgradeNotification", upgradeNotification);
    v("upgradeNotificationBorder", upgradeNotificationBorder);
    v("coinCounter", coinCounter);
    v("gemCounter", gemCounter);
    v("energyCounter", energyCounter);
    v("experienceCounter", experienceCounter);
    v("bottombar", bottombar);
    v("energyPopup", energyPopup);
    v("settingsButton", settingsButton);
    v("worldInfoUI", worldInfoUI);
    v("playerTransform", playerTransform);
    v("upgradesRectTransform", upgradesRectTransform);
    v("upgradeYPos", upgradeYPos);
    v("playerYPos", playerYPos);
    v("upgradePanel", upgradePanel);
    v("worldName", worldName);
    v("eventButton", eventButton);
    v("inventoryUI", inventoryUI);
    v("pendingChest", pendingChest);
    v("recycleShopUI", recycleShopUI);
    v("iapMenuUI", iapMenuUI);
    v("settingsPopup", settingsPopup);
    v("progressPopup", progressPopup);
    v("progressWarningPopup", progressWarningPopup);
    v("worldNameShowAnimation", worldNameShowAnimation);
    v("worldNameHideAnimation", worldNameHideAnimation);
    v("rateUsShowDelay", rateUsShowDelay);
    v("tutorialUI", tutorialUI);
    v("tutorialFocusTargets", tutorialFocusTargets);
  }

  void Open() override;
  void Close() override;
  void OpenMainMenu(MoveDirection direction);
  void DisablePlayerUpgrades(MoveDirection direction);
  void OpenWorldSelect();
  void OpenShopMenu(MoveDirection direction);
  void OpenRecycleShop(MoveDirection direction);
  void CloseShopMenu(MoveDirection direction);
  void CloseRecycleShop(MoveDirection direction);
  void SetWidgetVisibility(bool visible);
  void SetActiveObjects(bool mainMenuActive);
  void OnUpgradeButton();
  void UpgradeFinished(PermanentUpgradeType chosenUpgrade);
  void UpdateUpgradeValues();
  void UpdateUpgradeUI();
  void OnClickGemCounter();
  void OnClickCoinCounter();
  void AdjustPlayerAndUpgrade(bool hiddenEquip);
  // An item put on or taken off: the cards show the stats with it.
  void EquipmentChanged();
  // The equipment panel, with the hero and the cards at their stored heights.
  void ShowEquipmentSlots();

  // The cards the roulette bumps, in order, for the chosen type: a trace of
  // indices, the last one being the card that lands (its upgrade animation).
  struct RouletteStep {
    int card;
    bool landing;
    float waitAfter;
  };
  static std::vector<RouletteStep> RoulettePlan(PermanentUpgradeType chosen,
                                               const PermanentUpgradeSettings& settings,
                                               bool* fellBack = nullptr);
  // Why the roulette's settings cannot drive it (empty when they can): the
  // delays must be above 0 and ordered, the slow cycles at least 1.
  static std::string RouletteProblem(const PermanentUpgradeSettings& settings);
  bool RouletteRunning() const { return upgradeRoutine_.IsRunning(); }
  // Whether the lootbox tutorial is completed (the counters open the shop
  // only then); unset until the tutorials exist.
  std::function<bool()> lootboxTutorialCompleted;

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  platform::Routine Roulette(PermanentUpgradeType chosen);
  platform::Routine DelayedClose();
  static platform::Routine ShowRateUsLater(platform::Ref<RateUsController> rateUs, float delay);
  void OnTabChanged(BottomBarType type);
  void OnEquipmentChanged(ItemPtr item);
  PermanentUpgradeController* upgradesController() const;
  platform::RoutineHandle closeRoutine_;
  platform::RoutineHandle upgradeRoutine_;
  int buttonToken_ = 0;
  bool bound_ = false;
};

}  // namespace qv
