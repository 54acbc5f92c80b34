#include "toolkit/BuildInfoRuntime.h"

#include <sys/utsname.h>

#include <fstream>

#include "platform/assets/ContentRoot.h"
#include "platform/serial/Json.h"
#include "platform/text/Format.h"

namespace qv {

namespace {
std::unique_ptr<BuildInfoRuntime> LoadFromResources() {
  auto path = platform::content::Path("resources/BuildInfoRuntime.json");
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  auto info = std::make_unique<BuildInfoRuntime>();
  info->SetName("BuildInfoRuntime");
  platform::serial::ReadContext ctx(path.string());
  if (!platform::serial::ReadJsonFile(path, *info, ctx)) return nullptr;
  return info;
}

BuildInfoRuntime::Loader& CurrentLoader() {
  static BuildInfoRuntime::Loader loader = LoadFromResources;
  return loader;
}

std::unique_ptr<BuildInfoRuntime>& Held() {
  static std::unique_ptr<BuildInfoRuntime> held;
  return held;
}
}  // namespace

BuildInfoRuntime* BuildInfoRuntime::Instance() {
  auto& held = Held();
  if (!held && CurrentLoader()) held = CurrentLoader()();
  return held.get();
}

std::string BuildInfoRuntime::BuildInfoString() {
  BuildInfoRuntime* info = Instance();
  return info ? info->GetBuildInfoString() : "N/A";
}

std::string BuildInfoRuntime::GetBuildInfoString() const {
  if (!isDataSet) return "Build info not set.";
  return platform::Format("{0}{1}-{2}-{3}", GetOSString(), GetSDKLevel(), DeviceModel(),
                          gitCommitHash.substr(0, 8));
}

// This build runs on Linux desktops: "L" where the phone build says "A".
std::string BuildInfoRuntime::GetOSString() { return "L"; }

std::string BuildInfoRuntime::GetSDKLevel() {
  utsname u{};
  if (uname(&u) != 0) return "0";
  std::string release = u.release;
  // "6.1.0-18-amd64" -> "6.1"
  size_t dot = release.find('.');
  size_t end = dot == std::string::npos ? std::string::npos : release.find_first_not_of("0123456789", dot + 1);
  return release.substr(0, end);
}

std::string BuildInfoRuntime::DeviceModel() {
  std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
  std::string model;
  if (in && std::getline(in, model) && !model.empty()) return model;
  return "PC";
}

void BuildInfoRuntime::SetLoaderForTesting(Loader loader) {
  CurrentLoader() = std::move(loader);
  Held().reset();
}

void BuildInfoRuntime::ResetInstanceForTesting() {
  CurrentLoader() = LoadFromResources;
  Held().reset();
}

}  // namespace qv
