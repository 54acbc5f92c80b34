#pragma once
// One floor of a catalogue: its tags, its type and its level file. In
// content a level entry is named by its path under levels/ without an
// extension ("world0/Start01"); tools/levelc writes the entry's tags and type
// ("<path>.json") and its level file ("<path>.bytes") from the level source.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/Json.h"
#include "run/LevelData.h"
#include "run/LevelTags.h"

namespace qv {

// The bytes of a level file, read on first use and kept.
struct LevelFileAsset {
  std::string path;  // relative to the compiled content: "levels/world0/Start01.bytes"
  std::vector<std::uint8_t> bytes;
  bool loaded = false;

  // False (and logged) when the file cannot be found or read.
  bool Load();
};

class LevelMetadata {
 public:
  // The asset's name: the last part of its path ("Start01").
  std::string name;
  std::string reference;  // "world0/Start01"
  // Absent: never picked by tag.
  std::optional<std::vector<LevelTags>> levelTags;
  LevelType levelType = LevelType::Normal;
  LevelFileAsset leveldataAsset;
  // Replaced at every load.
  std::shared_ptr<LevelData> loadedLevelData;

  bool HasAnyTag(const std::vector<LevelTags>& tags) const;

  // A fresh parse of the level file into loadedLevelData (copied from the
  // one kept for equal bytes, see LevelDataCache); none (logged) when the
  // file is missing or damaged.
  std::shared_ptr<LevelData> ParseLevelFile();

  // The entry compiled from levels/<reference>.level; none with the reason
  // in ctx when it was not compiled or its description is damaged.
  static std::shared_ptr<LevelMetadata> Load(const std::string& reference,
                                             platform::serial::ReadContext& ctx);

};

// What levelc writes beside a level file: the entry's tags and type.
struct LevelDescription {
  std::optional<std::vector<LevelTags>> levelTags;
  LevelType levelType = LevelType::Normal;

  template <class V>
  void Fields(V& v) {
    v("levelTags", levelTags);
    v("levelType", levelType);
  }
};

// Catalogues name their levels by reference.
bool FromJson(const platform::serial::Json& j, LevelMetadata& level,
              platform::serial::ReadContext& ctx);
void ToJson(const LevelMetadata& level, platform::serial::Json& j);

}  // namespace qv
