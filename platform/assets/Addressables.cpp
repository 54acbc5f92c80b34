#include "platform/assets/Addressables.h"

#include <map>

#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/serial/Json.h"

namespace platform {

namespace {
struct Catalogue {
  bool read = false;
  std::map<std::string, std::string> entries;
};
Catalogue& TheCatalogue() {
  static Catalogue c;
  return c;
}
const std::map<std::string, std::string>& Entries() {
  Catalogue& c = TheCatalogue();
  if (!c.read) {
    c.read = true;
    auto file = content::Path("addressables.json");
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
      serial::ReadContext ctx(file.string());
      serial::ReadJsonFile(file, c.entries, ctx);
    }
  }
  return c.entries;
}

}  // namespace

void Addressables::ReloadCatalogue() { TheCatalogue() = Catalogue{}; }

AddressableHandle Addressables::LoadResourceLocationsAsync(const std::string& key) {
  AddressableHandle h;
  h.valid_ = true;
  const auto& entries = Entries();
  if (auto it = entries.find(key); it != entries.end()) h.locations_->push_back(it->second);
  *h.status_ = AsyncOperationStatus::Succeeded;
  h.FinishNextFrame();
  return h;
}

AddressableHandle Addressables::LoadAssetAsync(const AssetReference& reference) {
  AddressableHandle h;
  h.valid_ = true;
  const auto& entries = Entries();
  auto it = entries.find(reference.key);
  Object* asset = nullptr;
  if (it != entries.end()) {
    *h.path_ = it->second;
    asset = Resources::LoadAsset(it->second);
    if (asset) Resources::Acquire(it->second);
  }
  *h.result_ = asset;
  *h.status_ = asset ? AsyncOperationStatus::Succeeded : AsyncOperationStatus::Failed;
  if (!asset)
    log::Write(LogLevel::Warning, "Addressable asset '" + reference.key + "' could not be loaded");
  h.FinishNextFrame();
  return h;
}

void Addressables::Release(AddressableHandle& handle) {
  if (!handle.valid_) return;
  if (*handle.result_ && !handle.path_->empty()) Resources::Release(*handle.path_);
  handle.valid_ = false;
}

}  // namespace platform
