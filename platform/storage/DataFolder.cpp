#include "platform/storage/DataFolder.h"

#include <cstdlib>
#include <mutex>

namespace platform::storage {
namespace {

std::mutex gMutex;
std::filesystem::path gOverride;

}  // namespace

std::filesystem::path DefaultDataFolder(const char* xdgDataHome, const char* home) {
  // The XDG base-directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute()) {
    return std::filesystem::path(xdgDataHome) / "gaterun";
  }
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "gaterun";
  return std::filesystem::temp_directory_path() / "gaterun";
}

std::filesystem::path DataFolder() {
  {
    std::lock_guard lock(gMutex);
    if (!gOverride.empty()) return gOverride;
  }
  return DefaultDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void SetDataFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(gMutex);
  gOverride = folder;
}

}  // namespace platform::storage
