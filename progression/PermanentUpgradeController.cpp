#include "progression/PermanentUpgradeController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/random/Random.h"
#include "platform/random/RandomGenerator.h"
#include "progression/CurrencyController.h"
#include "progression/PermanentUpgradeSettings.h"
#include "toolkit/WeightedRandom.h"

namespace qv {

namespace {
constexpr PermanentUpgradeType kTypes[] = {PermanentUpgradeType::Health, PermanentUpgradeType::Damage,
                                           PermanentUpgradeType::FireRate, PermanentUpgradeType::Coins};
constexpr const char* kUnknownStat = "Unknown stat encountered and not calculated.";
}  // namespace

const PermanentUpgradeSettings* PermanentUpgradeController::Settings() const {
  const qv::GameSettings* settings = GameSettings();
  return settings ? settings->permanentUpgradeSettings.get() : nullptr;
}

void PermanentUpgradeController::OnInitialize() { LoadData(); }

int PermanentUpgradeController::GetCurrentLevel(PermanentUpgradeType type) {
  const int* level = State().permanentUpgrades.Find(type);
  return level ? *level : 1;
}

BigValue PermanentUpgradeController::GetCurrentUpgradeCost() {
  const PermanentUpgradeSettings* settings = Settings();
  return settings ? settings->GetCurrentUpgradeCost(State().upgraded) : BigValue(0);
}

bool PermanentUpgradeController::CanAffordUpgrade() {
  CurrencyController* wallets = gameController ? gameController->currencies.Get() : nullptr;
  return wallets && wallets->SoftCurrency().CanAfford(GetCurrentUpgradeCost());
}

float PermanentUpgradeController::EquipmentStat(ItemStatCatagory category, ItemStatType type,
                                                const EquipableItemData* item) const {
  if (getEquipedItemStats) return getEquipedItemStats(category, type, item);
  return type == ItemStatType::Flat ? 0.0f : 1.0f;
}

int PermanentUpgradeController::ProcessUpgrade(PermanentUpgradeType type, bool processEquipment,
                                               bool processEvents,
                                               const EquipableItemData* equipmentOverride) {
  const PermanentUpgradeSettings* settings = Settings();
  const PermanentUpgradeSetting* setting = settings ? settings->GetSettings(type) : nullptr;
  if (!setting) {
    DevLog::LogError(this, "[PermanentUpgrade] No setting for upgrade type {0}.", static_cast<int>(type));
    return 0;
  }
  int value = setting->GetCurrentValue(GetCurrentLevel(type));
  const auto category = static_cast<ItemStatCatagory>(type);
  if (processEquipment) {
    switch (type) {
      case PermanentUpgradeType::Health:
      case PermanentUpgradeType::Damage: {
        const float flat = EquipmentStat(category, ItemStatType::Flat, equipmentOverride);
        if (flat != 0) value = value + static_cast<int>(flat);
        const float factor = EquipmentStat(category, ItemStatType::Percentage, equipmentOverride);
        if (factor != 0) value = static_cast<int>(std::ceil(factor * static_cast<float>(value)));
        break;
      }
      case PermanentUpgradeType::FireRate:
      case PermanentUpgradeType::Coins: {
        const float factor = EquipmentStat(category, ItemStatType::Percentage, equipmentOverride);
        if (factor != 0) value = value + static_cast<int>(std::ceil(factor * 100.0f)) - 100;
        break;
      }
      default:
        DevLog::LogError(this, kUnknownStat);
    }
  }
  if (processEvents && statOverrides) {
    const StatOverrides& o = *statOverrides;
    auto apply = [&value](bool on, MutatorValueType kind, int replacement, float multiplier) {
      if (!on) return;
      value = kind == MutatorValueType::value
                  ? replacement
                  : static_cast<int>(std::floor(multiplier * static_cast<float>(value)));
    };
    switch (type) {
      case PermanentUpgradeType::Health:
        apply(o.mutateHealth, o.healthType, o.health, o.healthMultiplier);
        break;
      case PermanentUpgradeType::Damage:
        apply(o.mutateDamage, o.damageType, o.damage, o.damageMultiplier);
        break;
      case PermanentUpgradeType::FireRate:
        apply(o.mutateFireRate, o.fireRateType, o.fireRate, o.fireRateMultiplier);
        break;
      case PermanentUpgradeType::Coins:
        if (o.mutateCoinBoost) value = static_cast<int>(std::floor(o.coinMultiplier * static_cast<float>(value)));
        break;
      default:
        DevLog::LogError(this, kUnknownStat);
    }
  }
  return value;
}

int PermanentUpgradeController::ProcessEquipmentEffect(ItemStatCatagory category) {
  return ProcessUpgrade(category, true, false) - ProcessUpgrade(category, false, false);
}

void PermanentUpgradeController::ForceUpdate() {
  for (PermanentUpgradeType type : kTypes)
    if (!State().permanentUpgrades.ContainsKey(type)) {
      State().permanentUpgrades[type] = 1;
      SetDirty();
    }
  for (PermanentUpgradeType type : kTypes)
    OnUpgrade.Invoke(type, GetCurrentLevel(type), ProcessUpgrade(type, true, true));
}

void PermanentUpgradeController::AddLevel(PermanentUpgradeType type) {
  const int level = GetCurrentLevel(type) + 1;
  State().permanentUpgrades[type] = level;
  State().upgraded += 1;
  SetDirty();
  OnUpgrade.Invoke(type, level, ProcessUpgrade(type, true, true));
}

void PermanentUpgradeController::SetLevel(PermanentUpgradeType type, int level) {
  State().permanentUpgrades[type] = level;
  State().upgraded += 1;
  SetDirty();
  OnUpgrade.Invoke(type, level, ProcessUpgrade(type, true, true));
}

PermanentUpgradeType PermanentUpgradeController::ChooseUpgradeType() {
  const int upgraded = State().upgraded;
  if (firstTimePermanentUpgrades) {
    const std::vector<PermanentUpgradeType> first = firstTimePermanentUpgrades();
    if (upgraded >= 0 && upgraded < static_cast<int>(first.size())) return first[static_cast<size_t>(upgraded)];
  }
  int levels[kPermanentUpgradeTypeCount];
  int lowest = 0;
  int highest = 0;
  int sum = 0;
  for (int i = 0; i < kPermanentUpgradeTypeCount; ++i) {
    levels[i] = GetCurrentLevel(kTypes[i]);
    if (levels[i] < levels[lowest]) lowest = i;
    if (levels[i] > levels[highest]) highest = i;
    sum += levels[i];
  }
  const PermanentUpgradeSettings* settings = Settings();
  const int largestDifference = settings ? settings->largestDifference : 5;
  if (levels[highest] - levels[lowest] >= largestDifference) return kTypes[lowest];
  std::vector<int> weights;
  for (int level : levels) weights.push_back(sum - level);
  // A fresh source per purchase, seeded from the game's seeded stream.
  WeightedRandom draw(weights, std::make_shared<platform::RandomGenerator>(
                                   static_cast<int>(platform::Random::NextUInt() & 0x7fffffff)));
  const int index = draw.Next();
  return index < 0 ? kTypes[lowest] : kTypes[index];
}

std::optional<PermanentUpgradeType> PermanentUpgradeController::BuyPermanentUpgrade() {
  const PermanentUpgradeType type = ChooseUpgradeType();
  const BigValue cost = GetCurrentUpgradeCost();
  CurrencyController* wallets = gameController ? gameController->currencies.Get() : nullptr;
  if (!wallets || !wallets->SoftCurrency().RemoveSoftCurrency(cost)) return std::nullopt;
  AddLevel(type);
  return type;
}

}  // namespace qv
