#pragma once
// The shop's coin packs: each enabled pack of the shop settings gets a tile
// that shows its price and title and, when tapped, exchanges the gems for the
// coins, with a short coin flight into the main menu's coin counter.
#include <functional>
#include <string>
#include <vector>

#include "core/BigValue.h"
#include "core/UIElement.h"
#include "items/IAPSettings.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

class CoinItemUI : public UIElement {
  PLATFORM_COMPONENT(CoinItemUI)

 public:
  platform::Ref<platform::RectTransform> myRect;
  platform::Ref<platform::Button> purchaseButton;
  platform::Ref<platform::Text> priceText;
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> descriptionText;
  platform::Ref<platform::Image> iapImage;
  platform::Ref<platform::ParticleSystem> getCoinsParticles;
  // What the shop hears of each exchange (succeeded or not).
  std::function<void(bool)> onPurchase;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("myRect", myRect);
    v("purchaseButton", purchaseButton);
    v("priceText", priceText);
    v("titleText", titleText);
    v("descriptionText", descriptionText);
    v("iapImage", iapImage);
    v("getCoinsParticles", getCoinsParticles);
  }

  void InitItemUI(const CoinItem& item);
  void OnClickPurchaseItem();
  const CoinItem& StoredItem() const { return storedItem_; }
  bool Purchasing() const { return purchasing_; }
  // The coins the counter's flight credits on top of the pack: the square
  // root of the price, truncated.
  static int ParticleCoins(int cost);

 private:
  void Exchange();
  void Report(bool success);
  CoinItem storedItem_;
  bool purchasing_ = false;
  bool bound_ = false;
};

class CoinOfferUI : public UIElement {
  PLATFORM_COMPONENT(CoinOfferUI)

 public:
  platform::Ref<platform::RectTransform> myRect;
  platform::Ref<platform::Transform> coinHolder;
  platform::Ref<platform::RectTransform> bannerRect;
  float offsetBanner = 30;
  float padding = 25;
  std::vector<platform::Ref<CoinItemUI>> tiles;
  // Handed to every tile: the shop's report of each exchange.
  std::function<void(bool)> onPurchase;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("myRect", myRect);
    v("coinHolder", coinHolder);
    v("bannerRect", bannerRect);
    v("offsetBanner", offsetBanner);
    v("padding", padding);
  }

 protected:
  void OnInitialize() override;
};

}  // namespace qv
