#include "run/LevelMetadataExtension.h"

namespace qv {

std::shared_ptr<LevelMetadata> LevelMetadataExtension::GetTaggedlevel(
    const LevelList& list, const std::vector<LevelTags>& tags) {
  for (const auto& level : list) {
    if (level && level->HasAnyTag(tags)) return level;
  }
  return nullptr;
}

LevelList LevelMetadataExtension::GetAllLevelsWithTag(const LevelList& list, LevelTags tag) {
  LevelList found;
  for (const auto& level : list) {
    if (level && level->HasAnyTag({tag})) found.push_back(level);
  }
  return found;
}

std::vector<std::string> LevelMetadataExtension::GetNamesForLevels(const LevelList& list) {
  std::vector<std::string> names;
  for (const auto& level : list) {
    if (level) names.push_back(level->name);
  }
  return names;
}

}  // namespace qv
