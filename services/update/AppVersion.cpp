#include "services/update/AppVersion.h"

#include <charconv>
#include <string_view>
#include <tuple>

#include "core/BaseGameController.h"

namespace qv {

namespace {
bool ReadPart(std::string_view part, int& out) {
  out = 0;
  int value = 0;
  const char* end = part.data() + part.size();
  const auto [stop, error] = std::from_chars(part.data(), end, value);
  if (part.empty() || error != std::errc() || stop != end || value < 0) return false;
  out = value;
  return true;
}
}  // namespace

AppVersion AppVersion::FromVersionString(const std::string& text) {
  AppVersion version;
  version.comparable_ = !text.empty();
  int* parts[] = {&version.Major, &version.Minor, &version.Patch};
  std::string_view rest = text;
  for (int i = 0; i < 3 && !text.empty(); ++i) {
    const auto dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    if (!ReadPart(part, *parts[i])) version.comparable_ = false;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return version;
}

AppVersion AppVersion::FromCurrentVersion() {
  return FromVersionString(BaseGameController::CurrentVersion());
}

std::string AppVersion::VersionString() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Patch);
}

bool AppVersion::CanUpgradeTo(int major, int minor, int patch) const {
  return std::tie(Major, Minor, Patch) < std::tie(major, minor, patch);
}

}  // namespace qv
