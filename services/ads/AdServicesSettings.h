#pragma once
// How the scene assembles the ad services and the rate-us request: the
// adapter's kinds and key, the local network's numbers, and the templates
// of the waiting overlay, the network's video panel and the rate-us dialog.
#include <string>

#include "core/AdTypes.h"
#include "services/ads/LocalAdNetwork.h"

namespace qv {

struct AdServicesSettings {
  AdType uses = AdType::Incentivized | AdType::Interstitial;
  std::string IronSource_Android;
  LocalAdNetworkSettings network;
  std::string waitForAdScreen = "Ads/WaitForAd";
  std::string videoPanel = "Ads/LocalAdVideo";
  std::string rateUsDialog = "Popups/RateUsPopup";
  std::string storeDetailsPage = "https://play.google.com/store/apps/details?id=";

  template <class V>
  void Fields(V& v) {
    v("uses", uses);
    v("IronSource_Android", IronSource_Android);
    v("network", network);
    v("waitForAdScreen", waitForAdScreen);
    v("videoPanel", videoPanel);
    v("rateUsDialog", rateUsDialog);
    v("storeDetailsPage", storeDetailsPage);
  }
};

}  // namespace qv
