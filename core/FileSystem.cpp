#include "core/FileSystem.h"

#include <spawn.h>
#include <sys/wait.h>

#include <system_error>

#include "toolkit/DevLog.h"

extern char** environ;

namespace qv {

bool FileSystem::OpenFileExplorer(const std::filesystem::path& itemPath) {
  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::is_directory(itemPath, ec) ? itemPath : itemPath.parent_path();
  std::string program = "xdg-open";
  std::string argument = folder.empty() ? std::string(".") : folder.string();
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    DevLog::LogWarning(nullptr, "Could not start xdg-open for " + argument);
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);  // xdg-open hands over to the file manager and returns
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void FileSystem::SearchAndDestroyEmptyFolders(const std::filesystem::path& startLocation) {
  std::string sb = DevLog::FormatSafely("[Folders] Removed the following empty folders from {0}:\n",
                                        startLocation.string());
  int count = 0;
  DeleteEmptyChildFolders(startLocation, sb, count);
  sb += DevLog::FormatSafely("Deleted {0} directories", count);
  platform::log::Write(platform::LogLevel::Info, sb);
}

int FileSystem::DeleteEmptyChildFolders(const std::filesystem::path& startLocation, std::string& sb,
                                        int& cnt) {
  try {
    for (const auto& entry : std::filesystem::directory_iterator(startLocation)) {
      if (!entry.is_directory() || entry.is_symlink())
        continue;  // never follow links out of the tree
      DeleteEmptyChildFolders(entry.path(), sb, cnt);
      if (std::filesystem::is_empty(entry.path())) {
        sb += entry.path().string() + "\n";
        std::filesystem::remove(entry.path());
        ++cnt;
      }
    }
  } catch (const std::exception& e) {
    sb += DevLog::FormatSafely("An error occured within: {0}\n{1}\n", startLocation.string(),
                               std::string(e.what()));
  }
  return cnt;
}

}  // namespace qv
