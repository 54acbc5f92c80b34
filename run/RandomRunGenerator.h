#pragma once
// Builds a run's floor list from a world's level catalogue: a normal run
// follows the world's normal recipes in turn; a hard run places hard floors
// by chance, a treasure floor, the world's next boss and maybe a key room.
// Every draw comes from the shared generator, which --seed seeds.
#include <map>
#include <memory>
#include <vector>

#include "core/GameBehaviour.h"
#include "run/KeyLinks.h"
#include "run/NewWorldSettings.h"
#include "run/ShortRun.h"
#include "run/ShortRunSettings.h"

namespace qv {

// What the shared filler is given.
struct GenerationSettings {
  LevelList availableLevels;  // the pool
  int runLength = 0;          // floors to produce
  std::vector<LevelTags> tags;
  std::map<int, std::shared_ptr<LevelMetadata>> fixedLevels;  // each index set once
};

class RandomRunGenerator : public GameBehaviour {
  PLATFORM_COMPONENT(RandomRunGenerator)

 public:
  ShortRunSettings* settings = nullptr;  // the game settings', taken at initialisation
  LevelTags hardLevelTag = LevelTags::Hard;
  KeyLinks keys;  // set by the run controller

  // Recipe runs[normal-run index mod count] of the current world.
  ShortRun GenerateNormalRunForWorld(const NewWorldSettings& worldSettings);
  ShortRun GenerateNormalRunStatic(const TagBasedNormalRunSettings& runSettings,
                                   const NewWorldSettings& worldSettings,
                                   const ShortRunSettings& shortRunSettings);
  ShortRun GenerateHardRunForWorld(const NewWorldSettings& worldSettings);
  static ShortRun GenerateTagBasedShortRun(GenerationSettings generationSettings,
                                           const ShortRunSettings& shortRunSettings);

  // The same with the world's index and run counts given, for callers
  // without a hub (tools, tests).
  static ShortRun NormalRun(const TagBasedNormalRunSettings& recipe,
                            const NewWorldSettings& worldSettings,
                            const ShortRunSettings& shortRunSettings, int world);
  static ShortRun HardRun(const NewWorldSettings& worldSettings,
                          const ShortRunSettings& shortRunSettings, int world, int hardRunIndex,
                          bool goalWithinReach, LevelTags hardTag = LevelTags::Hard);

  template <class V>
  void Fields(V& v) {
    v("hardLevelTag", hardLevelTag);
  }

 protected:
  void OnInitialize() override;

 private:
  int CurrentWorld() const;
};

}  // namespace qv
