#include "platform/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/assets/ContentRoot.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/log/Log.h"
#include "platform/scene/FreeMemory.h"

namespace platform {

namespace {
std::filesystem::path& StoredRoot() {
  static std::filesystem::path root;
  return root;
}
// Templates being built right now, outermost first.
std::vector<std::string>& Building() {
  static thread_local std::vector<std::string> paths;
  return paths;
}
}  // namespace

Resources::BuildingTemplate::BuildingTemplate(const std::string& path) {
  Building().push_back(path);
}
Resources::BuildingTemplate::~BuildingTemplate() { Building().pop_back(); }

std::string Resources::InclusionCycle(const std::string& path) {
  const auto& building = Building();
  const auto first = std::find(building.begin(), building.end(), path);
  if (first == building.end()) return {};
  std::string cycle;
  for (auto it = first; it != building.end(); ++it) cycle += *it + " -> ";
  return cycle + path;
}

void Resources::SetRoot(const std::filesystem::path& folder) { StoredRoot() = folder; }

std::filesystem::path Resources::Root() {
  return StoredRoot().empty() ? content::Path("resources") : StoredRoot();
}

std::map<std::string, Resources::Entry>& Resources::Cache() {
  static std::map<std::string, Entry> cache;
  return cache;
}

Scene& Resources::TemplateStore() {
  static Scene store("Templates", nullptr);
  return store;
}

std::filesystem::path Resources::FileFor(const std::string& path) {
  std::filesystem::path rel(path);
  // Paths are authored relative to the resources; never let one climb out.
  for (const auto& part : rel)
    if (part == "..") return {};
  if (rel.is_absolute()) return {};
  std::filesystem::path file = Root() / rel;
  if (!file.has_extension()) file += ".json";
  return file;
}

bool Resources::Exists(const std::string& path) {
  std::filesystem::path f = FileFor(path);
  std::error_code ec;
  return !f.empty() && std::filesystem::exists(f, ec);
}

GameObject* Resources::ReadTemplateFile(const std::filesystem::path& file, Scene& store,
                                        serial::ReadContext& ctx) {
  serial::Json json;
  if (!serial::LoadJsonFile(file, json, ctx)) return nullptr;
  return TemplateLoader::Build(json, store, ctx);
}

GameObject* Resources::LoadTemplate(const std::string& path) {
  std::string key = "template:" + path;
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end() && it->second.templateRoot)
    return it->second.templateRoot;
  std::filesystem::path file = FileFor(path);
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return nullptr;
  if (!InclusionCycle(path).empty()) return nullptr;  // the includer reports it
  serial::ReadContext ctx(file.string());
  BuildingTemplate building(path);
  GameObject* root = ReadTemplateFile(file, TemplateStore(), ctx);
  if (!root) {
    log::Write(LogLevel::Error, "[Content] template '" + path + "' could not be read");
    return nullptr;
  }
  cache[key].templateRoot = root;
  return root;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  std::filesystem::path file = FileFor(path);
  if (file.empty()) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    file.replace_extension(".txt");
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Cache keys are "<kind>:<path>"; the suffix is made once per question, not per entry.
void Resources::Acquire(const std::string& path) {
  const std::string suffix = ":" + path;
  for (auto& [key, e] : Cache())
    if (key.ends_with(suffix)) {
      ++e.holds;
      e.counted = true;
    }
}

void Resources::Release(const std::string& path) {
  const std::string suffix = ":" + path;
  for (auto& [key, e] : Cache())
    if (key.ends_with(suffix) && e.holds > 0) --e.holds;
}

int Resources::HoldCount(const std::string& path) {
  const std::string suffix = ":" + path;
  int n = 0;
  for (auto& [key, e] : Cache())
    if (key.ends_with(suffix)) n = std::max(n, e.holds);
  return n;
}

bool Resources::IsLoaded(const std::string& path) {
  const std::string suffix = ":" + path;
  for (auto& [key, e] : Cache())
    if (key.ends_with(suffix)) return true;
  return false;
}

void Resources::UnloadUnusedAssets() {
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end();) {
    Entry& e = it->second;
    if (e.counted && e.holds == 0) {
      if (e.templateRoot) TemplateStore().Destroy(e.templateRoot, true);
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
  // Called when a game has let go of a lot (a run's floor): the pages it used
  // go back to the system, not only the next time enough objects have gone.
  ReturnFreeMemoryAfterFrame();
}

void Resources::Clear() {
  ForgetAssetKinds();
  auto& cache = Cache();
  for (auto& [key, e] : cache)
    if (e.templateRoot) TemplateStore().Destroy(e.templateRoot, true);
  cache.clear();
}

}  // namespace platform
