#pragma once
// Tuning of runs: the run length per world, the hard-floor chances, the
// hard-run chance curve and the floors that carry an upgrade pickup. The
// remote payload "short_run_config" can replace all of it once per start.
#include <string>
#include <vector>

#include "run/LevelTags.h"
#include "toolkit/DevLog.h"

namespace qv {

// Floor numbers after whose clearing the upgrade pickup drops (one per world).
struct UpgradeLevelNumbers {
  std::vector<int> levelNumbers;

  // "3, 6, 9"
  std::string ToString() const;
  bool operator==(const UpgradeLevelNumbers&) const = default;
  template <class V>
  void Fields(V& v) {
    v("levelNumbers", levelNumbers);
  }
};

// A recipe: the tags its filled floors are drawn with.
struct TagBasedRunSettings {
  std::vector<LevelTags> tags;

  // Each tag's name followed by a comma: "Melee,Ranged,".
  std::string TagsText() const;
  template <class V>
  void Fields(V& v) {
    v("tags", tags);
  }
};

struct TagBasedNormalRunSettings : TagBasedRunSettings {
  float treasureLevelChance = 50;  // percent
  bool setFinalLevel = false;
  LevelTags finalLevel = LevelTags::Hard;

  std::string ToString() const { return "NormalRun(" + TagsText() + ")"; }
  template <class V>
  void Fields(V& v) {
    TagBasedRunSettings::Fields(v);
    v("treasureLevelChance", treasureLevelChance);
    v("setFinalLevel", setFinalLevel);
    v("finalLevel", finalLevel);
  }
};

struct TagBasedHardRunSettings : TagBasedRunSettings {
  std::string ToString() const { return "HardRun(" + TagsText() + ")"; }
};

// Content tools: a tag with how often it is wanted.
struct TagCount {
  LevelTags tags = LevelTags::Hard;
  int count = 0;
  template <class V>
  void Fields(V& v) {
    v("tags", tags);
    v("count", count);
  }
  // Pairs in the map's key order.
  template <class Map>
  static std::vector<TagCount> DictionaryToTagCount(const Map& map) {
    std::vector<TagCount> list;
    for (const auto& [tag, count] : map) list.push_back(TagCount{tag, count});
    return list;
  }
};

// The "short_run_config" payload: the seven fields of the settings.
struct ShortRunRemoteConfig {
  static constexpr const char* kFieldName = "short_run_config";

  std::vector<int> runLength{10, 10, 10, 10, 10};
  bool allowDuplicateLevels = false;
  float hardRunHardLevelChance = 50;
  int hardRunHardLevelTreshold = 1;
  float hardRunStartChancePercentage = 50;
  float hardRunMaxTrophiesIntervalPercentage = 50;
  std::vector<UpgradeLevelNumbers> upgradeLevelNumbers;

  std::string FieldName() const { return kFieldName; }
  // Checked against the number of worlds of the hub's world collection.
  bool SanityCheck() const;
  bool SanityCheck(int worldCount) const;

  template <class V>
  void Fields(V& v) {
    v("runLength", runLength);
    v("allowDuplicateLevels", allowDuplicateLevels);
    v("hardRunHardLevelChance", hardRunHardLevelChance);
    v("hardRunHardLevelTreshold", hardRunHardLevelTreshold);
    v("hardRunStartChancePercentage", hardRunStartChancePercentage);
    v("hardRunMaxTrophiesIntervalPercentage", hardRunMaxTrophiesIntervalPercentage);
    v("upgradeLevelNumbers", upgradeLevelNumbers);
  }
};

class ShortRunSettings {
 public:
  // L of a world: the last floor index of a normal run, the boss floor of a hard run.
  std::vector<int> runLength{10, 10, 10, 10, 10};
  bool allowDuplicateLevels = false;
  float hardRunHardLevelChance = 50;       // percent, per candidate floor
  int hardRunHardLevelTreshold = 1;        // first floor index that may be hard
  float hardRunStartChancePercentage = 50;  // hard-run chance at a key surplus of 0
  // Key surplus, in percent of the keys per boss, at which the chance reaches 100.
  float hardRunMaxTrophiesIntervalPercentage = 50;
  std::vector<UpgradeLevelNumbers> upgradeLevelNumbers;

  // A world outside the array is a content fault: logged, and the default 10.
  int GetRunLength(int world) const;
  // Whether `floor` (from 1) of `world` drops the upgrade pickup.
  bool HasUpgradeOnFloor(int world, int floor) const;

  // Copies a payload in whole.
  void Apply(const ShortRunRemoteConfig& config);

  // Holder: the payload holder of "short_run_config" (ReadRemoteSettings and
  // data); remote: what its read takes. Nothing without a holder.
  template <class Holder, class Remote>
  void HandleShortRunRemoteConfig(Holder* config, Remote* remote) {
    if (!config) return;
    if (!config->ReadRemoteSettings(remote)) {
      DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                               ShortRunRemoteConfig::kFieldName + ".");
      return;
    }
    Apply(config->data);
  }

  template <class V>
  void Fields(V& v) {
    v("runLength", runLength);
    v("allowDuplicateLevels", allowDuplicateLevels);
    v("hardRunHardLevelChance", hardRunHardLevelChance);
    v("hardRunHardLevelTreshold", hardRunHardLevelTreshold);
    v("hardRunStartChancePercentage", hardRunStartChancePercentage);
    v("hardRunMaxTrophiesIntervalPercentage", hardRunMaxTrophiesIntervalPercentage);
    v("upgradeLevelNumbers", upgradeLevelNumbers);
  }
};

}  // namespace qv
