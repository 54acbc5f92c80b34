#pragma once
// A bundle of templates and assets kept in one content folder (the game's
// "assetbundle" is content/bundle). Asset names may carry the authoring prefix
// "Assets/ResourceBundleAssets/" and a file extension; both are ignored.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/AsyncOperation.h"
#include "platform/scene/GameObject.h"

namespace platform {

class AssetBundle {
 public:
  // Null when the folder does not exist.
  static std::unique_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& folder);

  bool Contains(const std::string& name) const;
  // The template of that name (kept in the template store), or null.
  GameObject* LoadAsset(const std::string& name);
  template <class T>
  T* LoadAsset(const std::string& name) {
    GameObject* go = LoadAsset(name);
    if constexpr (std::is_same_v<T, GameObject>)
      return go;
    else
      return go ? go->GetComponent<T>() : nullptr;
  }

  // Completes on the next frame; `asset()` then holds the result (or null).
  class LoadRequest : public AsyncOperation {
   public:
    GameObject* asset() const { return asset_->get(); }
    std::shared_ptr<Ref<GameObject>> asset_ = std::make_shared<Ref<GameObject>>();
  };
  LoadRequest LoadAssetAsync(const std::string& name);

  const std::filesystem::path& folder() const { return folder_; }
  // The relative file of an asset name, or empty when the name is not acceptable.
  static std::filesystem::path RelativeFile(const std::string& name);

 private:
  explicit AssetBundle(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path folder_;
};

}  // namespace platform
