/*
 * Serves run generation and the content tools from one world's authored lists. Lookups hand out
 * pointers to the catalogue's own levels, and a level's file is parsed at the moment it is fetched
 * by index or through the bulk loader. The combined list underlies both that bulk parse and the
 * search by name. The three clean-up methods edit the entity list in place, while the lookups
 * leave the lists as they are.
 */
#include "run/NewWorldSettings.h"

#include <algorithm>

#include "toolkit/DevLog.h"
#include "toolkit/RandomExtensions.h"

namespace qv {

LevelEntity* NewWorldSettings::GetRandomEntityOfType(LevelEntityType type) const {
  // Called for every tile of a floor: counted, drawn, then found, with no
  // list made, the draw the same as a uniform pick from the matching ones.
  const auto matches = [type](const platform::Ref<LevelEntity>& entity) {
    const LevelEntity* e = entity.get();
    return e && e->type == type;
  };
  const int count = static_cast<int>(std::count_if(entities.begin(), entities.end(), matches));
  if (count == 0) return nullptr;
  // The upper bound is exclusive: three matches give 0, 1 or 2. A pick of 1 passes the first
  // match, drops to 0 and returns the second. Entities of other kinds fail the left side of the &&
  // and so do not use up the count.
  int pick = platform::Random::Range(0, count);
  for (const auto& entity : entities)
    if (matches(entity) && pick-- == 0) return entity.get();
  return nullptr;
}

bool NewWorldSettings::IsValidLevelIndex(int index) const {
  return index >= 0 && index < static_cast<int>(taggedLevels.size());
}

std::shared_ptr<LevelMetadata> NewWorldSettings::GetLevelData(int index) const {
  if (!IsValidLevelIndex(index)) return nullptr;
  return ProcessLevelData(taggedLevels[static_cast<size_t>(index)]);
}

std::shared_ptr<LevelMetadata> NewWorldSettings::ProcessLevelData(
    std::shared_ptr<LevelMetadata> level) {
  // A null level passes straight through; otherwise the pointer returned is the one given, so the
  // caller shares the catalogue's object.
  if (level) level->ParseLevelFile();
  return level;
}

bool NewWorldSettings::IsValid() const {
  return !startingLevels.empty() && !taggedLevels.empty() && !treasureLevels.empty() &&
         !keyroomLevels.empty() && !bossLevels.empty() && !runs.empty() && !hardRuns.empty() &&
         !entities.empty();
}

LevelList NewWorldSettings::GetAllLevelMetaData() const {
  LevelList all;
  for (const LevelList* list :
       {&taggedLevels, &bossLevels, &keyroomLevels, &startingLevels, &treasureLevels})
    all.insert(all.end(), list->begin(), list->end());
  return all;
}

std::vector<std::shared_ptr<LevelData>> NewWorldSettings::GetAllLevelData() const {
  std::vector<std::shared_ptr<LevelData>> data;
  // Null entries are skipped, so positions in the result need not line up with
  // GetAllLevelMetaData.
  for (const auto& level : GetAllLevelMetaData())
    if (level) data.push_back(level->ParseLevelFile());
  return data;
}

std::optional<LevelList> NewWorldSettings::GetLevelsFromNames(
    const std::vector<std::string>& names) const {
  const LevelList all = GetAllLevelMetaData();
  LevelList found;
  for (const std::string& name : names) {
    auto it = std::find_if(all.begin(), all.end(),
                           [&name](const auto& level) { return level && level->name == name; });
    // One unknown name fails the whole request. A repeated name yields the same level twice, and
    // no names at all give an empty list, not none.
    if (it == all.end()) return std::nullopt;
    found.push_back(*it);
  }
  return found;
}

void NewWorldSettings::RemoveNullEntities() {
  // Going from the back, an erase shifts only elements already visited. The test comes before the
  // decrement, so the unsigned index ends at 0 without wrapping.
  for (size_t i = entities.size(); i-- > 0;)
    if (!entities[i]) entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(i));
}

void NewWorldSettings::RemoveDuplicateEntities() {
  for (size_t i = entities.size(); i-- > 0;) {
    if (!entities[i]) continue;
    const std::string name = entities[i]->gameObject() ? entities[i]->gameObject()->name() : "";
    const auto sameName = std::count_if(entities.begin(), entities.end(), [&name](const auto& e) {
      return e && e->gameObject() && e->gameObject()->name() == name;
    });
    // The count is taken afresh on the shrinking list, so the earliest copy survives: of A, B, A
    // the last A is erased, and the first then counts only itself.
    if (sameName > 1) {
      DevLog::LogWarning(this, "Removed duplicate entity " + name + " from entity list.");
      entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void NewWorldSettings::RemoveUnusedEntities(const std::vector<LevelEntityType>& types) {
  for (size_t i = entities.size(); i-- > 0;) {
    if (!entities[i]) continue;
    // The types passed in are the kinds to drop; an entity whose type is not among them stays.
    if (std::find(types.begin(), types.end(), entities[i]->type) == types.end()) continue;
    const std::string name = entities[i]->gameObject() ? entities[i]->gameObject()->name() : "";
    DevLog::LogWarning(this, "Removed unused entity " + name + " from entity list.");
    entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace qv
