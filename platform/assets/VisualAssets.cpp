// Materials, textures and sprites authored as recipe files under the
// resources, and how fields name them:
//   {"asset": "Material", "shader": "Toon", "color": {...},
//    "colors": {"_EmissionColor": {...}}, "floats": {"_Glossiness": 0.5},
//    "textures": {"_MainTex": "Textures/Checker"}, "renderQueue": 2000}
//   {"asset": "Texture", ...}  (see TextureRecipe.h; also read as a sprite)
#include <sys/stat.h>

#include <map>
#include <optional>
#include <set>

#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureRecipe.h"

namespace platform {

namespace {

// The initial values stand for keys a recipe leaves out: `{"asset": "Material"}` alone gives a
// white Toon material in queue 2000. Fields ties each member to its JSON key. Textures are written
// as paths, so reading a recipe also loads the textures it names.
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
  // The path alone is the key, so a later and different message about the same path is dropped
  // too.
  if (reported.insert(path).second) log::Write(LogLevel::Error, "[Content] " + what);
}

// What tells one version of a file from another without reading it.
struct FileStamp {
  // The inode shows a file swapped for another of equal size and time; the change time shows an
  // edit whose modification time was set back.
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

std::optional<FileStamp> StampOf(const std::filesystem::path& file) {
  // stat follows symbolic links, so a link gets the stamp of the file it leads to.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Every image reference asks for its file's kind, so the answer is kept per
// file while the file on disk stays as it was.
struct KnownKind {
  FileStamp stamp;
  std::string kind;
  std::optional<serial::Json> recipe;  // a recipe as parsed, until its asset is made
};
// One table for the whole process, keyed by the native file path. AssetKind fills it and
// TakeKnownRecipe takes parsed recipes out of it.
std::map<std::string, KnownKind>& KnownKinds() {
  static std::map<std::string, KnownKind> kinds;
  return kinds;
}

// The recipe read for its kind, when the file is still the one that was read.
bool TakeKnownRecipe(const std::filesystem::path& file, serial::Json& out) {
  auto& known = KnownKinds();
  auto it = known.find(file.native());
  // An empty stamp differs from any stored one, so a file that has vanished since also ends here.
  if (it == known.end() || !it->second.recipe || StampOf(file) != it->second.stamp) return false;
  out = std::move(*it->second.recipe);
  // Moving the JSON out leaves the optional still set, so it must be reset; otherwise the next
  // caller would take a moved-from value. After that, a reader loads the file again.
  it->second.recipe.reset();
  return true;
}

// Reads a recipe file as `Recipe` when it names `kind`; null otherwise.
template <class Recipe>
std::optional<Recipe> ReadRecipe(const std::filesystem::path& file, const std::string& path,
                                 const std::string& kind) {
  serial::ReadContext ctx(file.string());
  serial::Json json;
  // The file is parsed here only if AssetKind has not left a current parsed copy, so the usual
  // check of the kind followed by a load costs one parse.
  if (!TakeKnownRecipe(file, json) && !serial::LoadJsonFile(file, json, ctx)) return std::nullopt;
  if (!json.is_object() || json.value("asset", std::string()) != kind) {
    ReportOnce(path, "'" + path + "' is not a " + kind + " asset");
    return std::nullopt;
  }
  Recipe recipe;
  serial::ReadJson(json, recipe, ctx);  // errors are logged; defaults stay
  return recipe;
}

// Shared by the material, texture and sprite readers, which differ only in the kind and the loader
// they pass. JSON null is a valid value that clears the reference. A value that is not a string,
// or a path of the wrong kind, returns false and leaves `out` untouched.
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
  // A file that exists but holds something else gets a different message from a missing one:
  // naming a texture where a material belongs says it "is not a Material asset".
  if (Resources::AssetKind(path) != kind) {
    ctx.Error(Resources::Exists(path) ? "'" + path + "' is not a " + kind + " asset"
                                      : std::string("no ") + kind + " asset '" + path + "'");
    return false;
  }
  out = load(path);
  // The kind can match and the load still fail; `out` is then null and the result false.
  return out != nullptr;
}

// Read in both directions by the mesh functions at the end: name to shape in FromJson, shape to
// name in ToJson.
const std::pair<const char*, PrimitiveType> kPrimitives[] = {
    {"Sphere", PrimitiveType::Sphere},     {"Capsule", PrimitiveType::Capsule},
    {"Cylinder", PrimitiveType::Cylinder}, {"Cube", PrimitiveType::Cube},
    {"Plane", PrimitiveType::Plane},       {"Quad", PrimitiveType::Quad}};

}  // namespace

// Also drops parsed recipes that no loader has taken yet; the next question about a file reads it
// again.
void Resources::ForgetAssetKinds() { KnownKinds().clear(); }

// Answers the text under "asset", or an empty string if the file is missing, can't be parsed, is
// not an object or has no such text.
std::string Resources::AssetKind(const std::string& path) {
  const std::filesystem::path file = FileFor(path);
  if (file.empty()) return {};
  // Taken before the file is read. If the file changes during the read, the stored stamp is
  // already out of date and the next call reads it again.
  const std::optional<FileStamp> stamp = StampOf(file);
  if (!stamp) return {};
  auto& known = KnownKinds();
  if (auto it = known.find(file.native()); it != known.end() && it->second.stamp == *stamp)
    return it->second.kind;
  serial::ReadContext ctx(file.string());
  // Having no kind is an ordinary answer here, so a file that is not a recipe must not fill the
  // log.
  ctx.SetLogging(false);
  serial::Json json;
  std::string kind;
  if (serial::LoadJsonFile(file, json, ctx) && json.is_object()) {
    auto it = json.find("asset");
    if (it != json.end() && it->is_string()) kind = it->get<std::string>();
  }
  KnownKind& entry = known[file.native()];
  // An empty kind is remembered too, so such a file is not parsed on each call while it stays the
  // same.
  entry = {*stamp, kind, std::nullopt};
  if (!kind.empty()) entry.recipe = std::move(json);
  return kind;
}

std::shared_ptr<Texture2D> Resources::LoadTexture(const std::string& path) {
  // The prefix keeps the texture, sprite and material made from one path in separate cache
  // entries.
  const std::string key = "texture:" + path;
  if (auto hit = Shared<Texture2D>(key)) return hit;
  const std::filesystem::path file = FileFor(path);
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) {
    ReportOnce(path, "no texture asset '" + path + "'");
    return nullptr;
  }
  auto recipe = ReadRecipe<TextureRecipe>(file, path, "Texture");
  // Failures are not cached, so a later call tries the file again.
  if (!recipe) return nullptr;
  auto texture = recipe->Paint(std::filesystem::path(path).filename().string());
  // ToJson writes this path, so a loaded asset can be saved as a reference.
  texture->assetPath = path;
  Entry& entry = Cache()[key];
  entry.asset = texture;
  // Kept beside the texture because the recipe ends with this call and LoadSprite needs the scale
  // later.
  entry.pixelsPerUnit = recipe->pixelsPerUnit;
  return texture;
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) {
  const std::string key = "sprite:" + path;
  if (auto hit = Shared<Sprite>(key)) return hit;
  std::shared_ptr<Texture2D> texture = LoadTexture(path);
  if (!texture) return nullptr;
  // Depends on the LoadTexture call above, which leaves the texture's cache entry holding the
  // scale the recipe gave.
  auto sprite = std::make_shared<Sprite>(texture, Cache()["texture:" + path].pixelsPerUnit,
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
  // Named colours come after the main one, so an entry that names the same property wins.
  for (const auto& [name, c] : recipe->colors) material->SetColor(name, c);
  for (const auto& [name, f] : recipe->floats) material->SetFloat(name, f);
  for (const auto& [name, t] : recipe->textures) material->SetTexture(name, t);
  material->renderQueue = recipe->renderQueue;
  material->assetPath = path;
  Cache()[key].asset = material;
  return material;
}

// Checks a recipe by reading it into a temporary, without making or caching the asset itself. It
// also tests what plain reading doesn't: the shader's name and the picture's size.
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
    // Stops at the first bad side, with the error placed under its key: width 0 is reported under
    // "width" and height is then not looked at.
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
  // JSON that is not an object, or has no "asset", arrives here with an empty kind.
  auto scope = ctx.EnterKey("asset");
  ctx.Error("unknown asset kind \"" + kind + "\" (Material or Texture)");
  return false;
}

