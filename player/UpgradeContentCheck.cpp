/*
 * Cross-checks the upgrade settings against each other and returns the problems it finds as a list
 * of file, key and reason, empty when there are none. It goes from the rarity rows to the
 * collection, then to the worlds' offers and the first run's script, and the later steps look
 * their upgrade types up in the collection. Nothing is changed or loaded from the named JSON
 * files; their paths only tell the reader where to look.
 */
#include "player/UpgradeContentCheck.h"

#include "core/GameSettings.h"
#include "platform/assets/Resources.h"
#include "player/UpgradeSettings.h"
#include "run/FTUESettings.h"
#include "run/ShortRunSettings.h"
#include "run/WorldCollection.h"

namespace qv {

namespace {
constexpr const char* kSettingsFile = "settings/GameSettings.json";
constexpr const char* kCollectionFile = "resources/Upgrades/UpgradeCollection.json";
// The cards and the pause menu draw an icon shape with this picture; an unknown
// shape would silently show the first one.
constexpr const char* kIconPicture = "Textures/UI/UpgradeIcon_";

// Falls back to the number when the value has no enum name, so a problem about an unknown type
// still says which one it was.
std::string TypeName(UpgradeType type) {
  const std::string_view name = platform::serial::EnumToName(type);
  return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}
}  // namespace

std::vector<UpgradeContentProblem> CheckUpgradeContent(const GameSettings& settings,
                                                       const WorldCollection& worlds) {
  std::vector<UpgradeContentProblem> problems;
  const UpgradeGameSettings& game = settings.upgradeGameSettings;
  for (int r = 0; r < 4; ++r) {
    int rows = 0;
    // The comparison yields 0 or 1, so this counts the matching rows. Both a missing rarity and a
    // duplicate are reported: two rows for rarity 2 give "rarity 2 has 2 rows, not one".
    for (const auto& row : game.upgradeRarityChance) rows += static_cast<int>(row.rarity) == r;
    if (rows != 1)
      problems.push_back({kSettingsFile, "upgradeGameSettings.upgradeRarityChance",
                          "rarity " + std::to_string(r) + " has " + std::to_string(rows) + " rows, not one"});
  }
  const UpgradeCollection* collection = game.upgradeCollection.get();
  // Every later check reads the collection, so the function stops here but still returns the
  // rarity problems found so far.
  if (!collection) {
    problems.push_back({kSettingsFile, "upgradeGameSettings.upgradeCollection", "no upgrade collection"});
    return problems;
  }
  // Tells whether the collection has a definition for a type. Empty entries are skipped here
  // because the loop below reports them on their own.
  auto defined = [&](UpgradeType type) {
    for (const auto& u : collection->upgrades)
      if (u && u->upgradeType == type) return true;
    return false;
  };
  for (size_t i = 0; i < collection->upgrades.size(); ++i) {
    const auto& u = collection->upgrades[i];
    const std::string key = "upgrades[" + std::to_string(i) + "]";
    if (!u) {
      problems.push_back({kCollectionFile, key, "an empty definition"});
      // The checks below dereference the entry, so an empty one has to be left at this point.
      continue;
    }
    // A projectile upgrade takes effect through its modifier, so one without it is reported; other
    // upgrades may lack one.
    if (u->IsProjectile() && !u->ModifierOf())
      problems.push_back({kCollectionFile, key, "the shot upgrade " + TypeName(u->upgradeType) + " carries no modifier"});
    if (u->title.empty()) problems.push_back({kCollectionFile, key, "no title"});
    if (!platform::Resources::Exists(kIconPicture + u->upgradeIcon.shape))
      problems.push_back({kCollectionFile, key + ".upgradeIcon.shape",
                          "no icon picture " + std::string(kIconPicture) + u->upgradeIcon.shape});
  }
  for (size_t w = 0; w < worlds.worlds.size(); ++w) {
    const UpgradeSettings* offered = worlds.worlds[w].upgradeSettings.get();
    const std::string key = "worlds[" + std::to_string(w) + "].upgradeSettings";
    if (!offered) {
      problems.push_back({"resources/Worlds/WorldCollection.json", key, "the world offers no upgrades"});
      // Goes on to the next world, so one world without settings does not hide problems in the
      // others.
      continue;
    }
    for (UpgradeType type : offered->Upgrades())
      if (!defined(type))
        problems.push_back({"resources/Worlds/WorldCollection.json", key,
                            "the upgrade " + TypeName(type) + " has no definition"});
  }
  // The script is checked whole, including floors that offer no upgrades, so an undefined type is
  // found even where the first run would not show it.
  const auto& script = settings.FTUESettings->firstTimeUpgrades;
  for (size_t f = 0; f < script.size(); ++f)
    for (UpgradeType type : script[f].upgrades)
      if (!defined(type))
        problems.push_back({kSettingsFile, "FTUESettings.firstTimeUpgrades[" + std::to_string(f) + "]",
                            "the upgrade " + TypeName(type) + " has no definition"});
  // The script is read by floor: an upgrade floor of the first run's world
  // beyond it, or with another count than the three cards, shows other cards.
  const auto& floors = settings.shortRunSettings->upgradeLevelNumbers;
  // Only the first entry of the floor list is compared, as it stands for the first run's world.
  // With an empty script or an empty list there is nothing to compare, and no problem is added.
  if (!script.empty() && !floors.empty())
    for (int floor : floors.front().levelNumbers) {
      const std::string key = "FTUESettings.firstTimeUpgrades";
      // Floors count from 1 and script entries from 0. With 4 entries, floor 4 reads script[3],
      // while floors 0 and 5 are reported; this test must come first because the next branch
      // indexes the script.
      if (floor < 1 || floor > static_cast<int>(script.size()))
        problems.push_back({kSettingsFile, key,
                            "the first run's upgrade floor " + std::to_string(floor) + " has no entry"});
      else if (script[static_cast<size_t>(floor - 1)].upgrades.size() != 3)
        problems.push_back({kSettingsFile, key + "[" + std::to_string(floor - 1) + "]",
                            "the first run's upgrade floor " + std::to_string(floor) + " scripts " +
                                std::to_string(script[static_cast<size_t>(floor - 1)].upgrades.size()) +
                                " cards, not 3"});
    }
  return problems;
}

}  // namespace qv
