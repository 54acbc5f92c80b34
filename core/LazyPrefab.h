#pragma once
// An asset named by path that loads on first use, from the built-in resources
// or from the hub's asset bundle, records each user, and drops its hold when
// the last user lets go, so the asset can be unloaded.
#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/GameController.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Resources.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"

namespace qv {

template <class T>
class LazyPrefab {
 public:
  static constexpr const char* ResourceFolder = "Assets/Resources/";
  static inline std::string assetBundlePrefix = "Assets/ResourceBundleAssets/";
  // Templates are JSON files inside the bundle.
  static constexpr const char* kTemplateSuffix = ".json";

  std::string GUID;                             // the content tools' id; not used at run time
  std::string resourcePath;                     // the asset's project path
  std::vector<const platform::Object*> usedBy;  // one entry per Get call
  T* assetMemory = nullptr;

  template <class V>
  void Fields(V& v) {
    v("GUID", GUID);
    v("resourcePath", resourcePath);
  }

  bool IsValid() const { return !resourcePath.empty(); }
  bool IsLoaded() const { return assetMemory != nullptr; }

  // From the built-in resources; none when they hold no such asset (the user
  // is recorded all the same, and must release).
  T* GetPrefab(const platform::Object* user) {
    resourcePath = ResourcePathOf(resourcePath);
    if (!assetMemory) {
      assetMemory = platform::Resources::Load<T>(resourcePath);
      if (assetMemory) {
        platform::Resources::Acquire(resourcePath);
        heldResource_ = resourcePath;
      }
    }
    usedBy.push_back(user);
    return assetMemory;
  }

  T* GetTypeFromAssetBundle(const platform::Object* user, const std::string& suffix) {
    if (!assetMemory) {
      if (platform::AssetBundle* bundle = GameController::resourceBundle().get())
        assetMemory = FromTemplate(bundle->LoadAsset(BundleName(suffix)));
    }
    usedBy.push_back(user);
    return assetMemory;
  }
  T* GetAssetFromAssetBundle(const platform::Object* user) {
    return GetTypeFromAssetBundle(user, "");
  }
  T* GetPrefabFromAssetBundle(const platform::Object* user) {
    return GetTypeFromAssetBundle(user, kTemplateSuffix);
  }

  // Stepped by the engine: a missing bundle asset reports none and records no user.
  platform::Routine GetPrefabAssetBundleAsync(const platform::Object* user,
                                              std::function<void(T*)> objectLoaded,
                                              std::string suffix) {
    if (!assetMemory) {
      platform::AssetBundle* bundle = GameController::resourceBundle().get();
      const std::string name = BundleName(suffix);
      if (!bundle || !bundle->Contains(name)) {
        if (objectLoaded) objectLoaded(nullptr);
        co_return;
      }
      platform::AssetBundle::LoadRequest request = bundle->LoadAssetAsync(name);
      co_await request;
      assetMemory = FromTemplate(request.asset());
    }
    usedBy.push_back(user);
    if (objectLoaded) objectLoaded(assetMemory);
  }

  // Removes one entry of user; the asset is dropped once nobody uses it.
  void ReleasePrefab(const platform::Object* user) {
    auto it = std::find(usedBy.begin(), usedBy.end(), user);
    if (it != usedBy.end()) usedBy.erase(it);
    if (!usedBy.empty()) return;
    assetMemory = nullptr;
    if (!heldResource_.empty()) {
      platform::Resources::Release(heldResource_);
      heldResource_.clear();
    }
  }

  // "Assets/Resources/Popups/Gdpr.prefab" -> "Popups/Gdpr".
  static std::string ResourcePathOf(std::string path) {
    if (const auto dot = path.find('.'); dot != std::string::npos) path.erase(dot);
    if (const auto at = path.find(ResourceFolder); at != std::string::npos)
      path.erase(at, std::char_traits<char>::length(ResourceFolder));
    return path;
  }

 private:
  std::string BundleName(const std::string& suffix) const {
    return assetBundlePrefix + resourcePath + suffix;
  }
  static T* FromTemplate(platform::GameObject* root) {
    if constexpr (std::is_same_v<T, platform::GameObject>) {
      return root;
    } else {
      return root ? root->GetComponent<T>() : nullptr;
    }
  }

  std::string heldResource_;  // the resource path holding a count, while loaded from resources
};

// A lazily loaded item model template.
using LazyItemModel = LazyPrefab<platform::GameObject>;

}  // namespace qv
