#include "run/LevelDataCache.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "run/FileHelper.h"

namespace qv {

namespace {

struct Kept {
  std::vector<std::uint8_t> bytes;
  std::shared_ptr<const LevelData> level;
};

struct State {
  std::mutex mutex;
  bool enabled = true;
  std::unordered_map<std::string, Kept> levels;
  long hits = 0, misses = 0;
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

std::shared_ptr<LevelData> LevelDataCache::Parse(const std::string& path,
                                                 std::span<const std::uint8_t> bytes) {
  State& s = Shared();
  {
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return FileHelper::ReadLevelData(bytes);
    if (auto it = s.levels.find(path); it != s.levels.end() &&
                                       std::ranges::equal(it->second.bytes, bytes)) {
      ++s.hits;
      return it->second.level->DeepCopy();
    }
    ++s.misses;
  }
  std::shared_ptr<LevelData> parsed = FileHelper::ReadLevelData(bytes);
  if (!parsed) return parsed;
  std::lock_guard lock(s.mutex);
  Kept& kept = s.levels[path];
  kept.bytes.assign(bytes.begin(), bytes.end());
  kept.level = parsed->DeepCopy();
  return parsed;
}

void LevelDataCache::SetEnabled(bool enabled) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.enabled = enabled;
}

bool LevelDataCache::Enabled() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.enabled;
}

void LevelDataCache::Clear() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.levels.clear();
  s.hits = s.misses = 0;
}

LevelDataCache::Stats LevelDataCache::stats() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return {s.hits, s.misses, s.levels.size()};
}

}  // namespace qv
