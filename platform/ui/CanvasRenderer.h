#pragma once
// Hands the canvases' draw lists to the renderer: canvases by sorting order,
// each element after its parents, alpha multiplied by the canvas groups above
// it and clipped to the RectMask2D rectangles above it. Particle systems under
// a canvas are drawn in the same walk, where they stand in the hierarchy.
//
// Overlay canvases go to the overlay pass in screen pixels. Camera and world
// canvases go to the cameras as world batches: their quads are made in the root
// canvas's own plane and drawn through the root's matrix. Headless runs never
// ask, so nothing is built there.
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Camera;
class Canvas;

class CanvasRenderer {
 public:
  // Registers with the overlay once; the canvases call it when they wake.
  static void Install();
  // The quads of every enabled overlay canvas of the current engine, in drawing order.
  static void Populate(std::vector<UIQuad>& out);
  // The batches of the camera and world canvases `camera` shows.
  static void PopulateWorld(const Camera& camera, std::vector<WorldQuadBatch>& out);
  // One root canvas's quads in its quad space (see ToQuadSpace).
  static void PopulateCanvas(const Canvas& root, std::vector<UIQuad>& out);
  // Cuts a quad to an axis-aligned rectangle (quad space); false when
  // nothing is left. Rotated quads are kept whole.
  static bool Clip(UIQuad& q, Vector2 min, Vector2 max);

  // A world point of the canvas being drawn, as its quads store it: screen
  // pixels for an overlay canvas, the root's own plane otherwise.
  static Vector2 ToQuadSpace(Vector3 world);
  // World lengths to quad-space lengths for the canvas being drawn.
  static float QuadScale();
};

}  // namespace platform
