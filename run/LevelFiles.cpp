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

std::vector<std::filesystem::path> SearchRoots() {
  if (!OverrideRoot().empty()) return {OverrideRoot()};
  std::vector<std::filesystem::path> roots{platform::content::Root()};
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) roots.push_back(exe.parent_path() / "content");
#ifdef GATERUN_BUILD_CONTENT_DIR
  roots.emplace_back(GATERUN_BUILD_CONTENT_DIR);
#endif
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

}  // namespace qv
