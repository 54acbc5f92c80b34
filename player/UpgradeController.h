#pragma once
// The run's upgrade cards: the pool the current world offers, the upgrades
// owned in this run and the cards rolled last. Cards are drawn by rarity
// weight with a pity counter per rarity kept across runs; a paid reroll
// draws better cards; the first run shows scripted cards; equipped items'
// upgrades are granted silently at run start; live events may fix the card
// list or weight the rarities. A grant raises OnUpgradeAdded, on which the
// hero and the fire pipeline apply it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/PersistedGameBehaviour.h"
#include "core/SerializableDictionary.h"
#include "platform/serial/Xml.h"
#include "player/IUpgradeEventTarget.h"
#include "player/UpgradeSettings.h"
#include "run/IUpgradeCatalogue.h"
#include "toolkit/Event.h"
#include "toolkit/TypedEvents.h"

namespace qv {

struct UpgradeState {
  static constexpr std::string_view kXmlName = "UpgradeState";
  int upgradeAdsDoneThisRun = 0;
  SerializableDictionary<UpgradeRarity, int> typeRollFails;

  template <class V>
  void Fields(V& v) {
    v("upgradeAdsDoneThisRun", upgradeAdsDoneThisRun);
    v("typeRollFails", typeRollFails);
  }
};

using UpgradePtr = std::shared_ptr<const UpgradeSetting>;

// (the granted definition, applied silently)
class UpgradeAddEvent : public Event<const UpgradeSetting&, bool> {};

class UpgradeController : public PersistedGameBehaviour<UpgradeState>,
                          public IUpgradeEventTarget,
                          public IUpgradeCatalogue {
  PLATFORM_COMPONENT(UpgradeController)

 public:
  static constexpr const char* persistedFieldName = "UpgradeState";
  static constexpr int kRerollSwapAttempts = 100;

  std::vector<UpgradePtr> availableUpgrades;
  std::vector<UpgradePtr> currentlyOwnedUpgrades;
  std::vector<UpgradePtr> rolledUpgrades;
  std::optional<std::vector<UpgradePtr>> eventUpgrades;
  std::map<UpgradeRarity, float> rarityMultipliers;

  UpgradeAddEvent OnUpgradeAdded;
  IntEvent OnAdsViewedChanged;

  // Answers and calls into subsystems the scene assembly wires; unset ones
  // answer nothing.
  struct Links {
    // The equipped items' upgrades, in equipment-table order.
    std::function<std::vector<UpgradeType>()> GetEquipedItemUpgrades;
    // The pause menu's upgrade icons.
    std::function<void(const UpgradeSetting&)> AddCurrentUpgrade;
    std::function<void(const UpgradeSetting&)> RemoveCurrentUpgrade;
  } links;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  // --- run lifecycle ---
  void ResetUpgrades();
  void ResetAdCounter();
  void SetEquippedItemUpgrades();

  // --- cards ---
  UpgradePtr TypeToUpgrade(UpgradeType type) const override;
  // The cards to show; fewer than asked (logged) when the pool cannot fill them.
  std::vector<UpgradePtr> GetUpgrades(int amount, bool rollNewUpgrades);
  std::vector<UpgradePtr> RollUpgrades(int amount);
  std::vector<UpgradePtr> RerollUpgrades(int amount, int minValue);
  // The least total value a paid reroll of these cards must reach.
  int RerollMinValue(const std::vector<UpgradePtr>& shown) const;
  int GetWeightOfUpgradeRarity(UpgradeRarity rarity);
  // Shows the rewarded video; on a reward counts it and calls onSuccess.
  bool TryShowRerollAd(std::function<void()> onSuccess);

  // --- grants ---
  void AddUpgradeToRun(const UpgradePtr& upgrade, bool clearRandom, bool applySilently);
  void RemoveUpgrade(UpgradeType type);
  void PlayUpgradeSound(UpgradeRarity rarity);

  const std::vector<UpgradePtr>& GetCurrentUpgrades() const { return currentlyOwnedUpgrades; }
  int CurrentAdsDoneThisRun() { return State().upgradeAdsDoneThisRun; }
  void CurrentAdsDoneThisRun(int value) {
    State().upgradeAdsDoneThisRun = value;
    SetDirty();
  }
  const SerializableDictionary<UpgradeRarity, int>& TypeRollFails() { return State().typeRollFails; }
  void TypeRollFails(SerializableDictionary<UpgradeRarity, int> value) {
    State().typeRollFails = std::move(value);
    SetDirty();
  }

  // --- live events ---
  void SetMultipliers(const std::map<UpgradeRarity, float>& multipliers) override;
  void ResetMultipliers() override;
  std::vector<UpgradeType> GetAllAvailableUpgrades() override;
  bool HasUpgrade(UpgradeType type) override;
  void SetEventUpgrades(std::optional<std::vector<UpgradeType>> cards) override;
  void ResetEventUpgrades() { eventUpgrades.reset(); }

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;

 private:
  const UpgradeGameSettings* Settings() const;
  std::vector<UpgradePtr> WorldPool() const;
  // Steps 1 and 2 of a roll: cards drawn without replacement by weight.
  void Draw(int amount, std::vector<UpgradePtr>& candidates, std::vector<int>& weights,
            std::vector<UpgradePtr>& cards);
  int DrawIndex(const std::vector<int>& weights);
  void ProgressFailedRollRarity(const std::vector<UpgradePtr>& cards);
  bool listening_ = false;
};

}  // namespace qv
GATERUN_XML_NAME(qv::UpgradeRarity, "UpgradeRarity");
