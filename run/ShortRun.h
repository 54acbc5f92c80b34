#pragma once
// The floors of one run, in order; index 0 is floor 1.
#include <memory>

#include "run/LevelMetadataExtension.h"

namespace qv {

class ShortRun {
 public:
  ShortRun() = default;
  explicit ShortRun(LevelList levels) : runLevels(std::move(levels)) {}

  LevelList runLevels;

  int runLength() const { return static_cast<int>(runLevels.size()); }
  // None past the last index (or before the first).
  std::shared_ptr<LevelMetadata> GetLevelAt(int index) const {
    if (index < 0 || index >= runLength()) return nullptr;
    return runLevels[static_cast<size_t>(index)];
  }
  // The last floor is a key room.
  bool HasKeyRoom() const {
    return !runLevels.empty() && runLevels.back() && runLevels.back()->levelType == LevelType::Key;
  }
};

}  // namespace qv
