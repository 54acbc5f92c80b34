/*
 * Looks up run tuning in arrays indexed by world number, and turns recipes and floor lists into
 * text. SanityCheck judges a remote payload as a whole, while Apply copies one over the settings
 * without checking it.
 */
#include "run/ShortRunSettings.h"

#include "core/GameController.h"
#include "platform/serial/Fields.h"
#include "run/WorldController.h"

namespace qv {

std::string UpgradeLevelNumbers::ToString() const {
  std::string text;
  for (int n : levelNumbers) {
    if (!text.empty()) text += ", ";
    text += std::to_string(n);
  }
  return text;
}

std::string TagBasedRunSettings::TagsText() const {
  std::string text;
  for (LevelTags tag : tags) {
    const std::string_view name = platform::serial::EnumToName(tag);
    // A tag value without a name is written as its number, so it still shows in the text.
    text += name.empty() ? std::to_string(static_cast<int>(tag)) : std::string(name);
    text += ",";
  }
  return text;
}

bool ShortRunRemoteConfig::SanityCheck() const {
  int worlds = 0;
  if (GameController* hub = BaseGameController::gameController) {
    // Without a hub or world controller the count stays 0, so the length test passes and only the
    // other rules apply.
    if (WorldController* world = hub->worldController.Get()) worlds = world->WorldCount();
  }
  return SanityCheck(worlds);
}

bool ShortRunRemoteConfig::SanityCheck(int worldCount) const {
  if (static_cast<int>(runLength.size()) < worldCount) return false;
  for (int length : runLength)
    if (length < 2) return false;
  if (hardRunHardLevelChance < 0 || hardRunStartChancePercentage < 0 ||
      hardRunMaxTrophiesIntervalPercentage < 0)
    return false;
  // Measured against the payload's own run lengths, not the world count: 5 lengths need 5 upgrade
  // entries even with 3 worlds.
  if (upgradeLevelNumbers.size() < runLength.size()) return false;
  return hardRunHardLevelTreshold >= 0;
}

int ShortRunSettings::GetRunLength(int world) const {
  if (world < 0 || world >= static_cast<int>(runLength.size())) {
    DevLog::LogError(nullptr,
                     "[ShortRun] No run length for world {0} ({1} authored); using 10", world,
                     static_cast<int>(runLength.size()));
    return 10;
  }
  return runLength[static_cast<size_t>(world)];
}

bool ShortRunSettings::HasUpgradeOnFloor(int world, int floor) const {
  if (world < 0 || world >= static_cast<int>(upgradeLevelNumbers.size())) return false;
  // A listed floor beyond the run's length does not count: with length 10, an entry of 12 gives
  // false.
  if (world >= static_cast<int>(runLength.size()) || floor > runLength[static_cast<size_t>(world)])
    return false;
  for (int n : upgradeLevelNumbers[static_cast<size_t>(world)].levelNumbers)
    if (n == floor) return true;
  return false;
}

void ShortRunSettings::Apply(const ShortRunRemoteConfig& config) {
  runLength = config.runLength;
  allowDuplicateLevels = config.allowDuplicateLevels;
  hardRunHardLevelChance = config.hardRunHardLevelChance;
  hardRunHardLevelTreshold = config.hardRunHardLevelTreshold;
  hardRunStartChancePercentage = config.hardRunStartChancePercentage;
  hardRunMaxTrophiesIntervalPercentage = config.hardRunMaxTrophiesIntervalPercentage;
  upgradeLevelNumbers = config.upgradeLevelNumbers;
}

}  // namespace qv
