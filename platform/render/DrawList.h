#pragma once
// What one camera's pass draws, built from the scene without touching the GPU,
// so the renderer in the window back-end and headless callers share it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;
class Texture2D;

struct Vertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

Vertex MakeVertex(Vector3 p, Vector3 n, Vector2 uv, Color c);

// One thing to draw: a mesh (or the streamed vertices) with resolved properties.
struct DrawItem {
  const Mesh* mesh = nullptr;  // null: `stream` vertices as triangles
  std::vector<Vertex> stream;
  Matrix4x4 model;
  const Material* material = nullptr;
  const MaterialPropertyBlock* block = nullptr;
  Color tint = Color::white();
  std::shared_ptr<Texture2D> textureOverride;
  const Texture2D* texture = nullptr;  // streamed items: drawn with this texture
  int queue = 2000;
  int sortingOrder = 0;
  float depth = 0;
};

// Meshes, lines, trails, sprites, world particles and world canvases seen by
// the camera, in drawing order.
void CollectDrawItems(const Camera& camera, std::vector<DrawItem>& items);

}  // namespace platform
