#pragma once
// Hands the canvases' draw lists to the renderer's overlay pass: canvases by
// sorting order, each element after its parents, alpha multiplied by the canvas
// groups above it and clipped to the RectMask2D rectangles above it. Headless
// runs never ask, so nothing is built there.
#include <vector>

#include "platform/ui/Graphic.h"

namespace platform {

class CanvasRenderer {
 public:
  // Registers with the overlay once; the canvases call it when they wake.
  static void Install();
  // The quads of every enabled canvas of the current engine, in drawing order.
  static void Populate(std::vector<UIQuad>& out);
  // Cuts a quad to an axis-aligned rectangle (screen pixels); false when
  // nothing is left. Rotated quads are kept whole.
  static bool Clip(UIQuad& q, Vector2 min, Vector2 max);
};

}  // namespace platform
