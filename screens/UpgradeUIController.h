#pragma once
// The upgrade-choice screen: the run stands still while it shows the cards
// on offer; a tap adds that upgrade to the run, shows it on the HUD and in
// the pause menu, and the screen closes after the chosen card's animation.
// A weak offer may be rerolled once for a rewarded video, never in a
// player's first run.
#include <functional>
#include <string>
#include <vector>

#include "core/UIElement.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/TweenAnimation.h"
#include "player/UpgradeController.h"

namespace qv {

class UpgradeSelection;

class UpgradeUIController : public UIElement {
  PLATFORM_COMPONENT(UpgradeUIController)

 public:
  static constexpr int kCards = 3;

  platform::Ref<platform::Transform> layout;
  platform::Ref<platform::GameObject> background;
  platform::Ref<platform::GameObject> upgradePrefab;
  std::string showID = "UpgradeUI_Show";
  std::string hideID = "UpgradeUI_Hide";
  std::string upgradeChosenID = "Upgrade_Chosen";
  std::string tweenCardShow = "UpgradeCard_Show";
  float cardShowDelay = 0.15f;
  float rerollCardShowDelay = 0.4f;
  platform::Ref<platform::GameObject> rerollContainer;
  platform::Ref<platform::Button> adRerollBtn;
  std::string tweenRerollShow = "RerollButton_Show";
  std::string tweenRerollHide = "RerollButton_Hide";
  std::string tweenRerollAnimate = "UpgradeUI_Reroll";
  platform::Ref<platform::TweenAnimation> rerollUpgradesTween;
  platform::Ref<platform::GameObject> rerollPizzazz;
  float pizzazzDuration = 1;
  bool rerollBtnshown = false;
  std::vector<platform::Ref<UpgradeSelection>> activeUpgrades;
  bool alreadyInit = false;

  // Where a chosen card is shown besides the run: the HUD's toast. Unset,
  // nothing is shown there.
  std::function<void(const UpgradeSetting&)> setHudUpgrade;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("layout", layout);
    v("background", background);
    v("upgradePrefab", upgradePrefab);
    v("showID", showID);
    v("hideID", hideID);
    v("upgradeChosenID", upgradeChosenID);
    v("tweenCardShow", tweenCardShow);
    v("cardShowDelay", cardShowDelay);
    v("rerollCardShowDelay", rerollCardShowDelay);
    v("rerollContainer", rerollContainer);
    v("adRerollBtn", adRerollBtn);
    v("tweenRerollShow", tweenRerollShow);
    v("tweenRerollHide", tweenRerollHide);
    v("tweenRerollAnimate", tweenRerollAnimate);
    v("rerollUpgradesTween", rerollUpgradesTween);
    v("rerollPizzazz", rerollPizzazz);
    v("pizzazzDuration", pizzazzDuration);
  }

  void Open() override;
  void Close() override;
  virtual void UpgradeSelected(UpgradeSelection* card);
  void OnRerollButton();

  bool IsOpen() const { return open_; }
  // The cards shown now, in order (an offer may hold fewer than three).
  std::vector<UpgradePtr> ShownUpgrades() const;
  // Sum of (rarity + 1) over the cards shown: Common 1 ... Legendary 4.
  static int OfferValue(const std::vector<UpgradePtr>& cards);
  // The reroll is offered for an offer worth at most the limit, once the
  // player has finished a run.
  static bool OffersReroll(int value, int adsLimit, int runsPlayed);

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  UpgradeController* Upgrades() const;
  void UpdateUpgradeSelection(bool clearRandom, float showDelay);
  void ShowCards(const std::vector<UpgradePtr>& cards, float showDelay);
  void CreateCards();
  void OfferRerollIfWeak();
  void ReportRerollOffered();
  platform::Routine RevealRoutine(float showDelay);
  platform::Routine RerollRoutine();
  platform::Routine CloseAfterChoice(float seconds);
  int ShownCount() const;

  bool open_ = false;
  bool choosing_ = false;
  bool bound_ = false;
  int shown_ = 0;
  platform::RoutineHandle reveal_;
};

}  // namespace qv
