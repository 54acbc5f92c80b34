/*
 * Keeps the shop's banner in step with the offer controller. Updates and discards arrive as events
 * and end in SwitchOfferVisual, which sets the banner's height and activity and then has the shop
 * lay out its list again. While the card asks to be kept, hiding is put off; when it lets go, the
 * state is read afresh.
 */
#include "screens/ShopOfferBanner.h"

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "screens/IAPMenuUI.h"
#include "screens/OfferStartPackUI.h"
#include "services/offers/OfferManager.h"

namespace qv {

// May run again, even with another controller. The old controller's listeners are removed before
// the new ones are added, so one event never triggers two refreshes.
void SpecialOfferUI::OnInitialize() {
  UIElement::OnInitialize();
  if (!offerController && gameController)
    if (OfferManager* manager = gameController->offerManager.Get())
      offerController = manager->CoreOfferController();
  if (listened_) {
    listened_->OnOfferInfoUpdated.RemoveListener(this, &SpecialOfferUI::OnOfferUpdated);
    listened_->OnOfferDiscarded.RemoveListener(this, &SpecialOfferUI::OnOfferDiscarded);
  }
  listened_ = offerController;
  if (offerController) {
    offerController->OnOfferInfoUpdated.AddListener(this, &SpecialOfferUI::OnOfferUpdated);
    offerController->OnOfferDiscarded.AddListener(this, &SpecialOfferUI::OnOfferDiscarded);
  }
  // The card must have the controller before Initialize, so that both work from the same offer.
  if (OfferStartPackUI* card = startPackUI.get()) {
    card->offerController = offerController;
    card->Initialize(gameController);
    // The card's event is bound once, as nothing here removes that listener.
    if (!boundCard_) {
      boundCard_ = true;
      card->OnKeepOfferDelayedEvent.AddListener(this, &SpecialOfferUI::OnKeepOffer);
    }
  }
  RefreshUI();
}

// The passed offer is not used; RefreshUI reads the controller's current one.
void SpecialOfferUI::OnOfferUpdated(const OfferState*) { RefreshUI(); }
void SpecialOfferUI::OnOfferDiscarded(const OfferState*) { SwitchOfferVisual(OfferVisual::Hide); }

void SpecialOfferUI::OnKeepOffer(bool keep) {
  keepVisualsOverwrite = keep;
  // A discard during the hold was ignored, so the release has to look again and hide the banner if
  // the offer is gone.
  if (!keep) RefreshUI();
}

void SpecialOfferUI::RefreshUI() {
  SwitchOfferVisual(offerController && offerController->CurrentOffer ? OfferVisual::Show : OfferVisual::Hide);
}

// Only hiding respects keepVisualsOverwrite; showing goes through at any time.
void SpecialOfferUI::SwitchOfferVisual(OfferVisual state) {
  platform::RectTransform* rect = myRect.get();
  if (state == OfferVisual::Show) {
    SetActive(gameObject(), true);
    if (specialOfferRect) SetActive(specialOfferRect->gameObject(), true);
    const float banner = bannerRect ? bannerRect->rect().height : 0;
    const float card = specialOfferRect ? specialOfferRect->rect().height : 0;
    // The height is the sum of both parts and the gap: a banner of 100 and a card of 400 with the
    // default 30 give 530. A part that is not set counts as 0.
    if (rect) rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, banner + offsetBanner + card);
    shown_ = true;
    RelayoutShop();
    return;
  }
  // The card is still presenting its reward: it stays until that ends.
  if (keepVisualsOverwrite) return;
  if (rect) rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, 0);
  SetActive(gameObject(), false);
  shown_ = false;
  RelayoutShop();
}

void SpecialOfferUI::RelayoutShop() {
  // The shop's list stacks its sections by their heights.
  if (IAPMenuUI* shop = gameObject()->GetComponentInParent<IAPMenuUI>(true)) shop->RebuildLayout();
}

}  // namespace qv
