/*
 * Compares authored run content with what runs can ask for and returns the mismatches as text.
 * CheckWorldRuns is the outer pass: for each world it takes the run length L, hands the plain and
 * the variant catalogue to CheckCatalogueFills, and adds where each problem belongs.
 * CheckCatalogueFills sets the number of matching levels in the tagged pool against the largest
 * number of floors a recipe could need, so no draw is simulated. CheckPlacedKinds works apart from
 * these two: it goes through the entities that levels place and looks for a template of each kind.
 */
#include "run/RunContentCheck.h"

#include <algorithm>
#include <set>

#include "platform/serial/Fields.h"
#include "run/LevelData.h"
#include "run/WorldCollection.h"

namespace qv {

namespace {

// Null entries are not counted. A level carrying several of the tags counts once, but a level
// listed twice in the pool counts twice.
int CountMatching(const LevelList& pool, const std::vector<LevelTags>& tags) {
  return static_cast<int>(std::count_if(pool.begin(), pool.end(), [&tags](const auto& level) {
    return level && level->HasAnyTag(tags);
  }));
}

bool AnyWithBoth(const LevelList& pool, LevelTags tag, const std::vector<LevelTags>& tags) {
  return std::any_of(pool.begin(), pool.end(), [&](const auto& level) {
    return level && level->HasAnyTag({tag}) && level->HasAnyTag(tags);
  });
}

std::string Count(int n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

std::vector<RunContentProblem> CheckCatalogueFills(const NewWorldSettings& catalogue, int L,
                                                   const ShortRunSettings& settings) {
  std::vector<RunContentProblem> problems;
  const struct {
    const char* key;
    const LevelList& list;
  } fixedLists[] = {{"startingLevels", catalogue.startingLevels},
                    {"taggedLevels", catalogue.taggedLevels},
                    {"treasureLevels", catalogue.treasureLevels},
                    {"keyroomLevels", catalogue.keyroomLevels},
                    {"bossLevels", catalogue.bossLevels}};
  // Each null entry is reported by its index, such as "bossLevels[2]", so one pass shows every gap
  // in a list.
  for (const auto& [key, list] : fixedLists) {
    if (list.empty()) problems.push_back({key, "is empty; runs take floors from it"});
    for (size_t i = 0; i < list.size(); ++i)
      if (!list[i]) problems.push_back({std::string(key) + "[" + std::to_string(i) + "]", "no level"});
  }
  if (catalogue.runs.empty()) problems.push_back({"runs", "no normal run recipe"});
  if (catalogue.hardRuns.empty()) problems.push_back({"hardRuns", "no hard run recipe"});
  if (L < 2) return problems;  // reported with the run length

  const LevelList& pool = catalogue.taggedLevels;
  const bool duplicates = settings.allowDuplicateLevels;
  for (size_t r = 0; r < catalogue.runs.size(); ++r) {
    const TagBasedNormalRunSettings& recipe = catalogue.runs[r];
    const std::string key = "runs[" + std::to_string(r) + "]";
    // Worst case: no treasure floor, so floors 1..L are filled but the final one.
    const int fill = L - (recipe.setFinalLevel ? 1 : 0);
    // Example: L is 10, a final level is set and duplicates are off, so fill is 9. If 9 levels
    // match the recipe and one of them also carries the final tag, usable drops to 8 and the
    // recipe is reported.
    int usable = CountMatching(pool, recipe.tags);
    if (recipe.setFinalLevel) {
      if (CountMatching(pool, {recipe.finalLevel}) == 0)
        problems.push_back({key + ".finalLevel", "no tagged level carries the final tag"});
      // The final floor may use up a level that the filled floors also need. One is taken off at
      // most, since a run has a single final floor.
      if (!duplicates && AnyWithBoth(pool, recipe.finalLevel, recipe.tags)) --usable;
    }
    // With duplicates allowed, one matching level can stand on every filled floor.
    const int needed = duplicates ? std::min(fill, 1) : fill;
    if (usable < needed)
      problems.push_back({key, recipe.ToString() + " fills " + Count(fill, "floor") + " of a run of length " +
                                   std::to_string(L) + " but the pool has " +
                                   Count(std::max(usable, 0), "matching level")});
  }
  const int firstCandidate = std::max(settings.hardRunHardLevelTreshold, 1);
  // Counts the floors from firstCandidate to L - 2, both included: L 10 and a threshold of 4 give
  // floors 4 to 8, so 5. A threshold beyond L - 2 gives 0. The hard-floor chance is left out
  // because the worst case is that every candidate turns out hard.
  const int candidates = std::max(0, L - 2 - firstCandidate + 1);
  const int hard = CountMatching(pool, {LevelTags::Hard});
  if (hard < (duplicates ? std::min(candidates, 1) : candidates))
    problems.push_back({"taggedLevels", "a hard run may draw " + Count(candidates, "hard floor") +
                                            " but the pool has " + Count(hard, "Hard level")});
  for (size_t r = 0; r < catalogue.hardRuns.size(); ++r) {
    const TagBasedHardRunSettings& recipe = catalogue.hardRuns[r];
    // Floors 1..L-2 are hard floors or filled; a hard floor never takes more
    // than the one filled floor it stands for.
    const int fill = L - 2;
    const int usable = CountMatching(pool, recipe.tags);
    // At L 2 fill is 0, and the min keeps the need at 0 even with duplicates allowed, so an empty
    // match is then accepted.
    if (usable < (duplicates ? std::min(fill, 1) : fill))
      problems.push_back({"hardRuns[" + std::to_string(r) + "]",
                          recipe.ToString() + " fills up to " + Count(fill, "floor") +
                              " of a run of length " + std::to_string(L) + " but the pool has " +
                              Count(usable, "matching level")});
  }
  return problems;
}

std::vector<RunContentProblem> CheckPlacedKinds(const NewWorldSettings& catalogue, const LevelList& levels,
                                                const std::function<bool(LevelEntityType)>& laidByLoader) {
  std::vector<RunContentProblem> problems;
  auto hasTemplate = [&catalogue](LevelEntityType kind) {
    return std::any_of(catalogue.entities.begin(), catalogue.entities.end(),
                       [kind](const auto& entity) { return entity && entity->type == kind; });
  };
  for (const auto& level : levels) {
    if (!level) continue;
    // Data that is already loaded is used as it is; otherwise the level is parsed here and the
    // result is held only for this pass of the loop.
    const std::shared_ptr<LevelData> data = level->loadedLevelData ? level->loadedLevelData : level->ParseLevelFile();
    if (!data) continue;  // an unreadable level is reported where it is compiled
    std::set<LevelEntityType> reported;
    for (const auto& record : data->levelEntityData) {
      if (!record || (laidByLoader && laidByLoader(record->entityType))) continue;
      // The order matters: a kind enters the set only when it has no template, and a failed insert
      // means this level has already reported it. The set is made anew for each level, so the next
      // level reports the same kind again.
      if (hasTemplate(record->entityType) || !reported.insert(record->entityType).second) continue;
      problems.push_back({"entities", "no template of kind " +
                                          std::string(platform::serial::EnumToName(record->entityType)) +
                                          ", which level " + level->name + " places"});
    }
  }
  return problems;
}

std::vector<LocatedRunProblem> CheckWorldRuns(const WorldCollection& worlds,
                                              const ShortRunSettings& settings) {
  std::vector<LocatedRunProblem> problems;
  const std::string settingsFile = "settings/GameSettings.json";
  for (int w = 0; w < worlds.Count(); ++w) {
    const std::string index = "[" + std::to_string(w) + "]";
    const auto world = static_cast<size_t>(w);
    if (world >= settings.runLength.size()) {
      problems.push_back({settingsFile, {"shortRunSettings.runLength", "no run length for world " + std::to_string(w)}});
      // Without a length there is no L to check against, so the world's other checks are skipped
      // too.
      continue;
    }
    const int L = settings.runLength[world];
    // A length below 2 is reported but does not stop the pass: CheckCatalogueFills still tests the
    // fixed lists and returns before it counts the pool.
    if (L < 2)
      problems.push_back({settingsFile, {"shortRunSettings.runLength" + index, "a run length is at least 2"}});
    if (world >= settings.upgradeLevelNumbers.size())
      problems.push_back({settingsFile, {"shortRunSettings.upgradeLevelNumbers",
                                         "no upgrade floors for world " + std::to_string(w)}});
    const WorldSettings& ws = worlds.worlds[world];
    // A null entry is skipped here because the variant is optional; missing plain content is
    // reported after the loop.
    for (const WorldData* data : {ws.worldData.get(), ws.worldDataVariant.get()}) {
      if (!data) continue;
      const NewWorldSettings* catalogue = data->worldSettings.get();
      const std::string file = "resources/Worlds/" + data->name();
      if (!catalogue) {
        problems.push_back({file, {"worldSettings", "no level catalogue"}});
        continue;
      }
      for (auto& p : CheckCatalogueFills(*catalogue, L, settings))
        problems.push_back({"level catalogue " + catalogue->name() + " of world " + std::to_string(w), p});
    }
    if (!ws.worldData) problems.push_back({"resources/Worlds/WorldCollection.json", {"worlds" + index + ".worldData", "no world content"}});
  }
  return problems;
}

}  // namespace qv
