#include "progression/EventMutators.h"

#include "core/GameController.h"
#include "enemies/EnemyController.h"
#include "platform/random/Random.h"
#include "platform/serial/Json.h"
#include "run/LevelController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

GameController* Hub() { return BaseGameController::gameController; }

PermanentUpgradeController* PermanentUpgradeStats() {
  GameController* hub = Hub();
  return hub ? hub->permanentUpgradeController.Get() : nullptr;
}

EnemyController* Enemies() {
  GameController* hub = Hub();
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  return level ? level->enemyController.get() : nullptr;
}

IUpgradeEventTarget* Upgrades() {
  GameController* hub = Hub();
  return hub && hub->links.upgradeEventTarget ? hub->links.upgradeEventTarget() : nullptr;
}

constexpr UpgradeRarity kRarities[] = {UpgradeRarity::Common, UpgradeRarity::Rare, UpgradeRarity::Epic,
                                       UpgradeRarity::Legendary};

}  // namespace

void PlayerStatsMutator::EnableMutator() {
  if (PermanentUpgradeController* upgrades = PermanentUpgradeStats()) upgrades->SetStatOverrides(stats);
}

void PlayerStatsMutator::DisableMutator() {
  if (PermanentUpgradeController* upgrades = PermanentUpgradeStats()) upgrades->ResetStatOverrides();
}

void EnemyTypeMutator::EnableMutator() {
  if (EnemyController* enemies = Enemies()) enemies->SetEnemyOverrides(enemyOverrides);
}

void EnemyTypeMutator::DisableMutator() {
  if (EnemyController* enemies = Enemies()) enemies->ResetEnemyOverrides();
}

std::vector<EnemyStatOverrides> EnemyStatsMutator::Overrides() const {
  if (allEnemies) {
    EnemyStatOverrides entry = allEnemyOverrides;
    entry.allEnemies = true;
    return {entry};
  }
  return enemies;
}

void EnemyStatsMutator::EnableMutator() {
  if (EnemyController* registry = Enemies()) registry->SetStatsOverrides(Overrides(), allEnemies);
}

void EnemyStatsMutator::DisableMutator() {
  if (EnemyController* registry = Enemies()) registry->ResetStatsOverrides();
}

void UpgradeRarityMutator::AfterRead() {
  if (!rarityMultipliers) {
    rarityMultipliers = std::vector<RarityWeightMultiplier>{{UpgradeRarity::Common, 1},
                                                            {UpgradeRarity::Epic, 1},
                                                            {UpgradeRarity::Legendary, 1},
                                                            {UpgradeRarity::Rare, 1}};
  }
  std::map<UpgradeRarity, float> table;
  for (const RarityWeightMultiplier& row : *rarityMultipliers) table[row.rarity] = row.multiplier;
  // A rarity the event leaves out keeps its normal weight.
  for (UpgradeRarity rarity : kRarities) {
    if (table.count(rarity)) continue;
    DevLog::LogWarning(nullptr, "[Events] A rarity mutator gives no multiplier for rarity {0}; 1 is used.",
                       static_cast<int>(rarity));
    table[rarity] = 1;
  }
  internalMultipliers = std::move(table);
}

void UpgradeRarityMutator::EnableMutator() {
  if (!internalMultipliers) AfterRead();
  if (IUpgradeEventTarget* upgrades = Upgrades()) upgrades->SetMultipliers(*internalMultipliers);
}

void UpgradeRarityMutator::DisableMutator() { ResetMultipliers(); }

void UpgradeRarityMutator::ResetMultipliers() {
  if (IUpgradeEventTarget* upgrades = Upgrades()) upgrades->ResetMultipliers();
}

std::optional<std::vector<UpgradeType>> UpgradeLimitMutator::DrawCards(IUpgradeEventTarget& target) const {
  std::vector<UpgradeType> source;
  if (limitType == UpgradeLimitType::remove) {
    for (UpgradeType type : target.GetAllAvailableUpgrades()) {
      if (std::find(removedUpgrades.begin(), removedUpgrades.end(), type) == removedUpgrades.end())
        source.push_back(type);
    }
  } else {
    for (UpgradeType type : randomUpgrades) {
      if (target.HasUpgrade(type)) source.push_back(type);
    }
  }
  if (source.empty()) {
    DevLog::LogWarning(nullptr,
                       "[Events] A limit mutator has no upgrade to offer; the cards are rolled as usual.");
    return std::nullopt;
  }
  std::vector<UpgradeType> cards;
  for (int i = 0; i < 3; ++i)
    cards.push_back(source[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(source.size())))]);
  return cards;
}

void UpgradeLimitMutator::EnableMutator() {
  if (IUpgradeEventTarget* upgrades = Upgrades()) upgrades->SetEventUpgrades(DrawCards(*upgrades));
}

void UpgradeLimitMutator::DisableMutator() {
  if (IUpgradeEventTarget* upgrades = Upgrades()) upgrades->SetEventUpgrades(std::nullopt);
}

std::vector<EventMutator*> EventMutatorData::Mutator::GetMutators() {
  std::vector<EventMutator*> all;
  for (auto& m : playerStatsMutators) all.push_back(&m);
  for (auto& m : enemyTypeMutators) all.push_back(&m);
  for (auto& m : enemyStatsMutators) all.push_back(&m);
  for (auto& m : upgradeLimitMutators) all.push_back(&m);
  for (auto& m : upgradeRaritytMutators) all.push_back(&m);
  return all;
}

void EventMutatorData::Mutator::EnableMutators() {
  for (EventMutator* m : GetMutators()) m->EnableMutator();
}

void EventMutatorData::Mutator::DisableMutators() {
  for (EventMutator* m : GetMutators()) m->DisableMutator();
}

void EventMutatorData::Mutator::AfterRead() {
  for (auto& m : upgradeRaritytMutators) m.AfterRead();
}

std::string EventMutatorData::ToJSON() const { return platform::serial::ToJsonText(*this); }

void EventMutatorData::PrintJSON() const { DevLog::Log(nullptr, ToJSON()); }

}  // namespace qv
