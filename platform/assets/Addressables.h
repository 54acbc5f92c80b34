#pragma once
// Assets named by key through a catalogue (content/addressables.json: key ->
// resource path). Loads finish on a later frame; the caller owns the handle and
// releases it when the asset is no longer shown.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/AsyncOperation.h"
#include "platform/scene/Object.h"

namespace platform {

struct AssetReference {
  std::string key;
  bool RuntimeKeyIsValid() const { return !key.empty(); }
  template <class V> void Fields(V& v) { v("key", key); }
};

enum class AsyncOperationStatus { None, Succeeded, Failed };

class AddressableHandle : public AsyncOperation {
 public:
  AddressableHandle() = default;
  bool IsValid() const { return valid_; }
  AsyncOperationStatus Status() const {
    return !valid_ ? AsyncOperationStatus::None
                   : (!isDone() ? AsyncOperationStatus::None : *status_);
  }
  Object* Result() const { return isDone() ? *result_ : nullptr; }
  template <class T>
  T* ResultAs() const {
    return dynamic_cast<T*>(Result());
  }
  const std::string& path() const { return *path_; }
  // Locations found by a location lookup.
  const std::vector<std::string>& locations() const { return *locations_; }

 private:
  friend class Addressables;
  bool valid_ = false;
  std::shared_ptr<AsyncOperationStatus> status_ = std::make_shared<AsyncOperationStatus>();
  std::shared_ptr<Object*> result_ = std::make_shared<Object*>(nullptr);
  std::shared_ptr<std::string> path_ = std::make_shared<std::string>();
  std::shared_ptr<std::vector<std::string>> locations_ = std::make_shared<std::vector<std::string>>();
};

class Addressables {
 public:
  // Reads the catalogue again (it is read on first use).
  static void ReloadCatalogue();
  static AddressableHandle LoadResourceLocationsAsync(const std::string& key);
  // Loads the asset at the key's location: a template, a material or a sprite.
  static AddressableHandle LoadAssetAsync(const AssetReference& reference);
  static void Release(AddressableHandle& handle);
};

}  // namespace platform
