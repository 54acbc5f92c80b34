#include "run/LevelFiles.h"

#include <system_error>
#include <vector>

#include "platform/assets/ContentRoot.h"

namespace qv {
namespace {

std::filesystem::path& OverrideRoot() {
  static std::filesystem::path root;
  return root;
}

std::filesystem::path& FallbackRoot() {
  static std::filesystem::path root;
  return root;
}

// The content folder beside the executable, asked of the system once: the
// game looks up a level file for every floor.
const std::optional<std::filesystem::path>& ExecutableContent() {
  static const std::optional<std::filesystem::path> folder =
      []() -> std::optional<std::filesystem::path> {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return exe.parent_path() / "content";
  }();
  return folder;
}

std::vector<std::filesystem::path> SearchRoots() {
  std::vector<std::filesystem::path> roots;
  if (!OverrideRoot().empty()) {
    roots.push_back(OverrideRoot());
  } else {
    roots.push_back(platform::content::Root());
    if (const auto& beside = ExecutableContent()) roots.push_back(*beside);
#ifdef GATERUN_BUILD_CONTENT_DIR
    roots.emplace_back(GATERUN_BUILD_CONTENT_DIR);
#endif
  }
  if (!FallbackRoot().empty()) roots.push_back(FallbackRoot());
  return roots;
}

}  // namespace

std::optional<std::filesystem::path> LevelFiles::Find(const std::string& relative) {
  const std::filesystem::path rel(relative);
  if (relative.empty() || rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel) {
    if (part == "..") return std::nullopt;
  }
  for (const auto& root : SearchRoots()) {
    std::error_code ec;
    const auto candidate = root / rel;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

void LevelFiles::SetRoot(const std::filesystem::path& root) { OverrideRoot() = root; }

void LevelFiles::SetFallbackRoot(const std::filesystem::path& root) { FallbackRoot() = root; }

}  // namespace qv
