// levelc SOURCE_DIR OUT_DIR: compiles every level source SOURCE_DIR/<path>.level
// into OUT_DIR/levels/<path>.bytes (the level file) and <path>.json (the
// entry's tags and type). Prints "file:line: reason" for each problem and
// exits 1 when any source was refused, 2 on a wrong command line.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/log/Log.h"
#include "run/LevelCompiler.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: levelc SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path sources = argv[1];
  if (!fs::is_directory(sources)) {
    std::fprintf(stderr, "levelc: %s is not a folder\n", argv[1]);
    return 2;
  }
  platform::log::SetVerbosity(platform::LogLevel::Error);
  const qv::LevelFolderResult result = qv::CompileLevelFolder(sources, fs::path(argv[2]) / "levels");
  for (const std::string& e : result.errors) std::printf("%s\n", e.c_str());
  std::printf("levelc: %d levels compiled, %zu problems\n", result.compiled, result.errors.size());
  return result.errors.empty() ? 0 : 1;
}
