/*
 * Opens and closes the start pack popup and decides whether closing it also ends the offer. Both
 * buttons and the card's delayed close event lead to OnClose, which may discard an expired offer
 * and then hides the popup with its animation. isOpen and isHiding guard the transitions: Show
 * does nothing while the popup is open, and Hide nothing while it is closed or already closing.
 */
#include "screens/OfferStartPackPopup.h"

#include "core/ScreenTweens.h"
#include "screens/OfferStartPackUI.h"
#include "services/offers/OfferController.h"
#include "services/offers/OfferManager.h"

namespace qv {

void OfferStartPackPopup::OnInitialize() {
  if (OfferStartPackUI* card = offerUI.get()) {
    card->Initialize(gameController);
    // The card is initialised on every pass but bound only on the first. This must stay ahead of
    // the block below, which sets bound_.
    if (!bound_) card->OnCloseDelayedEvent.AddListener(this, &OfferStartPackPopup::OnClose);
  }
  if (!bound_) {
    bound_ = true;
    for (auto* b : {&closeBtn, &quitBtn})
      if (*b) (*b)->onClick.AddListener([this] { OnClose(); });
  }
  SetActive(lastChanceParent.get(), false);
  // A repeated initialisation leaves an open popup on screen. The last-chance part is switched off
  // in any case, so SetLastChance has to come after initialisation to have an effect.
  if (!isOpen) SetActive(gameObject(), false);
}

void OfferStartPackPopup::Show() {
  if (isOpen) return;
  isOpen = true;
  SetActive(gameObject(), true);
  RestartTweens(gameObject(), tweenShow);
}

void OfferStartPackPopup::OnClose() {
  OfferManager* owner = manager.get();
  OfferController* offers = owner ? owner->CoreOfferController() : nullptr;
  // Closing the last chance ends the offer; an earlier close keeps it.
  if (offers && offers->CurrentOffer && offers->CurrentOffer->Expired(offers->Now()) &&
      owner->OfferedStartPackLastChance())
    offers->DiscardLastChanceOpportunity();
  Hide(false);
}

void OfferStartPackPopup::Hide(bool instant) {
  if (!isOpen || isHiding) return;
  // The instant way skips the animation and the wait, so isHiding is never raised.
  if (instant) {
    SetActive(gameObject(), false);
    isOpen = false;
    return;
  }
  // isOpen stays true until HideLater finishes, so a Show during the closing animation is ignored.
  isHiding = true;
  RestartTweens(gameObject(), tweenHide);
  StartCoroutine(HideLater());
}

platform::Routine OfferStartPackPopup::HideLater() {
  // The wait is a fixed duration, not measured from the tween. A hide animation longer than
  // hideDuration would be cut off.
  co_await platform::Wait(hideDuration);
  SetActive(gameObject(), false);
  isOpen = false;
  isHiding = false;
}

void OfferStartPackPopup::SetLastChance() { SetActive(lastChanceParent.get(), true); }

bool OfferStartPackPopup::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "Show") Show();
  else if (name == "Hide") Hide(false);
  else if (name == "OnClose") OnClose();
  else return false;
  return true;
}

bool OfferStartPackPopup::AnswersMessage(std::string_view name) const {
  return name == "Show" || name == "Hide" || name == "OnClose";
}

}  // namespace qv
