#pragma once
// Triangle meshes and the built-in primitives every object is drawn with.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Object.h"
#include "platform/serial/JsonFwd.h"

namespace platform {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh : public Object {
 public:
  explicit Mesh(std::string name = "Mesh") : Object(std::move(name)) {}
  Mesh(const Mesh& other) = default;
  Mesh& operator=(const Mesh&) = delete;

  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  // Per-vertex colours; empty means white.
  const std::vector<Color32>& colors32() const { return colors32_; }
  const std::vector<int>& triangles() const { return triangles_; }

  void SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    Touch();
  }
  void SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    Touch();
  }
  void SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
  }
  void SetColors32(std::vector<Color32> c) {
    colors32_ = std::move(c);
    Touch();
  }
  // Indices outside the vertex list are dropped with their triangle when drawn.
  void SetTriangles(std::vector<int> t) {
    triangles_ = std::move(t);
    Touch();
  }
  void RecalculateNormals();
  Bounds bounds() const;

  // Changes whenever the data does, so the GPU copy is refreshed.
  uint64_t version() const { return version_; }

  // Shared, read-only primitives of the engine's sizes: unit cube, sphere of
  // diameter 1, cylinder and capsule 2 high, plane 10x10 facing up, quad 1x1 facing -z.
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);

 private:
  void Touch() { ++version_; }
  std::vector<Vector3> vertices_, normals_;
  std::vector<Vector2> uv_;
  std::vector<Color32> colors32_;
  std::vector<int> triangles_;
  uint64_t version_ = 1;
};

// In content a mesh is a primitive's name ("Cube", "Sphere", "Capsule",
// "Cylinder", "Plane", "Quad"); the primitives are shared.
bool FromJson(const serial::Json& j, std::shared_ptr<Mesh>& out, serial::ReadContext& ctx);
void ToJson(const std::shared_ptr<Mesh>& m, serial::Json& j);

}  // namespace platform
