#pragma once
// Where the compiled level files are found. tools/levelc writes them at
// build time into the build's content folder (beside the executable), so a
// game started on the source content still finds them there.
#include <filesystem>
#include <optional>
#include <string>

namespace qv {

class LevelFiles {
 public:
  // relative: "levels/world0/Start01.bytes". Looked up in the set root, else
  // the content folder, beside the executable and in the build tree.
  static std::optional<std::filesystem::path> Find(const std::string& relative);
  // Content tools and tests point the lookup at their own compiled folder
  // (the folder that holds "levels/"); empty goes back to the default search.
  static void SetRoot(const std::filesystem::path& root);
  // Searched after every other root (content-check's own compile of the
  // sources, so a level the game lacks is reported once, not at every
  // catalogue naming it); empty: none.
  static void SetFallbackRoot(const std::filesystem::path& root);
};

}  // namespace qv
