#pragma once
// Components that put something on screen: meshes, sprites, lines and trails.
// Each shares materials with other renderers until it asks for its own copies.
#include <memory>
#include <optional>
#include <vector>

#include "platform/anim/Gradient.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"
#include "platform/scene/Ref.h"

namespace platform {

class Scene;
class GameObject;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Component {
 public:
  // A copy shares the materials; its own copies are made anew when it asks.
  Renderer();

  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);
  // This renderer's own copy of its first material, made on first use (named
  // "<name> (Instance)"); later calls answer the same copy.
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  // Own copies of every material, made on first use.
  const std::vector<std::shared_ptr<Material>>& materials();
  void SetMaterials(std::vector<std::shared_ptr<Material>> list) {
    SetSharedMaterials(std::move(list));
  }

  // Overrides applied on top of every material of this renderer.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  void ClearPropertyBlock() { block_.Clear(); }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }

  // Accepted for content; the renderer draws no shadows.
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  // Within one render queue, lower orders draw first.
  int sortingOrder = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

  // Every renderer's authored fields; each kind adds its own after these.
  template <class V>
  void Fields(V& v) {
    v("materials", materials_);
    v("shadowCastingMode", shadowCastingMode);
    v("receiveShadows", receiveShadows);
    v("sortingOrder", sortingOrder);
  }

  // Enabled renderers on active objects of the current engine's scenes.
  static std::vector<Renderer*> AllActive();

 private:
  // Which materials are this renderer's own copies (run-time: a copy of the
  // renderer shares them again until it asks).
  std::vector<bool>& Instanced();

  std::vector<std::shared_ptr<Material>> materials_;
  Fresh<std::vector<bool>> instanced_;
  MaterialPropertyBlock block_;
};

class MeshFilter : public Component {
  PLATFORM_COMPONENT(MeshFilter)
 public:
  // A copy draws the same mesh and makes its own copy anew when it asks.
  std::shared_ptr<Mesh> sharedMesh;
  template <class V>
  void Fields(V& v) {
    v("mesh", sharedMesh);
  }
  // The object's own copy of its mesh, made on first use.
  std::shared_ptr<Mesh> mesh();
  void SetMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = std::move(m);
    *ownCopy_ = false;
  }

 private:
  Fresh<bool> ownCopy_;
};

class MeshRenderer : public Renderer {
  PLATFORM_COMPONENT(MeshRenderer)
 public:
  template <class V>
  void Fields(V& v) {
    Renderer::Fields(v);
  }
};

// A picture: a rectangle of a texture with its size in world units.
class Sprite : public Object {
 public:
  Sprite(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100.0f,
         std::string name = "Sprite");
  std::shared_ptr<Texture2D> texture() const { return texture_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  Vector2 size() const;  // world units

 private:
  std::shared_ptr<Texture2D> texture_;
  float pixelsPerUnit_;

 public:
  // The recipe it was made from; empty for one made in code.
  std::string assetPath;
};

// In content a sprite is the path of a texture recipe under the resources
// (its pixelsPerUnit gives the size); one sprite per recipe is shared.
bool FromJson(const serial::Json& j, std::shared_ptr<Sprite>& out, serial::ReadContext& ctx);
void ToJson(const std::shared_ptr<Sprite>& s, serial::Json& j);

class SpriteRenderer : public Renderer {
  PLATFORM_COMPONENT(SpriteRenderer)
 public:
  SpriteRenderer();
  std::shared_ptr<Sprite> sprite;  // none: a 1x1 unit square
  Color color = Color::white();
  bool flipX = false, flipY = false;

  template <class V>
  void Fields(V& v) {
    Renderer::Fields(v);
    v("sprite", sprite);
    v("color", color);
    v("flipX", flipX);
    v("flipY", flipY);
  }
};

// A polyline drawn as a flat ribbon that faces the camera.
class LineRenderer : public Renderer {
  PLATFORM_COMPONENT(LineRenderer)
 public:
  LineRenderer();
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Growing adds points at the origin; shrinking drops the last ones.
  void SetPositionCount(int count);
  void SetPosition(int index, Vector3 p);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
  const std::vector<Vector3>& positions() const { return positions_; }
  // Points in world space, whatever useWorldSpace says.
  std::vector<Vector3> WorldPositions() const;
  // Colour at a share of the line's length (0 start, 1 end).
  Color ColorAt(float t) const;

  float widthMultiplier = 1;
  float startWidth = 1, endWidth = 1;
  Color startColor = Color::white(), endColor = Color::white();
  // When set, colours along the line come from it instead of start and end.
  std::optional<Gradient> colorGradient;
  bool useWorldSpace = true;
  bool loop = false;

  template <class V>
  void Fields(V& v) {
    Renderer::Fields(v);
    v("positions", positions_);
    v("widthMultiplier", widthMultiplier);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("startColor", startColor);
    v("endColor", endColor);
    v("colorGradient", colorGradient);
    v("useWorldSpace", useWorldSpace);
    v("loop", loop);
  }

 private:
  std::vector<Vector3> positions_;
};

// A ribbon left behind by a moving object; points fade out after `time` seconds.
class TrailRenderer : public Renderer {
  PLATFORM_COMPONENT(TrailRenderer)
 public:
  TrailRenderer();
  float time = 5;
  float minVertexDistance = 0.1f;
  float widthMultiplier = 1;
  float startWidth = 1, endWidth = 0;
  Color startColor = Color::white(), endColor = Color(1, 1, 1, 0);
  // When set, colours from the object (0) to the oldest point (1) come from it.
  std::optional<Gradient> colorGradient;
  bool emitting = true;

  void Clear() { points_->clear(); }
  int positionCount() const { return static_cast<int>(points_->size()); }
  Vector3 GetPosition(int index) const;
  // Age of a point in seconds (0 for the newest).
  float GetAge(int index) const;
  // Colour at a share of the trail's life (0 at the object, 1 when a point expires).
  Color ColorAt(float t) const;

  void LateUpdate() override;

  template <class V>
  void Fields(V& v) {
    Renderer::Fields(v);
    v("time", time);
    v("minVertexDistance", minVertexDistance);
    v("widthMultiplier", widthMultiplier);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("startColor", startColor);
    v("endColor", endColor);
    v("colorGradient", colorGradient);
    v("emitting", emitting);
  }

 private:
  struct Point {
    Vector3 position;
    float born;
  };
  Fresh<std::vector<Point>> points_;  // oldest first; a copy starts its own trail
};

// Makes an object with a primitive mesh and a default lit material.
GameObject* CreatePrimitive(Scene& scene, PrimitiveType type, std::string name = {});

}  // namespace platform
