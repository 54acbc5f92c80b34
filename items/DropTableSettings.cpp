/*
 * Rolls a world's item drops and converts its table to and from the remote form. Local rates are
 * fractions and remote ones percentages, so FromTable multiplies by 100 and HandleRemoteData
 * divides by 100. The merge looks up each payload entry's world in the collection and replaces
 * that record's values. Check holds the rules for one entry, and both SanityCheck methods stop at
 * the first entry that breaks one. HandleRemoteData checks nothing itself, so its input should
 * have passed Check.
 */
#include "items/DropTableSettings.h"

#include <algorithm>
#include <cctype>

#include "platform/random/Random.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
std::string Lower(std::string s) {
  // tolower is defined only for EOF and values that fit an unsigned char, so a negative char must
  // not reach it unconverted.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

bool DropTableSettings::IsPartOfExemptList(EnemyType type) const {
  return std::find(enemyExemptList.begin(), enemyExemptList.end(), type) != enemyExemptList.end();
}

// A range of 1 to 3 gives 1, 2 or 3; DropController then asks for a decision once per roll.
int DropTableSettings::GetDropChance(bool isBoss) const {
  return (isBoss ? minMaxRollBoss : minMaxRollEnemies).GetRandomInclusive();
}

bool DropTableSettings::CanDropItem(bool isBoss) const {
  return (isBoss ? dropRateForBoss : dropRateForEnemies) >= platform::Random::Range(0.0f, 1.0f);
}

void DropTableSettings::HandleRemoteData(const WorldDropTableRemoteConfig& config) {
  // A remote 25 becomes 0.25, the scale that CanDropItem compares with its roll between 0 and 1.
  dropRateForBoss = config.dropRateForBoss / 100;
  dropRateForEnemies = config.dropRateForEnemies / 100;
  minMaxLevels = config.minMaxLevels;
  minMaxRollBoss = config.minMaxRollBoss;
  minMaxRollEnemies = config.minMaxRollEnemies;
  enemyExemptList = config.enemyExemptList;
  overrideRarityChances = config.overrideRarityChances;
}

WorldDropTableRemoteConfig WorldDropTableRemoteConfig::FromTable(const std::string& world,
                                                                 const DropTableSettings& table) {
  WorldDropTableRemoteConfig entry;
  entry.worldId = world;
  entry.minMaxLevels = table.minMaxLevels;
  entry.dropRateForEnemies = table.dropRateForEnemies * 100;
  entry.minMaxRollEnemies = table.minMaxRollEnemies;
  entry.dropRateForBoss = table.dropRateForBoss * 100;
  entry.minMaxRollBoss = table.minMaxRollBoss;
  entry.enemyExemptList = table.enemyExemptList;
  entry.overrideRarityChances = table.overrideRarityChances;
  return entry;
}

bool WorldDropTableRemoteConfig::Check(const std::string& key) const {
  if (worldId.empty()) {
    DevLog::LogError(nullptr, "A drop table remote setting has no name");
    return false;
  }
  // Both bounds pass. NaN is refused, because every comparison with it is false.
  auto rate = [](float r) { return r >= 0 && r <= 100; };
  if (!rate(dropRateForBoss) || !rate(dropRateForEnemies)) {
    DevLog::LogError(nullptr, "Drop values for enemies or bosses for " + worldId + " are not within 0 to 100.");
    return false;
  }
  for (const MinMaxInt* range : {&minMaxLevels, &minMaxRollEnemies, &minMaxRollBoss}) {
    // The level range may go below zero. The roll ranges may not, though a minimum of 0 is
    // accepted.
    if (range->min > range->max || (range != &minMaxLevels && range->min < 0)) {
      DevLog::LogError(nullptr, "[Remote Config] " + key + ": a range of " + worldId +
                                    " has min above max or negative rolls.");
      return false;
    }
  }
  for (EnemyType type : enemyExemptList) {
    if (platform::serial::EnumToName(type).empty()) {
      DevLog::LogError(nullptr, std::to_string(static_cast<int>(type)) + " is not a defined enemy type.");
      return false;
    }
  }
  // Wider than int, so the sum can exceed the int limit without overflowing: two weights of
  // 2000000000 make 4000000000, which is refused below.
  long long total = 0;
  for (const RarityChance& row : overrideRarityChances) {
    if (row.rarity < ItemRarity::Common || row.rarity > ItemRarity::Legendary || row.chanceWeight < 0) {
      DevLog::LogError(nullptr, "[Remote Config] " + key + ": the boss rarities of " + worldId +
                                    " name an unknown rarity or a negative weight.");
      return false;
    }
    total += row.chanceWeight;
  }
  // An empty list passes and means no override. The weights need not add up to 100, only to at
  // least 1 and at most the largest 32-bit int.
  if (!overrideRarityChances.empty() && (total <= 0 || total > 0x7fffffff)) {
    DevLog::LogError(nullptr, "[Remote Config] " + key + ": the boss rarities of " + worldId + " draw nothing.");
    return false;
  }
  return true;
}

bool DroptableRemoteConfigDataWrapper::SanityCheck() const {
  for (const auto& entry : droptableRemoteSettings)
    if (!entry.Check(kFieldName)) return false;
  return true;
}

// The first record with a matching name is returned. The pointer leads into the vector, so it must
// not be kept once the vector grows or is replaced.
WorldDropTableRemoteConfig* DropTableRemoteConfigCollection::GetCollectionConfigValue(const std::string& id) {
  if (id.empty()) return nullptr;
  const std::string wanted = Lower(id);
  for (auto& entry : worldDroptableSettings)
    if (Lower(entry.worldId) == wanted) return &entry;
  return nullptr;
}

bool DropTableRemoteConfigCollection::SanityCheck() const {
  for (const auto& entry : worldDroptableSettings)
    if (!entry.Check(FieldName())) return false;
  return true;
}

bool WorldDropTableRemoteConfigSettings::ReadWrappedRemoteSettings(IRemoteController* controller,
                                                                  DropTableRemoteConfigCollection& collection) {
  const std::string key = DroptableRemoteConfigDataWrapper::kFieldName;
  if (!controller) {
    DevLog::LogWarning(nullptr, "Remote controller is not present. Default settings for " + key + " will be used");
    return false;
  }
  if (!newData) return false;
  DroptableRemoteConfigDataWrapper wrapper;
  if (!controller->ReadFromJSON<DroptableRemoteConfigDataWrapper>(key, false, wrapper)) return false;
  for (const auto& entry : wrapper.droptableRemoteSettings) {
    WorldDropTableRemoteConfig* local = collection.GetCollectionConfigValue(entry.worldId);
    // An entry for a world without a local record is skipped, not added.
    if (!local) continue;
    // The lookup ignores letter case, so the payload may spell the name differently; the local
    // spelling is put back after the copy.
    const std::string id = local->worldId;
    *local = entry;
    local->worldId = id;
  }
  // True means the payload was read, even if none of its entries matched a local world.
  return true;
}

}  // namespace qv
