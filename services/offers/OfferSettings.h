#pragma once
// The start-pack offer's tuning and its "offers_config" payload.
#include <string>
#include <vector>

#include "services/offers/OfferDefinition.h"
#include "services/remote/BaseRemoteConfig.h"
#include "toolkit/DevLog.h"

namespace qv {

struct OfferRemoteConfig {
  static constexpr const char* kFieldName = "offers_config";
  std::vector<GameOfferDefinition> offerDefinitions;
  int startPackOfferValueMultiplier = 0;

  std::string FieldName() const { return kFieldName; }
  bool SanityCheck() const {
    if (startPackOfferValueMultiplier < 1 || startPackOfferValueMultiplier > 100) return false;
    if (offerDefinitions.empty()) return false;
    for (const GameOfferDefinition& offer : offerDefinitions)
      if (!offer.SanityCheck()) return false;
    return true;
  }
  template <class V>
  void Fields(V& v) {
    v("offerDefinitions", offerDefinitions);
    v("startPackOfferValueMultiplier", startPackOfferValueMultiplier);
  }
};

class OfferRemoteConfigSettings : public BaseRemoteConfig<OfferRemoteConfig> {};

struct OfferSettings {
  std::vector<GameOfferDefinition> offerDefinitions;  // only the first is offered
  int startPackOfferValueMultiplier = 4;              // the card's "value" figure
  std::string startPackPopupPrefab;                   // template path of the popup
  std::string softCurrencyDefinition = "soft";        // reward handler id of coins
  std::string hardCurrencyDefinition = "hard";        // reward handler id of gems

  template <class Holder, class Remote>
  void HandleItemRemoteSettings(Holder* config, Remote* remote) {
    if (!config || config->IgnoreRemoteData()) return;
    if (!config->ReadRemoteSettings(remote)) {
      DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                               OfferRemoteConfig::kFieldName + ".");
      return;
    }
    offerDefinitions = config->data.offerDefinitions;
    startPackOfferValueMultiplier = config->data.startPackOfferValueMultiplier;
  }

  template <class V>
  void Fields(V& v) {
    v("offerDefinitions", offerDefinitions);
    v("startPackOfferValueMultiplier", startPackOfferValueMultiplier);
    v("startPackPopupPrefab", startPackPopupPrefab);
    v("softCurrencyDefinition", softCurrencyDefinition);
    v("hardCurrencyDefinition", hardCurrencyDefinition);
  }
};

}  // namespace qv
