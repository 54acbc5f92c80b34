// Materials, textures and sprites authored as recipe files under the
// resources, and how fields name them:
//   {"asset": "Material", "shader": "Toon", "color": {...},
//    "colors": {"_EmissionColor": {...}}, "floats": {"_Glossiness": 0.5},
//    "textures": {"_MainTex": "Textures/Checker"}, "renderQueue": 2000}
//   {"asset": "Texture", ...}  (see TextureRecipe.h; also read as a sprite)
#include <map>
#include <set>

#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureRecipe.h"

namespace platform {

namespace {

struct MaterialRecipe {
  std::string asset = "Material";
  std::string shader = Shader::kToon;
  Color color = Color::white();
  std::map<std::string, Color> colors;
  std::map<std::string, float> floats;
  std::map<std::string, std::shared_ptr<Texture2D>> textures;
  int renderQueue = 2000;

  template <class V>
  void Fields(V& v) {
    v("asset", asset);
    v("shader", shader);
    v("color", color);
    v("colors", colors);
    v("floats", floats);
    v("textures", textures);
    v("renderQueue", renderQueue);
  }
};

// Each missing or unreadable asset is logged once, however often it is named.
void ReportOnce(const std::string& path, const std::string& what) {
  static std::set<std::string> reported;
  if (reported.insert(path).second) log::Write(LogLevel::Error, "[Content] " + what);
}

// Reads a recipe file as `Recipe` when it names `kind`; null otherwise.
template <class Recipe>
std::optional<Recipe> ReadRecipe(const std::filesystem::path& file, const std::string& path,
                                 const std::string& kind) {
  serial::ReadContext ctx(file.string());
  serial::Json json;
  if (!serial::LoadJsonFile(file, json, ctx)) return std::nullopt;
  if (!json.is_object() || json.value("asset", std::string()) != kind) {
    ReportOnce(path, "'" + path + "' is not a " + kind + " asset");
    return std::nullopt;
  }
  Recipe recipe;
  serial::ReadJson(json, recipe, ctx);  // errors are logged; defaults stay
  return recipe;
}

template <class T>
bool ReadAssetPath(const serial::Json& j, std::shared_ptr<T>& out, serial::ReadContext& ctx,
                   const char* kind, std::shared_ptr<T> (*load)(const std::string&)) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (!j.is_string()) {
    ctx.Error(std::string("expected the path of a ") + kind + " asset, found " +
              serial::DescribeJson(j));
    return false;
  }
  const std::string path = j.get<std::string>();
  if (!Resources::Exists(path)) {
    ctx.Error(std::string("no ") + kind + " asset '" + path + "'");
    return false;
  }
  if (Resources::AssetKind(path) != kind) {
    ctx.Error("'" + path + "' is not a " + kind + " asset");
    return false;
  }
  out = load(path);
  return out != nullptr;
}

const std::pair<const char*, PrimitiveType> kPrimitives[] = {
    {"Sphere", PrimitiveType::Sphere},     {"Capsule", PrimitiveType::Capsule},
    {"Cylinder", PrimitiveType::Cylinder}, {"Cube", PrimitiveType::Cube},
    {"Plane", PrimitiveType::Plane},       {"Quad", PrimitiveType::Quad}};

}  // namespace

std::string Resources::AssetKind(const std::string& path) {
  const std::filesystem::path file = FileFor(path);
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return {};
  serial::ReadContext ctx(file.string());
  ctx.SetLogging(false);
  serial::Json json;
  if (!serial::LoadJsonFile(file, json, ctx) || !json.is_object()) return {};
  auto it = json.find("asset");
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::shared_ptr<Texture2D> Resources::LoadTexture(const std::string& path) {
  const std::string key = "texture:" + path;
  if (auto hit = Shared<Texture2D>(key)) return hit;
  const std::filesystem::path file = FileFor(path);
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) {
    ReportOnce(path, "no texture asset '" + path + "'");
    return nullptr;
  }
  auto recipe = ReadRecipe<TextureRecipe>(file, path, "Texture");
  if (!recipe) return nullptr;
  auto texture = recipe->Paint(std::filesystem::path(path).filename().string());
  texture->assetPath = path;
  Cache()[key].asset = texture;
  return texture;
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) {
  const std::string key = "sprite:" + path;
  if (auto hit = Shared<Sprite>(key)) return hit;
  std::shared_ptr<Texture2D> texture = LoadTexture(path);
  if (!texture) return nullptr;
  auto recipe = ReadRecipe<TextureRecipe>(FileFor(path), path, "Texture");
  auto sprite = std::make_shared<Sprite>(texture, recipe ? recipe->pixelsPerUnit : 100.0f,
                                         texture->name());
  sprite->assetPath = path;
  Cache()[key].asset = sprite;
  return sprite;
}

