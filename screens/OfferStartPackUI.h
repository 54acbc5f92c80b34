#pragma once
// The start pack's card: its name, value figure, countdown and rewards, and
// the accept button that grants them and plays the reward presentation,
// which ends by opening the offered lootbox. Used by the popup and the
// shop's banner.
#include <functional>
#include <memory>
#include <string>

#include "core/GameBehaviour.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/time/DateTime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "services/offers/OfferController.h"
#include "toolkit/TypedEvents.h"

namespace qv {

struct OfferSettings;
class GameOfferDefinition;
class TutorialUI;

class OfferStartPackUI : public GameBehaviour {
  PLATFORM_COMPONENT(OfferStartPackUI)

 public:
  BoolEvent OnKeepOfferDelayedEvent;
  ActionEvent OnCloseDelayedEvent;

  platform::Ref<platform::GameObject> uiParent;
  platform::Ref<platform::Text> headerText;
  platform::Ref<platform::Text> valueMultiText;
  platform::Ref<platform::GameObject> offerTimerParent;
  platform::Ref<platform::Text> offerTimerText;
  platform::Ref<platform::Button> acceptButton;
  platform::Ref<platform::ParticleSystem> successParticles;
  platform::Ref<platform::GameObject> gemsAwardParent;
  platform::Ref<platform::Text> gemsAwardText;
  platform::Ref<platform::GameObject> lootboxAwardParent;
  platform::Ref<platform::Text> lootboxAwardText;
  platform::Ref<platform::Image> lootboxAwardImage;
  platform::Ref<platform::GameObject> coinsAwardParent;
  platform::Ref<platform::Text> coinsAwardText;
  platform::Ref<platform::GameObject> plusLeftParent;
  platform::Ref<platform::GameObject> plusRightParent;
  std::string timerFormatString = "{0}H:{1}M";
  std::string timerFormatStringDays = "{0}D:{1}H";
  std::string valueFormatString = "x{0}";
  float closeDelay = 2.0f;      // from the accept to the box opening
  float releaseDelay = 0.25f;   // from the box opening to the input coming back

  template <class V>
  void Fields(V& v) {
    v("uiParent", uiParent);
    v("headerText", headerText);
    v("valueMultiText", valueMultiText);
    v("offerTimerParent", offerTimerParent);
    v("offerTimerText", offerTimerText);
    v("acceptButton", acceptButton);
    v("successParticles", successParticles);
    v("gemsAwardParent", gemsAwardParent);
    v("gemsAwardText", gemsAwardText);
    v("lootboxAwardParent", lootboxAwardParent);
    v("lootboxAwardText", lootboxAwardText);
    v("lootboxAwardImage", lootboxAwardImage);
    v("coinsAwardParent", coinsAwardParent);
    v("coinsAwardText", coinsAwardText);
    v("plusLeftParent", plusLeftParent);
    v("plusRightParent", plusRightParent);
    v("timerFormatString", timerFormatString);
    v("timerFormatStringDays", timerFormatStringDays);
    v("valueFormatString", valueFormatString);
    v("closeDelay", closeDelay);
    v("releaseDelay", releaseDelay);
  }

  // The service the card reads; the hub's offer manager's unless set.
  OfferController* offerController = nullptr;

  void SetOfferData(const OfferState* offer);
  void AcceptOffer();
  void UpdateTimer();
  void Update() override;

  // "05H:07M" under a day, "1D:03H" from a day on; under 1 s reads as 0.
  static std::string TimerText(platform::TimeSpan remaining, const std::string& hoursFormat,
                               const std::string& daysFormat);
  const OfferState* ShownOffer() const { return myOfferState_ ? &*myOfferState_ : nullptr; }
  bool Presenting() const { return presentation_.IsRunning(); }

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "AcceptOffer"; }

 protected:
  void OnInitialize() override;

 private:
  void OnOfferInfoUpdated(const OfferState* offer);
  const OfferSettings* Settings() const;
  platform::Routine Present(std::shared_ptr<const OfferDefinition> offer, platform::Ref<TutorialUI> blocker);
  // The main menu's tutorial layer with its full-screen blocker raised over
  // every popup of the menu; null without a menu or layer.
  TutorialUI* RaiseBlocker();
  void LowerBlocker(TutorialUI* layer);
  bool layerWasActive_ = false;
  int layerSibling_ = -1;
  std::optional<OfferState> myOfferState_;
  platform::RoutineHandle presentation_;
  bool bound_ = false;
  OfferController* listened_ = nullptr;
};

}  // namespace qv
