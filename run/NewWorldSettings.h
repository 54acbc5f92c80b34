#pragma once
// The level catalogue of one world: the level lists that run generation
// draws from, the normal and hard recipes, and the templates its floors are
// built from. Authored under content/resources/Worlds/.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/RefJson.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "run/LevelEntity.h"
#include "run/LevelMetadataExtension.h"
#include "run/ShortRunSettings.h"
#include "toolkit/MinMaxFloat.h"

namespace qv {

class NewWorldSettings : public platform::Object {
 public:
  MinMaxFloat decorationPercentage{0, 0.2f};
  LevelList startingLevels;
  LevelList taggedLevels;
  LevelList treasureLevels;
  LevelList keyroomLevels;
  LevelList bossLevels;
  std::vector<TagBasedNormalRunSettings> runs;
  std::vector<TagBasedHardRunSettings> hardRuns;
  std::vector<std::string> levelFiles;  // content tools
  std::vector<platform::Ref<LevelEntity>> entities;

  // A uniform pick among the templates of that kind; none when there is none.
  LevelEntity* GetRandomEntityOfType(LevelEntityType type) const;
  // taggedLevels[index] parsed; none outside the list.
  std::shared_ptr<LevelMetadata> GetLevelData(int index) const;
  // Parses the level's file again into its loadedLevelData.
  static std::shared_ptr<LevelMetadata> ProcessLevelData(std::shared_ptr<LevelMetadata> level);
  bool IsValidLevelIndex(int index) const;
  // Every list a run needs is non-empty.
  bool IsValid() const;
  // Tagged, boss, key-room, starting and treasure levels, in that order.
  LevelList GetAllLevelMetaData() const;
  std::vector<std::shared_ptr<LevelData>> GetAllLevelData() const;
  // For each name the first level of GetAllLevelMetaData with that name;
  // none when any name is missing.
  std::optional<LevelList> GetLevelsFromNames(const std::vector<std::string>& names) const;

  // Content tools.
  void RemoveNullEntities();
  void RemoveDuplicateEntities();
  void RemoveUnusedEntities(const std::vector<LevelEntityType>& types);

  template <class V>
  void Fields(V& v) {
    v("decorationPercentage", decorationPercentage);
    v("startingLevels", startingLevels);
    v("taggedLevels", taggedLevels);
    v("treasureLevels", treasureLevels);
    v("keyroomLevels", keyroomLevels);
    v("bossLevels", bossLevels);
    v("runs", runs);
    v("hardRuns", hardRuns);
    v("levelFiles", levelFiles);
    v("entities", entities);
  }
};

}  // namespace qv
