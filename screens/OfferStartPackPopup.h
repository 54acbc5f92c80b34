/*
 * Declares the popup that frames the start pack card, with its open and closing state and the
 * names of its animations. Show and SetLastChance are reached through the base class, while Show,
 * Hide and OnClose can also be triggered by message name. The fields listed in Fields are the
 * configurable ones; the state flags are left out.
 */
#pragma once
// The start pack's popup on the main menu: its card, the close and quit
// buttons, and the last-chance variant shown once after the offer expired.
#include <string>

#include "core/GameBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "screens/OfferStartPackUI.h"
#include "services/offers/StartPackPopupBase.h"

namespace qv {

class OfferStartPackPopup : public StartPackPopupBase {
  PLATFORM_COMPONENT(OfferStartPackPopup)

 public:
  platform::Ref<OfferStartPackUI> offerUI;
  platform::Ref<platform::GameObject> lastChanceParent;
  platform::Ref<platform::Button> closeBtn;
  platform::Ref<platform::Button> quitBtn;
  std::string tweenShow = "StarterPackPopUp_Show";
  std::string tweenHide = "StarterPackPopUp_Hide";
  // Seconds from the start of the hide animation until the object is switched off; keep it at
  // least as long as the tween named by tweenHide.
  float hideDuration = 1.0f;
  // True from Show until the popup is fully hidden, the closing animation included.
  bool isOpen = false;
  // True only during an animated close; it keeps a second close from starting another wait.
  bool isHiding = false;

  template <class V>
  void Fields(V& v) {
    v("offerUI", offerUI);
    v("lastChanceParent", lastChanceParent);
    v("closeBtn", closeBtn);
    v("quitBtn", quitBtn);
    v("tweenShow", tweenShow);
    v("tweenHide", tweenHide);
    v("hideDuration", hideDuration);
  }

  void Show() override;
  // Without instant, the popup is still active when this returns and goes off after hideDuration.
  void Hide(bool instant);
  void SetLastChance() override;
  void OnClose();

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  platform::Routine HideLater();
  // Keeps a repeated initialisation from adding the button and card listeners again.
  bool bound_ = false;
};

}  // namespace qv
