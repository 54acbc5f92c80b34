#pragma once
// Parsed level files kept by their path, so a floor built again skips the
// parse. Every caller gets its own copy: the loader rewrites records in place
// (kind replacements, gateway kinds), and a build must never see what an
// earlier build did to its records. A kept parse is used only while the
// file's bytes are the ones it was parsed from.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "run/LevelData.h"

namespace qv {

class LevelDataCache {
 public:
  // The level in `bytes` (the file at `path`), parsed or copied from the
  // parse kept for them. Throws what FileHelper::ReadLevelData throws on a
  // damaged file; a damaged file is never kept.
  static std::shared_ptr<LevelData> Parse(const std::string& path,
                                          std::span<const std::uint8_t> bytes);

  // Off: every call parses, as without the cache (for the replay tests).
  static void SetEnabled(bool enabled);
  static bool Enabled();
  static void Clear();

  struct Stats {
    long hits = 0, misses = 0;
    std::size_t entries = 0;
  };
  static Stats stats();
};

}  // namespace qv
