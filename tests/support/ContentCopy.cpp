/*
 * Builds a throwaway content folder out of symbolic links and writes the changed files into it as
 * real ones. Mirror runs first and leaves the replaced files out; ContentWith then writes those
 * that have a text.
 */
#include "support/ContentCopy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Links every entry of `from` into `to`, except the folders that hold a
// replaced file (mirrored one level deeper) and the replaced files themselves.
void Mirror(const fs::path& from, const fs::path& to, const std::string& prefix,
            const std::vector<ContentReplacement>& replacements) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string relative = prefix + entry.path().filename().string();
    bool replaced = false, holdsReplaced = false;
    // The slash is added so that "settings" matches "settings/a.json" but not "settings2/a.json".
    for (const auto& [path, text] : replacements) {
      replaced = replaced || path == relative;
      holdsReplaced = holdsReplaced || path.starts_with(relative + "/");
    }
    if (replaced) continue;
    // Such a folder must be a real directory. Through a link, the new file would be written into
    // the game's own content.
    if (holdsReplaced && entry.is_directory())
      Mirror(entry.path(), to / entry.path().filename(), relative + "/", replacements);
    else if (entry.is_directory())
      fs::create_directory_symlink(entry.path(), to / entry.path().filename());
    else
      fs::create_symlink(entry.path(), to / entry.path().filename());
  }
}

}  // namespace

fs::path ContentWith(const std::string& name, const fs::path& real,
                     const std::vector<ContentReplacement>& replacements) {
  const fs::path dir =
      fs::path(testing::TempDir()) / ("gaterun-content-" + name + "-" + std::to_string(getpid()));
  // Clears what an earlier run left; links are removed without touching what they point to.
  fs::remove_all(dir);
  Mirror(real, dir, "", replacements);
  for (const auto& [path, text] : replacements) {
    if (!text) continue;
    fs::create_directories((dir / path).parent_path());
    std::ofstream(dir / path, std::ios::binary) << *text;
  }
  return dir;
}

}  // namespace testsupport
