#pragma once
// Screen-space quads drawn over every camera's picture: the UI canvases hand
// their draw lists to the renderer through here. Positions are screen pixels
// with the origin bottom-left; later quads draw over earlier ones.
#include <functional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {

class Texture2D;

struct OverlayQuad {
  Vector2 pos[4];  // bottom-left, top-left, top-right, bottom-right
  Vector2 uv[4];
  Color color = Color::white();
  const Texture2D* texture = nullptr;  // none: plain colour
};

class Overlay {
 public:
  using Source = std::function<void(std::vector<OverlayQuad>&)>;
  // Sources are asked in order (then in the order they were added) each drawn
  // frame; answers an id for RemoveSource.
  static int AddSource(Source source, int order = 0);
  static void RemoveSource(int id);
  static void Collect(std::vector<OverlayQuad>& out);
};

}  // namespace platform
