#pragma once
// The shop's start-pack banner: the same card as the popup, shown in its
// place at the top of the shop while an offer exists and folded to no
// height otherwise.
#include "core/UIElement.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "services/offers/OfferController.h"

namespace qv {

class OfferStartPackUI;

class SpecialOfferUI : public UIElement {
  PLATFORM_COMPONENT(SpecialOfferUI)

 public:
  enum class OfferVisual { Hide = 0, Show = 1 };

  platform::Ref<platform::RectTransform> myRect;
  platform::Ref<platform::RectTransform> bannerRect;
  platform::Ref<platform::RectTransform> specialOfferRect;
  float offsetBanner = 30;
  platform::Ref<OfferStartPackUI> startPackUI;
  bool keepVisualsOverwrite = false;

  // The service the banner reads; the hub's offer manager's unless set.
  OfferController* offerController = nullptr;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("myRect", myRect);
    v("bannerRect", bannerRect);
    v("specialOfferRect", specialOfferRect);
    v("offsetBanner", offsetBanner);
    v("startPackUI", startPackUI);
  }

  void SwitchOfferVisual(OfferVisual state);
  void RefreshUI();
  bool Shown() const { return shown_; }

 protected:
  void OnInitialize() override;

 private:
  void OnOfferUpdated(const OfferState* offer);
  void OnOfferDiscarded(const OfferState* offer);
  void OnKeepOffer(bool keep);
  void RelayoutShop();
  OfferController* listened_ = nullptr;
  bool boundCard_ = false;
  bool shown_ = false;
};

}  // namespace qv
