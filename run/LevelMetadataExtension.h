#pragma once
// Finding levels by tag, for run generation and the first-run payload.
#include <memory>
#include <string>
#include <vector>

#include "run/LevelMetadata.h"
#include "toolkit/Event.h"

namespace qv {

using LevelList = std::vector<std::shared_ptr<LevelMetadata>>;

// Raised by the floor builder with the entry it has just built.
class LevelDataEvent : public Event<LevelMetadata*> {};

struct LevelMetadataExtension {
  // The first level, in list order, whose tags hold any of `tags`; levels
  // without a tag list are passed over. None on an empty list or no tags.
  static std::shared_ptr<LevelMetadata> GetTaggedlevel(const LevelList& list,
                                                       const std::vector<LevelTags>& tags);
  static std::shared_ptr<LevelMetadata> GetTaggedlevel(const LevelList& list, LevelTags tag) {
    return GetTaggedlevel(list, std::vector<LevelTags>{tag});
  }
  static LevelList GetAllLevelsWithTag(const LevelList& list, LevelTags tag);
  // Names of the present entries, in order.
  static std::vector<std::string> GetNamesForLevels(const LevelList& list);
};

}  // namespace qv
