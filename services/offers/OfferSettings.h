#pragma once
// The start-pack offer's tuning and its "offers_config" payload.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "services/offers/OfferDefinition.h"
#include "toolkit/DevLog.h"

namespace qv {

struct OfferRemoteConfig {
  static constexpr const char* kFieldName = "offers_config";
  std::vector<GameOfferDefinition> offerDefinitions;
  int startPackOfferValueMultiplier = 0;
  // The lootbox ids the game knows; set by the settings before a read.
  // Unset: not checked.
  std::optional<std::vector<std::string>> knownLootboxIds;

  std::string FieldName() const { return kFieldName; }
  // Besides the definitions' own checks, every reward must grant at least
  // one of something and every lootbox must be one the game has: the card
  // and the widget look the box up, and granting 0 would sell nothing.
  bool SanityCheck() const {
    if (startPackOfferValueMultiplier < 1 || startPackOfferValueMultiplier > 100) return false;
    if (offerDefinitions.empty()) return false;
    for (const GameOfferDefinition& offer : offerDefinitions) {
      if (!offer.SanityCheck()) return false;
      for (const RewardDefinition* reward : offer.Rewards())
        if (reward->amount <= 0) return false;
      if (!knownLootboxIds) continue;
      for (const LootboxRewardDefinition& box : offer.lootboxRewards)
        if (std::find(knownLootboxIds->begin(), knownLootboxIds->end(), box.lootboxId) ==
            knownLootboxIds->end())
          return false;
    }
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

  // knownLootboxIds: the lootbox settings' ids; none leaves them unchecked.
  template <class Holder, class Remote>
  void HandleItemRemoteSettings(Holder* config, Remote* remote,
                                std::optional<std::vector<std::string>> knownLootboxIds = std::nullopt) {
    if (!config || config->IgnoreRemoteData()) return;
    if (!config->ReadRemoteSettings(remote, [&](OfferRemoteConfig& fresh) {
          fresh.knownLootboxIds = knownLootboxIds;
        })) {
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
