#pragma once
// Four permanent hero stats bought one level at a time for coins. The
// controller picks which stat rises (keeping the levels close), turns
// levels into values with equipment and live-event overrides folded in,
// and announces them to the hero.
#include <functional>
#include <optional>
#include <string_view>

#include "core/PermanentUpgrades.h"
#include "core/PersistedGameBehaviour.h"
#include "core/SerializableDictionary.h"
#include "enemies/MutatorValueType.h"
#include "items/RewardItem.h"
#include "items/StatTotals.h"
#include "progression/PermanentUpgradeSettings.h"
#include "toolkit/Event.h"

namespace qv {


struct StatOverrides {
  bool mutateHealth = false;
  MutatorValueType healthType = MutatorValueType::value;
  int health = 1;
  float healthMultiplier = 1;
  bool mutateDamage = false;
  MutatorValueType damageType = MutatorValueType::value;
  int damage = 1;
  float damageMultiplier = 1;
  bool mutateFireRate = false;
  MutatorValueType fireRateType = MutatorValueType::value;
  int fireRate = 1;
  float fireRateMultiplier = 1;
  bool mutateCoinBoost = false;
  float coinMultiplier = 1;

  template <class V>
  void Fields(V& v) {
    v("mutateHealth", mutateHealth);
    v("healthType", healthType);
    v("health", health);
    v("healthMultiplier", healthMultiplier);
    v("mutateDamage", mutateDamage);
    v("damageType", damageType);
    v("damage", damage);
    v("damageMultiplier", damageMultiplier);
    v("mutateFireRate", mutateFireRate);
    v("fireRateType", fireRateType);
    v("fireRate", fireRate);
    v("fireRateMultiplier", fireRateMultiplier);
    v("mutateCoinBoost", mutateCoinBoost);
    v("coinMultiplier", coinMultiplier);
  }
};

struct PermanentUpgradeSave {
  static constexpr std::string_view kXmlName = "PermanentUpgradeSave";
  SerializableDictionary<PermanentUpgradeType, int> permanentUpgrades;
  int upgraded = 0;
  template <class V>
  void Fields(V& v) {
    v("permanentUpgrades", permanentUpgrades);
    v("upgraded", upgraded);
  }
};

class PermanentUpgradeController : public PersistedGameBehaviour<PermanentUpgradeSave>,
                                   public StatTotals,
                                   public PermanentUpgrades {
  PLATFORM_COMPONENT(PermanentUpgradeController)

 public:
  static constexpr const char* persistedFieldName = "PERMANENTUPGRADES";

  // The equipment's stat totals (Flat: the sum; Percentage: 1 + the sum),
  // with an optional item in its slot in place of the equipped one. Unset
  // (no equipment yet): Flat 0, Percentage 1.
  std::function<float(ItemStatCatagory, ItemStatType, const EquipableItemData*)> getEquipedItemStats;
  // The first purchases' fixed order (the first-run settings' list).
  std::function<std::vector<PermanentUpgradeType>()> firstTimePermanentUpgrades;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  std::optional<PermanentUpgradeType> BuyPermanentUpgrade();
  BigValue GetCurrentUpgradeCost();
  bool CanAffordUpgrade();
  int GetCurrentLevel(PermanentUpgradeType type);
  int ProcessUpgrade(PermanentUpgradeType type, bool processEquipment, bool processEvents,
                     const EquipableItemData* equipmentOverride = nullptr);
  int ProcessUpgrade(ItemStatCatagory category, bool processEquipment, bool processEvents,
                     const EquipableItemData* equipmentOverride = nullptr) override {
    return ProcessUpgrade(static_cast<PermanentUpgradeType>(category), processEquipment, processEvents,
                          equipmentOverride);
  }
  int ProcessEquipmentEffect(ItemStatCatagory category);
  void ForceUpdate() override;
  void AddLevel(PermanentUpgradeType type);
  void SetLevel(PermanentUpgradeType type, int level);
  int GetAmountUpgraded() { return State().upgraded; }
  int Upgraded() { return State().upgraded; }
  void Upgraded(int v) { State().upgraded = v; SetDirty(); }
  const SerializableDictionary<PermanentUpgradeType, int>& PermanentUpgrades() {
    return State().permanentUpgrades;
  }
  void PermanentUpgrades(SerializableDictionary<PermanentUpgradeType, int> v) {
    State().permanentUpgrades = std::move(v);
    SetDirty();
  }
  void SetStatOverrides(const StatOverrides& stats) { statOverrides = stats; }
  void ResetStatOverrides() { statOverrides.reset(); }
  const std::optional<StatOverrides>& GetStatOverrides() const { return statOverrides; }

  // The type the next purchase would raise; consumes a draw.
  PermanentUpgradeType ChooseUpgradeType();

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;

 private:
  const PermanentUpgradeSettings* Settings() const;
  float EquipmentStat(ItemStatCatagory category, ItemStatType type, const EquipableItemData* item) const;

  std::optional<StatOverrides> statOverrides;
};

}  // namespace qv
