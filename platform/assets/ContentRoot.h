#pragma once
// Where the authored content lives: the folder "content" beside the executable
// unless --content says otherwise.
#include <filesystem>

namespace platform::content {

std::filesystem::path Root();
void SetRoot(const std::filesystem::path& dir);
// Root() / relative.
std::filesystem::path Path(const std::filesystem::path& relative);

}  // namespace platform::content
