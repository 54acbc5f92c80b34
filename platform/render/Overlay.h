#pragma once
// Screen-space quads drawn over every camera's picture: the UI canvases hand
// their draw lists to the renderer through here. Positions are screen pixels
// with the origin bottom-left; later quads draw over earlier ones.
//
// Canvases that live in the 3D world (through a camera, or placed in the world)
// hand their quads as world batches instead: each camera asks for the batches
// it sees and draws them depth-tested, with its transparent renderers.
#include <functional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class Camera;
class Texture2D;

struct OverlayQuad {
  Vector2 pos[4];  // bottom-left, top-left, top-right, bottom-right
  Vector2 uv[4];
  Color color = Color::white();
  const Texture2D* texture = nullptr;  // none: plain colour
};

// Quads in the batch's own plane (z 0), drawn through `model`; within one batch
// later quads draw over earlier ones.
struct WorldQuadBatch {
  Matrix4x4 model;
  std::vector<OverlayQuad> quads;
  int sortingOrder = 0;
};

class Overlay {
 public:
  using Source = std::function<void(std::vector<OverlayQuad>&)>;
  // Sources are asked in order (then in the order they were added) each drawn
  // frame; answers an id for RemoveSource.
  static int AddSource(Source source, int order = 0);
  static void RemoveSource(int id);
  static void Collect(std::vector<OverlayQuad>& out);

  using WorldSource = std::function<void(const Camera&, std::vector<WorldQuadBatch>&)>;
  static int AddWorldSource(WorldSource source);
  static void RemoveWorldSource(int id);
  static void CollectWorld(const Camera& camera, std::vector<WorldQuadBatch>& out);
};

}  // namespace platform
