#pragma once
// Compiling a folder of level sources into level files and their entries'
// descriptions (tools/levelc; content-check compiles into a scratch folder).
#include <filesystem>
#include <string>
#include <vector>

#include "run/LevelSource.h"

namespace qv {

struct LevelFolderResult {
  int compiled = 0;
  std::vector<std::string> errors;
  // Each compiled level by reference ("world0/Start01").
  std::vector<std::pair<std::string, CompiledLevel>> levels;
};

// Compiles sources/<path>.level into out/<path>.bytes and out/<path>.json.
// A refused source writes nothing.
LevelFolderResult CompileLevelFolder(const std::filesystem::path& sources,
                                     const std::filesystem::path& out);

}  // namespace qv
