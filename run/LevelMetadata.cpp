#include "run/LevelMetadata.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/serial/Nrbf.h"
#include "run/LevelDataCache.h"
#include "run/LevelFiles.h"
#include "toolkit/DevLog.h"

namespace qv {

bool LevelFileAsset::Load() {
  if (loaded) return true;
  const auto file = LevelFiles::Find(path);
  if (!file) {
    DevLog::LogError(nullptr, "Level file {0} was not found (is the level compiled?)", path);
    return false;
  }
  std::ifstream in(*file, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    DevLog::LogError(nullptr, "Level file {0} cannot be read", file->string());
    bytes.clear();
    return false;
  }
  loaded = true;
  return true;
}

bool LevelMetadata::HasAnyTag(const std::vector<LevelTags>& tags) const {
  if (!levelTags) return false;
  return std::any_of(tags.begin(), tags.end(), [this](LevelTags t) {
    return std::find(levelTags->begin(), levelTags->end(), t) != levelTags->end();
  });
}

std::shared_ptr<LevelData> LevelMetadata::ParseLevelFile() {
  loadedLevelData.reset();
  if (!leveldataAsset.Load()) return nullptr;
  try {
    loadedLevelData = LevelDataCache::Parse(leveldataAsset.path, leveldataAsset.bytes);
  } catch (const platform::serial::NrbfError& e) {
    DevLog::LogError(nullptr, "Level file {0} of {1} is damaged: {2}", leveldataAsset.path, name,
                     std::string(e.what()));
  }
  return loadedLevelData;
}

std::shared_ptr<LevelMetadata> LevelMetadata::Load(const std::string& reference,
                                                   platform::serial::ReadContext& ctx) {
  const std::string base = "levels/" + reference;
  const auto description = LevelFiles::Find(base + ".json");
  if (!description || !LevelFiles::Find(base + ".bytes")) {
    ctx.Error("no compiled level \"" + reference + "\" (a source levels/" + reference +
              ".level compiled by levelc)");
    return nullptr;
  }
  LevelDescription read;
  platform::serial::ReadContext own(description->string());
  own.SetLogging(false);
  if (!platform::serial::ReadJsonFile(*description, read, own) || own.HasErrors()) {
    ctx.Error("the compiled description of level \"" + reference + "\" is damaged");
    return nullptr;
  }
  auto level = std::make_shared<LevelMetadata>();
  level->levelTags = std::move(read.levelTags);
  level->levelType = read.levelType;
  level->reference = reference;
  const auto slash = reference.find_last_of('/');
  level->name = slash == std::string::npos ? reference : reference.substr(slash + 1);
  level->leveldataAsset.path = base + ".bytes";
  return level;
}

bool FromJson(const platform::serial::Json& j, LevelMetadata& level,
              platform::serial::ReadContext& ctx) {
  if (!j.is_string()) {
    ctx.Error("a level is named by its path under levels/, e.g. \"world0/Start01\"");
    return false;
  }
  auto loaded = LevelMetadata::Load(j.get<std::string>(), ctx);
  if (!loaded) return false;
  level = std::move(*loaded);
  return true;
}

void ToJson(const LevelMetadata& level, platform::serial::Json& j) { j = level.reference; }

}  // namespace qv