// A texture recipe yields its sprite, not the bare texture. Whatever is neither material nor
// texture, a missing file included, is tried as a template.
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
  // A material without an asset path, such as one made in code, can't be named in JSON and is
  // written as null.
  j = m && !m->assetPath.empty() ? serial::Json(m->assetPath) : serial::Json(nullptr);
}

bool FromJson(const serial::Json& j, std::shared_ptr<Texture2D>& out, serial::ReadContext& ctx) {
  return ReadAssetPath(j, out, ctx, "Texture", &Resources::LoadTexture);
}
void ToJson(const std::shared_ptr<Texture2D>& t, serial::Json& j) {
  j = t && !t->assetPath.empty() ? serial::Json(t->assetPath) : serial::Json(nullptr);
}

bool FromJson(const serial::Json& j, std::shared_ptr<Sprite>& out, serial::ReadContext& ctx) {
  // Asks for the kind "Texture", since a sprite has no recipe of its own and is made from a
  // texture file.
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
  // Names must match exactly, so "cube" is refused. Text that matches nothing falls through to the
  // same error as a value of the wrong type.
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
  // A primitive is known by being the very mesh that Mesh::Primitive answers, not by its shape;
  // other meshes stay null.
  for (const auto& [name, type] : kPrimitives)
    if (m && m == Mesh::Primitive(type)) j = name;
}

}  // namespace platform
