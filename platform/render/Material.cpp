#include "platform/render/Material.h"
#include "platform/serial/Json.h"

#include <unordered_map>
#include <vector>

namespace platform {
namespace {

struct PropertyIds {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

PropertyIds& Ids() {
  static PropertyIds p;
  return p;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
  PropertyIds& p = Ids();
  auto it = p.ids.find(std::string(name));
  if (it != p.ids.end()) return it->second;
  int id = static_cast<int>(p.names.size());
  p.names.emplace_back(name);
  p.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string unknown;
  PropertyIds& p = Ids();
  return id >= 0 && id < static_cast<int>(p.names.size()) ? p.names[static_cast<size_t>(id)]
                                                          : unknown;
}

std::map<std::string, std::string> MaterialProperties::Describe() const {
  std::map<std::string, std::string> out;
  for (auto& [id, c] : colors_) out[Shader::PropertyName(id)] = "color " + c.ToString();
  for (auto& [id, v] : floats_) out[Shader::PropertyName(id)] = "float " + std::to_string(v);
  for (auto& [id, v] : vectors_) out[Shader::PropertyName(id)] = "vector";
  for (auto& [id, t] : textures_)
    out[Shader::PropertyName(id)] = "texture " + (t ? t->name() : std::string("null"));
  return out;
}

int Material::kColorId() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

int Material::kMainTexId() {
  static const int id = Shader::PropertyToID("_MainTex");
  return id;
}

Material::Material(std::string shader, std::string name)
    : Object(std::move(name)), shader_(std::move(shader)) {}

Color Material::GetColor(int id) const {
  const Color* c = props_.FindColor(id);
  return c ? *c : Color::white();
}

float Material::GetFloat(int id) const {
  const float* f = props_.FindFloat(id);
  return f ? *f : 0.0f;
}

Vector4 Material::GetVector(int id) const {
  const Vector4* v = props_.FindVector(id);
  return v ? *v : Vector4{};
}

std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
  const auto* t = props_.FindTexture(id);
  return t ? *t : nullptr;
}

Vector2 Material::GetTextureOffset(int id) const {
  const Vector4* st = props_.FindTextureST(id);
  return st ? Vector2(st->x, st->y) : Vector2{};
}

void Material::SetTextureOffset(int id, Vector2 o) {
  Vector2 s = GetTextureScale(id);
  props_.SetTextureST(id, Vector4{o.x, o.y, s.x, s.y});
}

Vector2 Material::GetTextureScale(int id) const {
  const Vector4* st = props_.FindTextureST(id);
  return st ? Vector2(st->z, st->w) : Vector2::one();
}

void Material::SetTextureScale(int id, Vector2 s) {
  Vector2 o = GetTextureOffset(id);
  props_.SetTextureST(id, Vector4{o.x, o.y, s.x, s.y});
}

bool Material::HasProperty(int id) const {
  if (props_.Has(id)) return true;
  // The built-in shaders always carry a main colour and texture.
  return id == kColorId() || id == kMainTexId();
}

std::shared_ptr<Material> Material::CreateDefault() {
  return std::make_shared<Material>(Shader::kToon, "Default-Material");
}

Color MaterialPropertyBlock::GetColor(std::string_view name) const {
  const Color* c = props_.FindColor(Shader::PropertyToID(name));
  return c ? *c : Color::clear();
}

float MaterialPropertyBlock::GetFloat(std::string_view name) const {
  const float* f = props_.FindFloat(Shader::PropertyToID(name));
  return f ? *f : 0.0f;
}

std::shared_ptr<Texture2D> MaterialPropertyBlock::GetTexture(std::string_view name) const {
  const auto* t = props_.FindTexture(Shader::PropertyToID(name));
  return t ? *t : nullptr;
}

}  // namespace platform
