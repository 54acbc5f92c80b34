#include "player/UpgradeSettings.h"

#include "toolkit/DevLog.h"

namespace qv {

namespace {
template <class List>
void Join(std::vector<std::shared_ptr<Modifier>>& out, const List& list) {
  for (const auto& m : list)
    if (m) out.push_back(m);
}
}  // namespace

std::vector<std::shared_ptr<Modifier>> UpgradeSetting::GetModifiers() const {
  std::vector<std::shared_ptr<Modifier>> out;
  Join(out, backwardModifiers);
  Join(out, bounceModifiers);
  Join(out, diagonalModifiers);
  Join(out, forwardModifiers);
  Join(out, multipleShotsModifiers);
  Join(out, piercingModifiers);
  Join(out, reloadModifiers);
  Join(out, ricochetModifiers);
  Join(out, sidewaysModifiers);
  Join(out, damageModifiers);
  Join(out, kockbackModifier);
  Join(out, instaKillModifier);
  Join(out, grenadeLobModifier);
  Join(out, homingMissileModifier);
  Join(out, criticalChanceModifier);
  Join(out, criticalMultiplierModifier);
  Join(out, deathBombModifiers);
  Join(out, mineModifiers);
  Join(out, shotgunModifiers);
  Join(out, iceShotModifiers);
  Join(out, rainOfBulletsModifiers);
  Join(out, popsicleShotModifiers);
  Join(out, bouncingCapModifiers);
  Join(out, sodaRocketModifiers);
  Join(out, icicleModifiers);
  return out;
}

std::shared_ptr<Modifier> UpgradeSetting::ModifierOf() const {
  auto all = GetModifiers();
  return all.empty() ? nullptr : all.front();
}

const UpgradeDropRemoteConfigValue* UpgradeDropRemoteConfig::GetUpgradeDrop(UpgradeRarity rarity) const {
  for (const auto& e : upgradeDrops)
    if (e.rarity == rarity) return &e;
  return nullptr;
}

bool UpgradeDropRemoteConfig::HasNegativeValues() const {
  for (const auto& e : upgradeDrops)
    if (e.weight < 0 || e.weightIncPerFail < 0) return true;
  return false;
}

bool UpgradeDropRemoteConfig::SanityCheck() const {
  if (upgradeDrops.size() > 4) {
    DevLog::Log(nullptr, "[Firebase] There are more upgrade drop remote entries than that there are types.");
    return false;
  }
  if (HasNegativeValues()) {
    DevLog::Log(nullptr, "[Firebase] upgrade drop remote settings contains negative numbers.");
    return false;
  }
  return true;
}

const UpgradeRarityChance* UpgradeGameSettings::GetWeightData(UpgradeRarity rarity) const {
  const UpgradeRarityChance* found = nullptr;
  for (const auto& row : upgradeRarityChance)
    if (row.rarity == rarity) found = &row;
  if (!found)
    DevLog::LogError(nullptr,
                     "There is no chance set for rarity:{0} please ad a chance for this in the GameSettings, or "
                     "change the rarity type of this object.",
                     platform::serial::EnumToName(rarity));
  return found;
}

UpgradeRarityChance* UpgradeGameSettings::GetWeightData(UpgradeRarity rarity) {
  return const_cast<UpgradeRarityChance*>(std::as_const(*this).GetWeightData(rarity));
}

bool UpgradeGameSettings::CheckRows() const {
  bool ok = true;
  for (size_t i = 0; i < upgradeRarityChance.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (upgradeRarityChance[i].rarity == upgradeRarityChance[j].rarity) {
        DevLog::LogError(nullptr, "[Upgrades] The rarity {0} has more than one weight row; the last one is used.",
                         platform::serial::EnumToName(upgradeRarityChance[i].rarity));
        ok = false;
        break;
      }
  return ok;
}

const UpgradeSetting* UpgradeGameSettings::GetUpgradeOfWorld(
    const std::string& title, const std::vector<const UpgradeSetting*>* worldUpgrades) {
  if (title.empty() || !worldUpgrades) return nullptr;
  for (const UpgradeSetting* u : *worldUpgrades)
    if (u && u->title == title) return u;
  return nullptr;
}

void UpgradeGameSettings::LogUsingDefaults() {
  DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                           UpgradeDropRemoteConfig::kFieldName + ".");
}

void UpgradeGameSettings::Apply(const UpgradeDropRemoteConfig& payload) {
  if (payload.rerollScoreIncrease < 0) return;
  rerollScoreIncrease = payload.rerollScoreIncrease;
  for (const auto& drop : payload.upgradeDrops) {
    UpgradeRarityChance* row = nullptr;
    for (auto& r : upgradeRarityChance)
      if (r.rarity == drop.rarity) row = &r;
    if (!row) {
      DevLog::LogWarning(nullptr, "[Remote Config] upgrade_drop_config names the rarity {0}, which has no row; skipped.",
                         static_cast<int>(drop.rarity));
      continue;
    }
    row->weight = drop.weight;
    row->weightIncPerFail = drop.weightIncPerFail;
  }
}

bool UpgradeTriggerSettings::ShouldTriggerOnLevelStart(int level) const {
  for (const auto& s : upgradeTriggerSettings)
    if (s.level == level && s.showTrigger == ShowTrigger::LevelStart) return true;
  return false;
}

bool UpgradeTriggerSettings::ShouldTriggerOnLevelClear(int level) const {
  for (const auto& s : upgradeTriggerSettings)
    if (s.level == level && s.showTrigger == ShowTrigger::LevelComplete) return true;
  return false;
}

int GetTotalValue(const std::vector<const UpgradeSetting*>& definitions) {
  int total = 0;
  for (const UpgradeSetting* d : definitions)
    if (d) total += static_cast<int>(d->upgradeRarity) + 1;
  return total;
}

}  // namespace qv