std::shared_ptr<Material> Resources::LoadMaterial(const std::string& path) {
  const std::string key = "material:" + path;
  if (auto hit = Shared<Material>(key)) return hit;
  const std::filesystem::path file = FileFor(path);
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) {
    ReportOnce(path, "no material asset '" + path + "'");
    return nullptr;
  }
  auto recipe = ReadRecipe<MaterialRecipe>(file, path, "Material");
  if (!recipe) return nullptr;
  auto material = std::make_shared<Material>(recipe->shader,
                                             std::filesystem::path(path).filename().string());
  material->SetColor(recipe->color);
  for (const auto& [name, c] : recipe->colors) material->SetColor(name, c);
  for (const auto& [name, f] : recipe->floats) material->SetFloat(name, f);
  for (const auto& [name, t] : recipe->textures) material->SetTexture(name, t);
  material->renderQueue = recipe->renderQueue;
  material->assetPath = path;
  Cache()[key].asset = material;
  return material;
}

bool Resources::CheckRecipe(const serial::Json& json, serial::ReadContext& ctx) {
  const std::string kind = json.is_object() ? json.value("asset", std::string()) : std::string();
  if (kind == "Material") {
    MaterialRecipe recipe;
    const bool ok = serial::ReadJson(json, recipe, ctx);
    if (recipe.shader != Shader::kToon && recipe.shader != Shader::kUnlit) {
      auto scope = ctx.EnterKey("shader");
      ctx.Error("unknown shader \"" + recipe.shader + "\" (Toon or Unlit)");
      return false;
    }
    return ok;
  }
  if (kind == "Texture") {
    TextureRecipe recipe;
    const bool ok = serial::ReadJson(json, recipe, ctx);
    for (const char* key : {"width", "height"}) {
      const int size = std::string(key) == "width" ? recipe.width : recipe.height;
      if (size < 1 || size > TextureRecipe::kMaxSize) {
        auto scope = ctx.EnterKey(key);
        ctx.Error("a picture is 1 to " + std::to_string(TextureRecipe::kMaxSize) + " pixels");
        return false;
      }
    }
    return ok;
  }
  auto scope = ctx.EnterKey("asset");
  ctx.Error("unknown asset kind \"" + kind + "\" (Material or Texture)");
  return false;
}

Object* Resources::LoadAsset(const std::string& path) {
  const std::string kind = AssetKind(path);
  if (kind == "Material") return LoadMaterial(path).get();
  if (kind == "Texture") return LoadSprite(path).get();
  return LoadTemplate(path);
}

bool FromJson(const serial::Json& j, std::shared_ptr<Material>& out, serial::ReadContext& ctx) {
  return ReadAssetPath(j, out, ctx, "Material", &Resources::LoadMaterial);
}
void ToJson(const std::shared_ptr<Material>& m, serial::Json& j) {
  j = m && !m->assetPath.empty() ? serial::Json(m->assetPath) : serial::Json(nullptr);
}

bool FromJson(const serial::Json& j, std::shared_ptr<Texture2D>& out, serial::ReadContext& ctx) {
  return ReadAssetPath(j, out, ctx, "Texture", &Resources::LoadTexture);
}
void ToJson(const std::shared_ptr<Texture2D>& t, serial::Json& j) {
  j = t && !t->assetPath.empty() ? serial::Json(t->assetPath) : serial::Json(nullptr);
}

bool FromJson(const serial::Json& j, std::shared_ptr<Sprite>& out, serial::ReadContext& ctx) {
  return ReadAssetPath(j, out, ctx, "Texture", &Resources::LoadSprite);
}
void ToJson(const std::shared_ptr<Sprite>& s, serial::Json& j) {
  j = s && !s->assetPath.empty() ? serial::Json(s->assetPath) : serial::Json(nullptr);
}

bool FromJson(const serial::Json& j, std::shared_ptr<Mesh>& out, serial::ReadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (j.is_string())
    for (const auto& [name, type] : kPrimitives)
      if (j.get<std::string>() == name) {
        out = Mesh::Primitive(type);
        return true;
      }
  ctx.Error("expected a primitive mesh (Sphere, Capsule, Cylinder, Cube, Plane, Quad), found " +
            serial::DescribeJson(j));
  return false;
}
void ToJson(const std::shared_ptr<Mesh>& m, serial::Json& j) {
  j = nullptr;
  for (const auto& [name, type] : kPrimitives)
    if (m && m == Mesh::Primitive(type)) j = name;
}

}  // namespace platform
