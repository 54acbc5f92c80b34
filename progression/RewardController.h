#pragma once
// The reward kinds and the hub's grant-by-name of currency-like rewards.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BigValue.h"
#include "core/GameBehaviour.h"
#include "items/RewardItem.h"

namespace qv {

enum class RewardTypes : int {
  Energy = 0,
  SoftCurrency = 1,
  UnlimitedEnergy = 2,
  HardCurrency = 3,
  Lootbox = 4,
  Item = 5,
  TutorialStep = 6,
};

inline bool IsDefined(RewardTypes t) { return static_cast<int>(t) >= 0 && static_cast<int>(t) <= 6; }
// "Energy" -> Energy; none for a name that is no member.
std::optional<RewardTypes> RewardTypeFromName(std::string_view name);
const std::vector<std::string>& RewardTypeNames();

class RewardController : public GameBehaviour, public RewardSinkOwner {
  PLATFORM_COMPONENT(RewardController)

 public:
  // Rewarded items and lootboxes that the inventory could not take yet.
  RewardSink sink;
  RewardSink& Sink() override { return sink; }

  // Grants energy, coins, infinite-energy minutes and gems; other kinds and
  // unknown names grant nothing (an unknown name is logged).
  void GrantReward(const std::string& rewardType, const BigValue& amount);

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override {}
};

}  // namespace qv
