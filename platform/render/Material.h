#pragma once
// Shader materials and per-renderer property overrides. Properties are addressed
// by name or by the integer id Shader::PropertyToID gives for that name.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Object.h"
#include "platform/serial/JsonFwd.h"

namespace platform {

class Shader {
 public:
  // The same name always answers the same id, for the life of the process.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  // Shaders the renderer knows.
  static constexpr const char* kToon = "Toon";    // lit, ramp-shaded
  static constexpr const char* kUnlit = "Unlit";  // flat colour (sprites, lines, UI)
};

// A set of named values: what a material holds and what a property block overrides.
class MaterialProperties {
 public:
  void SetColor(int id, Color c) { colors_[id] = c; }
  void SetFloat(int id, float v) { floats_[id] = v; }
  void SetVector(int id, Vector4 v) { vectors_[id] = v; }
  void SetTexture(int id, std::shared_ptr<Texture2D> t) { textures_[id] = std::move(t); }
  // Texture offset (x, y) and scale (z, w).
  void SetTextureST(int id, Vector4 st) { textureST_[id] = st; }

  const Color* FindColor(int id) const { return Find(colors_, id); }
  const float* FindFloat(int id) const { return Find(floats_, id); }
  const Vector4* FindVector(int id) const { return Find(vectors_, id); }
  const std::shared_ptr<Texture2D>* FindTexture(int id) const { return Find(textures_, id); }
  const Vector4* FindTextureST(int id) const { return Find(textureST_, id); }

  bool Has(int id) const {
    return colors_.count(id) || floats_.count(id) || vectors_.count(id) || textures_.count(id);
  }
  bool empty() const {
    return colors_.empty() && floats_.empty() && vectors_.empty() && textures_.empty() &&
           textureST_.empty();
  }
  void Clear() { *this = MaterialProperties{}; }
  // Every property name set, sorted by name (for tests and debugging).
  std::map<std::string, std::string> Describe() const;

 private:
  template <class M>
  static const typename M::mapped_type* Find(const M& m, int id) {
    auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
  }
  std::map<int, Color> colors_;
  std::map<int, float> floats_;
  std::map<int, Vector4> vectors_;
  std::map<int, std::shared_ptr<Texture2D>> textures_;
  std::map<int, Vector4> textureST_;
};

class Material : public Object {
 public:
  explicit Material(std::string shader = Shader::kToon, std::string name = "New Material");
  // A copy is a new material with the same shader and values.
  Material(const Material& other) = default;
  Material& operator=(const Material&) = delete;

  const std::string& shader() const { return shader_; }
  void SetShader(std::string s) { shader_ = std::move(s); }

  // Main colour "_Color" (white when unset).
  Color color() const { return GetColor(kColorId()); }
  void SetColor(Color c) { SetColor(kColorId(), c); }
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  Color GetColor(int id) const;
  void SetColor(std::string_view name, Color c) { SetColor(Shader::PropertyToID(name), c); }
  void SetColor(int id, Color c) { props_.SetColor(id, c); }

  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  float GetFloat(int id) const;
  void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
  void SetFloat(int id, float v) { props_.SetFloat(id, v); }

  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  Vector4 GetVector(int id) const;
  void SetVector(std::string_view name, Vector4 v) { SetVector(Shader::PropertyToID(name), v); }
  void SetVector(int id, Vector4 v) { props_.SetVector(id, v); }

  // Main texture "_MainTex".
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(kMainTexId()); }
  void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture(kMainTexId(), std::move(t)); }
  std::shared_ptr<Texture2D> GetTexture(std::string_view name) const {
    return GetTexture(Shader::PropertyToID(name));
  }
  std::shared_ptr<Texture2D> GetTexture(int id) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
    SetTexture(Shader::PropertyToID(name), std::move(t));
  }
  void SetTexture(int id, std::shared_ptr<Texture2D> t) { props_.SetTexture(id, std::move(t)); }

  Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTexId()); }
  void SetMainTextureOffset(Vector2 o) { SetTextureOffset(kMainTexId(), o); }
  Vector2 GetTextureOffset(std::string_view name) const {
    return GetTextureOffset(Shader::PropertyToID(name));
  }
  Vector2 GetTextureOffset(int id) const;
  void SetTextureOffset(std::string_view name, Vector2 o) {
    SetTextureOffset(Shader::PropertyToID(name), o);
  }
  void SetTextureOffset(int id, Vector2 o);
  Vector2 GetTextureScale(int id) const;
  void SetTextureScale(int id, Vector2 s);

  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
  bool HasProperty(int id) const;

  const MaterialProperties& properties() const { return props_; }

  // Lower queues draw first; transparent queues (>= 3000) draw back to front with blending.
  int renderQueue = 2000;
  static constexpr int kTransparentQueue = 3000;
  // The asset it was loaded from; empty for one made in code (and for a
  // renderer's own copy).
  std::string assetPath;

  // A fresh copy of the default lit white material.
  static std::shared_ptr<Material> CreateDefault();
  static int kColorId();
  static int kMainTexId();

 private:
  std::string shader_;
  MaterialProperties props_;
};

// Per-renderer overrides that leave the shared material untouched.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view name, Color c) { props_.SetColor(Shader::PropertyToID(name), c); }
  void SetColor(int id, Color c) { props_.SetColor(id, c); }
  void SetFloat(std::string_view name, float v) { props_.SetFloat(Shader::PropertyToID(name), v); }
  void SetFloat(int id, float v) { props_.SetFloat(id, v); }
  void SetVector(std::string_view name, Vector4 v) {
    props_.SetVector(Shader::PropertyToID(name), v);
  }
  void SetVector(int id, Vector4 v) { props_.SetVector(id, v); }
  // A null texture is kept as an override: the shader then samples plain white.
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
    props_.SetTexture(Shader::PropertyToID(name), std::move(t));
  }
  void SetTexture(int id, std::shared_ptr<Texture2D> t) { props_.SetTexture(id, std::move(t)); }

  Color GetColor(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const { return props_.Has(Shader::PropertyToID(name)); }

  bool isEmpty() const { return props_.empty(); }
  void Clear() { props_.Clear(); }
  const MaterialProperties& properties() const { return props_; }

 private:
  MaterialProperties props_;
};

// In content a material is the path of a material asset under the resources
// ("Materials/Floor"); every field naming it shares the one loaded material.
bool FromJson(const serial::Json& j, std::shared_ptr<Material>& out, serial::ReadContext& ctx);
void ToJson(const std::shared_ptr<Material>& m, serial::Json& j);

}  // namespace platform
