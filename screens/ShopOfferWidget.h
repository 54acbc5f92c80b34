/*
 * Declares a widget that holds its own copy of the offer and two routine handles, one for
 * appearing and one for the time text. OnInitialize connects it to the offer controller and the
 * main menu, and their events drive it from then on. ShowIfAvailable and Hide let the owner toggle
 * it without losing the offer.
 */
#pragma once
// The main menu's start-pack button: the offered chest and a countdown that
// refreshes once a minute; a tap opens the start-pack popup.
#include <optional>
#include <string>

#include "core/Widget.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "services/offers/OfferController.h"

namespace qv {

class MainMenuUI;

class ShopOfferWidget : public Widget {
  PLATFORM_COMPONENT(ShopOfferWidget)

 public:
  platform::Ref<platform::Text> timerText;
  platform::Ref<platform::Button> button;
  platform::Ref<platform::Image> lootBoxImage;
  // Pattern for OfferStartPackUI::TimerText, which receives it together with the days pattern. The
  // tags set the unit letters at 80% size.
  std::string timeTextHours = "{0}<size=80%>H </size>{1}<size=80%>M</size>";
  std::string timeTextDays = "{0}<size=80%>D </size>{1}<size=80%>H</size>";
  std::string timeTextUnlimited = "GET IT!";
  // Real seconds between two updates of the text. The patterns show nothing finer than minutes, so
  // the default of 60 is enough.
  float refreshSeconds = 60.0f;

  // The service the widget reads; the hub's offer manager's unless set.
  OfferController* offerController = nullptr;
  // Taken from the UI controller when not set beforehand.
  platform::Ref<MainMenuUI> mainMenu;

  // The controller and the menu are not passed on; they are found in OnInitialize.
  template <class V>
  void Fields(V& v) {
    v("timerText", timerText);
    v("button", button);
    v("lootBoxImage", lootBoxImage);
    v("timeTextHours", timeTextHours);
    v("timeTextDays", timeTextDays);
    v("timeTextUnlimited", timeTextUnlimited);
    v("refreshSeconds", refreshSeconds);
  }

  void UpdateOfferUIData(const OfferState* offer);
  void ShowIfAvailable() override;
  void Hide() override;
  std::string TimerText() const;
  // Points into the widget's own copy, so it must not be kept across the next update. Null means
  // no offer.
  const OfferState* CurrentOffer() const { return currentOffer ? &*currentOffer : nullptr; }
  bool CountingDown() const { return countdown_.IsRunning(); }
  const platform::RoutineHandle& CountdownRoutine() const { return countdown_; }

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "OnClick"; }

 protected:
  void OnInitialize() override;

 private:
  void OnOfferUpdated(const OfferState* offer);
  void OnOfferDiscarded(const OfferState* offer);
  void OnMenuOpen();
  void OnClick();
  void StartCountdown();
  platform::Routine Activation();
  platform::Routine Countdown();
  std::optional<OfferState> currentOffer;
  // Kept so that a newer offer can stop the activation of an older one.
  platform::RoutineHandle activation_;
  platform::RoutineHandle countdown_;
  bool bound_ = false;
  // The controller the listeners were added to. It is remembered apart from offerController, which
  // may have been changed since.
  OfferController* listened_ = nullptr;
  platform::Ref<MainMenuUI> listenedMenu_;
};

}  // namespace qv
