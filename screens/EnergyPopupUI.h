#pragma once
// The energy popup: a rewarded video that grants one run's worth of energy
// and a purchase of energy for gems, then a short pause before it closes.
#include <functional>
#include <string>

#include "core/UIElement.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace qv {

class EnergyUICounter;

class EnergyPopupUI : public UIElement {
  PLATFORM_COMPONENT(EnergyPopupUI)

 public:
  enum class RewardSource { RV = 0, Gems = 1 };

  platform::Ref<platform::GameObject> menuRaycaster;
  platform::Ref<platform::Text> RVEnergyTxt;
  platform::Ref<platform::Text> BuyEnergyTxt;
  platform::Ref<platform::Text> BuyCostTxt;
  float pizzazzStartDelay = 1;
  platform::Ref<platform::GameObject> energyRV;
  platform::Ref<platform::GameObject> energyBuy;
  platform::Ref<platform::ParticleSystem> energyRVPrtc;
  platform::Ref<platform::ParticleSystem> energyBuyPrtc;
  float pizzazzToCloseDelay = 1;
  platform::Ref<platform::Button> closeBtn;
  platform::Ref<platform::Button> backgroundCloseBtn;
  platform::Ref<platform::Button> RVEnergyBtn;
  platform::Ref<platform::Button> buyEnergyBtn;
  // The title says why the popup is open: no run can start, or the player
  // tapped the counter for more.
  platform::Ref<platform::Text> titleTxt;
  std::string outOfEnergyTitle = "OUT OF ENERGY";
  std::string moreEnergyTitle = "MORE ENERGY";
  // Shown while the gems do not pay for a refill.
  platform::Ref<platform::GameObject> notEnoughGems;
  std::string tweenShow = "GetEnergy_Show";
  std::string tweenHide = "GetEnergy_Hide";
  float tweenHideDuration = 1;
  bool isOpen = false;
  int adsViewsLeft = -1;
  // Where the gained energy flies to (the main menu's counter sets it).
  platform::Ref<EnergyUICounter> energyCounter;
  // The ad service's record of a rewarded video offered at "FreeEnergy";
  // unset until the ad controller exists.
  std::function<void()> trackAdOffered;
  int offersReported = 0;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("menuRaycaster", menuRaycaster);
    v("RVEnergyTxt", RVEnergyTxt);
    v("BuyEnergyTxt", BuyEnergyTxt);
    v("BuyCostTxt", BuyCostTxt);
    v("pizzazzStartDelay", pizzazzStartDelay);
    v("energyRV", energyRV);
    v("energyBuy", energyBuy);
    v("energyRVPrtc", energyRVPrtc);
    v("energyBuyPrtc", energyBuyPrtc);
    v("pizzazzToCloseDelay", pizzazzToCloseDelay);
    v("closeBtn", closeBtn);
    v("backgroundCloseBtn", backgroundCloseBtn);
    v("RVEnergyBtn", RVEnergyBtn);
    v("buyEnergyBtn", buyEnergyBtn);
    v("titleTxt", titleTxt);
    v("outOfEnergyTitle", outOfEnergyTitle);
    v("moreEnergyTitle", moreEnergyTitle);
    v("notEnoughGems", notEnoughGems);
    v("tweenShow", tweenShow);
    v("tweenHide", tweenHide);
    v("tweenHideDuration", tweenHideDuration);
  }

  void Show();
  void Hide(bool instant);
  void UpdateUI();
  void OnRVBtnClick();
  void OnBuyBtnClick();
  void OnRVEnergyCallback(int amount) { Gain(RewardSource::RV, amount); }
  void OnBuyEnergySuccess(int amount) { Gain(RewardSource::Gems, amount); }

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  void ReportOffer();
  void Gain(RewardSource source, int amount);
  platform::Routine GainRoutine(RewardSource source, int amount);
  platform::Routine HideRoutine();
  bool bound_ = false;
};

}  // namespace qv
