#pragma once
// Desktop conveniences of the content and debug tools.
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

class FileSystem {
 public:
  // Shows the folder (or the folder holding a file) in the desktop's file
  // manager through xdg-open, started with an argument vector, never a shell.
  // False when it could not be started.
  static bool OpenFileExplorer(const std::filesystem::path& itemPath);
  // Removes every empty folder below startLocation and logs what it removed.
  static void SearchAndDestroyEmptyFolders(const std::filesystem::path& startLocation);
  // Children first; appends each removed folder as a line to sb and counts it
  // in cnt. An error stops the walk of that folder and is noted in sb.
  static int DeleteEmptyChildFolders(const std::filesystem::path& startLocation, std::string& sb,
                                     int& cnt);
  // Only meaningful inside the content editor.
  static void ForceResaveAssets(const std::vector<std::string>& /*folders*/) {}
};

}  // namespace qv
