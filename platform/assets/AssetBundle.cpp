#include "platform/assets/AssetBundle.h"

#include <map>

#include "platform/assets/Resources.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
constexpr std::string_view kAuthoringPrefix = "Assets/ResourceBundleAssets/";

// Handles, so a template store cleared meanwhile reads as "not loaded".
std::map<std::string, Ref<GameObject>>& Loaded() {
  static std::map<std::string, Ref<GameObject>> loaded;
  return loaded;
}

}  // namespace

std::unique_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    log::Write(LogLevel::Error, "Asset bundle not found: " + folder.string());
    return nullptr;
  }
  return std::unique_ptr<AssetBundle>(new AssetBundle(folder));
}

std::filesystem::path AssetBundle::RelativeFile(const std::string& name) {
  std::string n = name;
  if (n.rfind(kAuthoringPrefix, 0) == 0) n = n.substr(kAuthoringPrefix.size());
  std::filesystem::path rel(n);
  if (rel.empty() || rel.is_absolute()) return {};
  for (const auto& part : rel)
    if (part == "..") return {};
  rel.replace_extension(".json");
  return rel;
}

bool AssetBundle::Contains(const std::string& name) const {
  std::filesystem::path rel = RelativeFile(name);
  std::error_code ec;
  return !rel.empty() && std::filesystem::is_regular_file(folder_ / rel, ec);
}

GameObject* AssetBundle::LoadAsset(const std::string& name) {
  std::filesystem::path rel = RelativeFile(name);
  if (rel.empty()) return nullptr;
  std::string key = (folder_ / rel).string();
  auto& loaded = Loaded();
  if (auto it = loaded.find(key); it != loaded.end() && it->second) return it->second.get();
  if (!Contains(name)) return nullptr;
  serial::ReadContext ctx(key);
  GameObject* root = Resources::ReadTemplateFile(folder_ / rel, Resources::TemplateStore(), ctx);
  if (root) loaded[key] = root;
  return root;
}

AssetBundle::LoadRequest AssetBundle::LoadAssetAsync(const std::string& name) {
  LoadRequest req;
  *req.asset_ = Ref<GameObject>(LoadAsset(name));
  req.FinishNextFrame();
  return req;
}

}  // namespace platform
