/*
 * Declares the popup's scene references, tunable values and running state, and the handlers that
 * move it along. Show opens the offer and keeps the caller's fail callback; the handlers lead to
 * OnResultKnown, and Hide returns the popup to its closed state. The scene references may be left
 * unset, as the code tests them before use. Fields passes the configured members to a visitor,
 * while the running state stays out of it.
 */
#pragma once
// The revive offer after a death: a rewarded video or a gem price brings the
// hero back; a countdown, or the close button and its confirmation, hand over
// to the results. It also shows what the death costs: the world's keys and
// the win streak at stake.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/UIElement.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"

namespace qv {

// One object serves every death: the flags are reset when hiding ends, so the next Show starts
// afresh. Callers wanting to know of a refusal pass a callback to Show.
class RevivePopupUI : public UIElement {
  PLATFORM_COMPONENT(RevivePopupUI)

 public:
  // How the close button's confirmation treats a world cleared before.
  enum class WorldCompletedLogic { Default = 0, ShowAlternative = 1, SkipConfirmation = 2 };

  // When off, Update does nothing, so the offer stays until a button ends it. The starting number
  // is still displayed.
  bool useTimer = true;
  platform::Ref<platform::Image> fillBar;
  platform::Ref<platform::Text> countdownTxt;
  platform::Ref<platform::Text> buyCostTxt;
  // Exactly one of this and completedKeysHolder is shown, depending on whether the world is
  // completed.
  platform::Ref<platform::GameObject> loseKeysHolder;
  platform::Ref<platform::GameObject> completedKeysHolder;
  platform::Ref<platform::Text> loseKeysTxt;
  platform::Ref<platform::GameObject> chestLossHolder;
  platform::Ref<platform::Text> chestLossIndicatorAmount;
  // Tinted with the chest colour of the current streak; empty entries are skipped.
  std::vector<platform::Ref<platform::Image>> chestColorizedParts;
  // Runs beside reviveTimer and is restarted, paused and resumed together with it. It decides
  // nothing: the result comes from reviveTimer alone.
  platform::Ref<platform::TweenAnimation> tweenCountdown;
  platform::Ref<platform::Button> closeBtn;
  platform::Ref<platform::Button> RVReviveBtn;
  platform::Ref<platform::Button> buyReviveBtn;
  std::string tweenShow = "Revive_Show";
  std::string tweenHide = "Revive_Hide";
  // How long HideRoutine waits before switching the popup off. A value shorter than the tween
  // named above would cut the animation short.
  float tweenHideDuration = 1;
  platform::Ref<platform::GameObject> reviveSuccessful;
  // Seconds the success view stays before hiding begins. The hide time is added to it, so with the
  // defaults the popup is gone 2 seconds after a revive.
  float tweenReviveDuration = 1;
  std::string tweenRevive = "Revive_Successful";
  WorldCompletedLogic worldCompletedLogic = WorldCompletedLogic::Default;
  platform::Ref<platform::GameObject> quitPopup;
  // The Default mode always shows this text and hides completedText; ShowAlternative picks one of
  // the two by whether the world is completed.
  platform::Ref<platform::GameObject> warningText;
  platform::Ref<platform::GameObject> completedText;
  // The cancel and background buttons do the same thing: both close the confirmation and keep the
  // offer.
  platform::Ref<platform::Button> confirmButton, cancelButton, backgroundButton;
  std::string tweenShowConfirmation = "QuitConfirmation_Show";
  std::string tweenHideConfirmation = "QuitConfirmation_Hide";
  float tweenHideConfirmationDuration = 0.25f;

  // True from Show until the instant Hide, so it also covers the success view and the hide
  // animation.
  bool isOpen = false;
  // True from the first result until the popup is off. The buttons are not updated and the
  // confirmation can't be opened during that time.
  bool isClosing = false;
  // Called for a refused or expired offer, and emptied once a result is known.
  std::function<void()> currentFailCallback;
  // Seconds left, counted down in Update and never left below zero.
  float reviveTimer = 0;
  // False while a video or purchase is pending, which stops the countdown and both revive buttons.
  bool isActive = false;
  // The ad service's record of a revive video offered; unset: not reported.
  std::function<void()> trackAdOffered;

  // Each string is the name under which a member is handed to the visitor, so a new configurable
  // member needs a line here. The base class's fields go first.
  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("useTimer", useTimer);
    v("fillBar", fillBar);
    v("countdownTxt", countdownTxt);
    v("buyCostTxt", buyCostTxt);
    v("loseKeysHolder", loseKeysHolder);
    v("completedKeysHolder", completedKeysHolder);
    v("loseKeysTxt", loseKeysTxt);
    v("chestLossHolder", chestLossHolder);
    v("chestLossIndicatorAmount", chestLossIndicatorAmount);
    v("chestColorizedParts", chestColorizedParts);
    v("tweenCountdown", tweenCountdown);
    v("closeBtn", closeBtn);
    v("RVReviveBtn", RVReviveBtn);
    v("buyReviveBtn", buyReviveBtn);
    v("tweenShow", tweenShow);
    v("tweenHide", tweenHide);
    v("tweenHideDuration", tweenHideDuration);
    v("reviveSuccessful", reviveSuccessful);
    v("tweenReviveDuration", tweenReviveDuration);
    v("tweenRevive", tweenRevive);
    v("worldCompletedLogic", worldCompletedLogic);
    v("quitPopup", quitPopup);
    v("warningText", warningText);
    v("completedText", completedText);
    v("confirmButton", confirmButton);
    v("cancelButton", cancelButton);
    v("backgroundButton", backgroundButton);
    v("tweenShowConfirmation", tweenShowConfirmation);
    v("tweenHideConfirmation", tweenHideConfirmation);
    v("tweenHideConfirmationDuration", tweenHideConfirmationDuration);
  }

  void Show(std::function<void()> failCallback);
  void Hide(bool instant);
  void OpenQuitConfirmation();
  void QuitConfirmed();
  void QuitCanceled();
  void HideConfirmation();
  void OnRVBtnClick();
  void OnBuyBtnClick();
  void OnAdResult(bool watched);
  void OnResultKnown(bool revived);
  bool WorldCompleted() const;

  void Update() override;

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  int ReviveAdTimer() const;
  int BuyReviveCost() const;
  void UpdateButtons();
  void SetUpContent();
  void ShowCountdown(float seconds);
  void SetActiveAgain();
  platform::Component* Host();
  platform::Routine RevivedRoutine();
  platform::Routine HideRoutine();
  platform::Routine HideConfirmationRoutine();
  // Keeps OnInitialize from adding the click listeners a second time.
  bool bound_ = false;
};

}  // namespace qv

// Gives the enum's values their text names. It stands outside the namespace, hence the full name
// of the type.
GATERUN_ENUM_NAMES(qv::RevivePopupUI::WorldCompletedLogic, {Default, "Default"},
                   {ShowAlternative, "ShowAlternative"}, {SkipConfirmation, "SkipConfirmation"});
