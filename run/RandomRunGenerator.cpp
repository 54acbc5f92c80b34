/*
 * Turns a recipe into a floor list in two stages. First a normal or hard run pins certain floors
 * to indices in a map: the start at 0, then treasure, hard, final, boss or key-room floors. Then
 * the shared filler walks the indices, copying pinned floors and drawing the rest from a shuffled
 * pool by the recipe's tags. All stages use the same random generator, so adding, removing or
 * reordering a draw changes the runs that a seed produces.
 */
#include "run/RandomRunGenerator.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/random/Random.h"
#include "run/ShortRunSettings.h"
#include "run/WorldController.h"
#include "toolkit/DevLog.h"
#include "toolkit/RandomExtensions.h"

namespace qv {

namespace {

// Compares pointers, not names, and removes one entry, so a level listed twice in the pool can
// still come up again. Null is ignored, which lets callers pass a failed lookup on.
void RemoveFromPool(LevelList& pool, const std::shared_ptr<LevelMetadata>& level) {
  if (!level) return;
  auto it = std::find(pool.begin(), pool.end(), level);
  if (it != pool.end()) pool.erase(it);
}

LevelList ShuffledPool(const NewWorldSettings& worldSettings) {
  // A copy, so shuffling and removal leave the world's catalogue as authored.
  LevelList pool = worldSettings.taggedLevels;
  RandomExtensions::Shuffle(pool);
  return pool;
}

}  // namespace

void RandomRunGenerator::OnInitialize() {
  qv::GameSettings* gameSettings = GameSettings();
  // Borrowed from the game settings, not owned. When it stays null, the two ForWorld methods log
  // an error and return an empty run.
  settings = gameSettings ? gameSettings->shortRunSettings.get() : nullptr;
}

int RandomRunGenerator::CurrentWorld() const {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  return world ? world->CurrentWorld() : 0;
}

ShortRun RandomRunGenerator::GenerateNormalRunForWorld(const NewWorldSettings& worldSettings) {
  if (worldSettings.runs.empty() || !settings) {
    DevLog::LogError(this, "[ShortRun] No normal run recipe or run settings; the run is empty");
    return ShortRun{};
  }
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  const int n = world ? world->GetNormalRunIndex() : 0;
  // Recipes repeat in order: with three of them, run index 5 uses recipe 2.
  const auto& recipe =
      worldSettings.runs[static_cast<size_t>(n) % worldSettings.runs.size()];
  return GenerateNormalRunStatic(recipe, worldSettings, *settings);
}

ShortRun RandomRunGenerator::GenerateNormalRunStatic(const TagBasedNormalRunSettings& runSettings,
                                                     const NewWorldSettings& worldSettings,
                                                     const ShortRunSettings& shortRunSettings) {
  return NormalRun(runSettings, worldSettings, shortRunSettings, CurrentWorld());
}

ShortRun RandomRunGenerator::NormalRun(const TagBasedNormalRunSettings& recipe,
                                       const NewWorldSettings& worldSettings,
                                       const ShortRunSettings& shortRunSettings, int world) {
  GenerationSettings generation;
  generation.availableLevels = ShuffledPool(worldSettings);
  // L is the index of the last floor, not the number of floors: L = 5 means indices 0 to 5, six
  // floors.
  const int L = shortRunSettings.GetRunLength(world);
  generation.fixedLevels.emplace(0, RandomExtensions::GetRandom(worldSettings.startingLevels));
  // Drawn even when the run is too short for a treasure floor, so a seed
  // gives the same sequence whatever the length.
  const float draw = platform::Random::Range(0.0f, 100.0f);
  if (L >= 2 && draw < recipe.treasureLevelChance) {
    // The upper bound is exclusive, so the treasure floor lands from index 4 up to L - 1, or
    // exactly on L - 1 in short runs. L = 8 gives 4 to 7 and L = 3 gives 2; the start and index L
    // are never chosen.
    const int index = platform::Random::Range(std::min(L - 1, 4), L);
    generation.fixedLevels.emplace(index, RandomExtensions::GetRandom(worldSettings.treasureLevels));
  }
  if (recipe.setFinalLevel) {
    auto level = LevelMetadataExtension::GetTaggedlevel(generation.availableLevels,
                                                        recipe.finalLevel);
    generation.fixedLevels.emplace(L, level);
    // Taken out before filling, so the final level does not also turn up earlier in the run.
    if (!shortRunSettings.allowDuplicateLevels) RemoveFromPool(generation.availableLevels, level);
  }
  generation.runLength = L + 1;
  generation.tags = recipe.tags;
  return GenerateTagBasedShortRun(std::move(generation), shortRunSettings);
}

ShortRun RandomRunGenerator::GenerateHardRunForWorld(const NewWorldSettings& worldSettings) {
  if (!settings) {
    DevLog::LogError(this, "[ShortRun] No run settings; the run is empty");
    return ShortRun{};
  }
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  // Without a world controller this falls back to the first boss.
  const int h = world ? world->GetHardRunIndex() : 0;
  return HardRun(worldSettings, *settings, CurrentWorld(), h, keys.GoalWithinReach(),
                 hardLevelTag);
}

ShortRun RandomRunGenerator::HardRun(const NewWorldSettings& worldSettings,
                                     const ShortRunSettings& shortRunSettings, int world,
                                     int hardRunIndex, bool goalWithinReach, LevelTags hardTag) {
  const int bosses = static_cast<int>(worldSettings.bossLevels.size());
  // Unlike recipes, bosses do not wrap round: an index past the last boss gives an empty run.
  if (worldSettings.hardRuns.empty() || hardRunIndex < 0 || hardRunIndex >= bosses) {
    DevLog::LogError(nullptr,
                     "[ShortRun] No hard run for boss {0} of {1} (or no hard recipe); the run is "
                     "empty",
                     hardRunIndex, bosses);
    return ShortRun{};
  }
  GenerationSettings generation;
  generation.availableLevels = ShuffledPool(worldSettings);
  const int h = hardRunIndex;
  const int L = shortRunSettings.GetRunLength(world);
  generation.fixedLevels.emplace(0, RandomExtensions::GetRandom(worldSettings.startingLevels));
  // Index 0 always holds the starting floor, so candidates start at 1 even
  // when the threshold says 0.
  for (int k = std::max(shortRunSettings.hardRunHardLevelTreshold, 1); k <= L - 2; ++k) {
    // Drawn for every candidate, whether or not it becomes hard. With L = 6 and a threshold of 3
    // the candidates are 3 and 4, since 5 is kept for the treasure floor and 6 for the boss. A
    // chance of 0 never passes the strict comparison.
    const float draw = platform::Random::Range(0.0f, 100.0f);
    if (shortRunSettings.hardRunHardLevelChance > draw) {
      auto level = LevelMetadataExtension::GetTaggedlevel(generation.availableLevels, hardTag);
      generation.fixedLevels.emplace(k, level);
      if (!shortRunSettings.allowDuplicateLevels) RemoveFromPool(generation.availableLevels, level);
    }
  }
  // emplace keeps an entry that is already there, so with L = 1 index 0 remains the starting
  // floor.
  generation.fixedLevels.emplace(L - 1, RandomExtensions::GetRandom(worldSettings.treasureLevels));
  generation.fixedLevels.emplace(L, worldSettings.bossLevels[static_cast<size_t>(h)]);
  int count = L + 1;
  // The key room follows the boss, either after the last boss or when the key goal is within
  // reach. With three bosses, h = 2 adds it, and L = 6 then gives eight floors instead of seven.
  if (h + 1 == bosses || goalWithinReach) {
    generation.fixedLevels.emplace(L + 1, RandomExtensions::GetRandom(worldSettings.keyroomLevels));
    count = L + 2;
  }
  // Hard recipes wrap even though bosses do not: h = 3 with two recipes uses recipe 1.
  const auto& recipe = worldSettings.hardRuns[static_cast<size_t>(h) % worldSettings.hardRuns.size()];
  generation.runLength = count;
  generation.tags = recipe.tags;
  return GenerateTagBasedShortRun(std::move(generation), shortRunSettings);
}

ShortRun RandomRunGenerator::GenerateTagBasedShortRun(GenerationSettings generationSettings,
                                                      const ShortRunSettings& shortRunSettings) {
  LevelList levels;
  LevelList& pool = generationSettings.availableLevels;
  for (int k = 0; k < generationSettings.runLength; ++k) {
    auto fixed = generationSettings.fixedLevels.find(k);
    if (fixed != generationSettings.fixedLevels.end()) {
      // Pinned floors are copied as they are, null included, and take nothing from the pool here;
      // the callers have already removed those that came from it.
      levels.push_back(fixed->second);
      continue;
    }
    auto level = LevelMetadataExtension::GetTaggedlevel(pool, generationSettings.tags);
    if (!level) {
      DevLog::LogError(nullptr, "Error: Couldn't find enough levels for these run settings!");
    } else if (!shortRunSettings.allowDuplicateLevels) {
      RemoveFromPool(pool, level);
    }
    // A failed draw is still added as null, so the list keeps its full length and later pinned
    // floors stay at their indices. The move comes last because RemoveFromPool still needs the
    // pointer.
    levels.push_back(std::move(level));
  }
  return ShortRun(std::move(levels));
}

}  // namespace qv
