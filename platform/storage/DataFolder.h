#pragma once
// Where the game keeps its data: $XDG_DATA_HOME/gaterun, else
// ~/.local/share/gaterun, unless the executable chose another folder
// (--save-dir).
#include <filesystem>

namespace platform::storage {

std::filesystem::path DataFolder();
// An empty path returns to the default.
void SetDataFolder(const std::filesystem::path& folder);
// The default for the given environment values (either may be null).
std::filesystem::path DefaultDataFolder(const char* xdgDataHome, const char* home);

}  // namespace platform::storage
