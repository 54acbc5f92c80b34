#pragma once
// Level catalogues built in code for the run tests: levels named after
// their role, carrying the tags a test asks for.
#include <memory>
#include <string>
#include <vector>

#include "run/NewWorldSettings.h"
#include "run/ShortRun.h"

namespace runtest {

using qv::LevelTags;
using qv::LevelType;

inline std::shared_ptr<qv::LevelMetadata> Level(const std::string& name,
                                                std::vector<LevelTags> tags = {},
                                                LevelType type = LevelType::Normal) {
  auto level = std::make_shared<qv::LevelMetadata>();
  level->name = name;
  level->reference = "test/" + name;
  if (!tags.empty()) level->levelTags = std::move(tags);
  level->levelType = type;
  return level;
}

// `normal` levels tagged Melee ("N1".."Nn"), `hard` levels tagged Hard and
// Melee ("H1".."Hn"), one start, two treasure floors, `bosses` boss floors
// and a key room; one normal and one hard recipe on Melee.
inline std::unique_ptr<qv::NewWorldSettings> Catalogue(int normal, int hard, int bosses) {
  auto c = std::make_unique<qv::NewWorldSettings>();
  c->SetName("TestWorld");
  for (int i = 1; i <= normal; ++i) c->taggedLevels.push_back(Level("N" + std::to_string(i), {LevelTags::Melee}));
  for (int i = 1; i <= hard; ++i)
    c->taggedLevels.push_back(Level("H" + std::to_string(i), {LevelTags::Hard, LevelTags::Melee}));
  c->startingLevels.push_back(Level("Start", {}, LevelType::Entrance));
  c->treasureLevels = {Level("T1", {}, LevelType::Treasure), Level("T2", {}, LevelType::Treasure)};
  for (int i = 1; i <= bosses; ++i) c->bossLevels.push_back(Level("B" + std::to_string(i), {}, LevelType::Boss));
  c->keyroomLevels.push_back(Level("Key", {}, LevelType::Key));
  qv::TagBasedNormalRunSettings normalRun;
  normalRun.tags = {LevelTags::Melee};
  c->runs.push_back(normalRun);
  qv::TagBasedHardRunSettings hardRun;
  hardRun.tags = {LevelTags::Melee};
  c->hardRuns.push_back(hardRun);
  return c;
}

inline std::vector<std::string> Names(const qv::ShortRun& run) {
  std::vector<std::string> names;
  for (const auto& level : run.runLevels) names.push_back(level ? level->name : "(none)");
  return names;
}

}  // namespace runtest
