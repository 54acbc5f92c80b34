#pragma once
// The built-in resources: authored assets under content/resources, loaded by
// path without extension ("Enemies/Enemy1" reads content/resources/Enemies/Enemy1.json).
//
// - Templates (game-object trees) are kept in a template store that never runs
//   callbacks; Instantiate copies them into the scene.
// - Other assets are described types derived from Object, read from JSON.
// Loaded assets stay cached. Assets taken with Acquire are counted; once every
// holder has released one, UnloadUnusedAssets drops it.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/serial/Json.h"

namespace platform {

class Material;
class Texture2D;
class Sprite;

class Resources {
 public:
  // Folder the paths are relative to (default: content/resources).
  static void SetRoot(const std::filesystem::path& folder);
  static std::filesystem::path Root();

  template <class T>
  static T* Load(const std::string& path) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return LoadTemplate(path);
    } else if constexpr (std::is_base_of_v<Component, T>) {
      GameObject* go = LoadTemplate(path);
      return go ? go->GetComponent<T>() : nullptr;
    } else if constexpr (std::is_base_of_v<Object, T> && serial::Described<T>) {
      return LoadDescribed<T>(path);
    } else {
      static_assert(std::is_base_of_v<Object, T>, "resources hold objects");
      return nullptr;
    }
  }
  static GameObject* LoadTemplate(const std::string& path);
  // Marks a template as being built, so an inclusion of it inside is a cycle.
  struct BuildingTemplate {
    explicit BuildingTemplate(const std::string& path);
    ~BuildingTemplate();
    BuildingTemplate(const BuildingTemplate&) = delete;
    BuildingTemplate& operator=(const BuildingTemplate&) = delete;
  };
  // "A -> B -> A" when including `path` now would close a cycle, else empty.
  static std::string InclusionCycle(const std::string& path);
  // Plain text assets (any extension; ".txt" and ".json" are tried).
  static std::optional<std::string> LoadText(const std::string& path);
  static bool Exists(const std::string& path);

  // Visual assets made from recipe files (see VisualAssets.cpp): loaded once,
  // shared by every holder; null (logged once) when the file is missing or
  // is another kind of asset.
  static std::shared_ptr<Material> LoadMaterial(const std::string& path);
  static std::shared_ptr<Texture2D> LoadTexture(const std::string& path);
  static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
  // Any asset by path: a template, or a recipe asset by its "asset" kind.
  static Object* LoadAsset(const std::string& path);
  // The "asset" kind a resource file names ("Material", "Texture"), or
  // empty for templates and files that cannot be read.
  static std::string AssetKind(const std::string& path);
  // Reads a recipe asset's JSON as its kind, every problem reported to ctx
  // (content-check); false when it is not a recipe the game can make.
  static bool CheckRecipe(const serial::Json& json, serial::ReadContext& ctx);

  // Counted holds for lazily used assets.
  static void Acquire(const std::string& path);
  static void Release(const std::string& path);
  static int HoldCount(const std::string& path);
  static void UnloadUnusedAssets();
  static bool IsLoaded(const std::string& path);

  // Where templates live until they are copied into a scene.
  static Scene& TemplateStore();
  // Forgets every loaded asset (tests, content reload).
  static void Clear();

  // Reads a template tree from JSON into `store` (see TemplateLoader).
  static GameObject* ReadTemplateFile(const std::filesystem::path& file, Scene& store,
                                      serial::ReadContext& ctx);

 private:
  struct Entry {
    std::shared_ptr<Object> asset;  // described and recipe assets
    GameObject* templateRoot = nullptr;
    int holds = 0;
    bool counted = false;  // loaded through Acquire: may be unloaded
    float pixelsPerUnit = 100.0f;  // a texture's recipe, for the sprites made of it
  };
  // Forgets the remembered "asset" kinds of resource files (see AssetKind).
  static void ForgetAssetKinds();
  static std::map<std::string, Entry>& Cache();
  static std::filesystem::path FileFor(const std::string& path);
  template <class T>
  static std::shared_ptr<T> Shared(const std::string& key) {
    auto it = Cache().find(key);
    return it == Cache().end() ? nullptr : std::dynamic_pointer_cast<T>(it->second.asset);
  }

  template <class T>
  static T* LoadDescribed(const std::string& path) {
    std::string key = "asset:" + path;
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return dynamic_cast<T*>(it->second.asset.get());
    std::filesystem::path file = FileFor(path);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return nullptr;
    auto asset = std::make_unique<T>();
    serial::ReadContext ctx(file.string());
    serial::ReadJsonFile(file, *asset, ctx);  // errors are logged; defaults stay
    asset->SetName(std::filesystem::path(path).filename().string());
    T* raw = asset.get();
    cache[key].asset = std::move(asset);
    return raw;
  }
};

}  // namespace platform
