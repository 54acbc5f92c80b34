/*
 * Turns a reward given as a name and an amount into energy or currency. GrantReward resolves the
 * name through the name list, then calls the energy or currency controller found on the hub; a
 * controller that is absent means nothing is granted.
 */
#include "progression/RewardController.h"

#include "core/GameController.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"

namespace qv {

// The order must match the RewardTypes values, since a name's index is cast to the enum: "Lootbox"
// is at index 4.
const std::vector<std::string>& RewardTypeNames() {
  static const std::vector<std::string> names{"Energy",       "SoftCurrency", "UnlimitedEnergy",
                                              "HardCurrency", "Lootbox",      "Item",
                                              "TutorialStep"};
  return names;
}

// The match is exact, including case, so "energy" finds nothing.
std::optional<RewardTypes> RewardTypeFromName(std::string_view name) {
  const auto& names = RewardTypeNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<RewardTypes>(i);
  return std::nullopt;
}

void RewardController::GrantReward(const std::string& rewardType, const BigValue& amount) {
  const std::optional<RewardTypes> type = RewardTypeFromName(rewardType);
  if (!type) {
    DevLog::LogWarning(this, "[Reward] Unknown reward type \"" + rewardType + "\"; nothing granted.");
    return;
  }
  GameController* hub = gameController;
  if (!hub) return;
  EnergyController* energy = hub->energyController.Get();
  CurrencyController* wallets = hub->currencies.Get();
  switch (*type) {
    case RewardTypes::Energy:
      if (energy) energy->AddEnergy(amount.ToInt());
      break;
    case RewardTypes::SoftCurrency:
      if (wallets) wallets->SoftCurrency().AddSoftCurrency(amount);
      break;
    case RewardTypes::UnlimitedEnergy:
      if (energy) energy->StartInfiniteEnergyTimer(amount.ToInt());
      break;
    case RewardTypes::HardCurrency:
      if (wallets) wallets->HardCurrency().AddHardCurrency(amount.ToInt());
      break;
    // Lootboxes and items need an id or a record that an amount cannot carry; ClaimRewards gives
    // those through the sink.
    default:
      break;
  }
}

}  // namespace qv
