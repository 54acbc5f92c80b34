#include "platform/assets/ContentRoot.h"

#include <system_error>

namespace platform::content {
namespace {
std::filesystem::path& Stored() {
  static std::filesystem::path root;
  return root;
}
}  // namespace

std::filesystem::path Root() {
  std::filesystem::path& r = Stored();
  if (r.empty()) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    r = ec ? std::filesystem::path("content") : exe.parent_path() / "content";
  }
  return r;
}

void SetRoot(const std::filesystem::path& dir) { Stored() = dir; }

std::filesystem::path Path(const std::filesystem::path& relative) { return Root() / relative; }

}  // namespace platform::content
