#pragma once
// Setters for single values of a UI rectangle, and the screen-to-canvas point
// conversion the on-screen stick uses.
#include "platform/math/Vector3.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace qv {

class RectTransformHelper {
 public:
  static void SetSizeDeltaX(platform::RectTransform& rect, float nValue);
  static void SetAnchorPosX(platform::RectTransform& rect, float nValue);
  static void SetAnchorPosY(platform::RectTransform& rect, float nValue);
};

class RectTransformExtensions {
 public:
  // Anchor x range and pivot x; the y values stay.
  static void SetAnchorX(platform::RectTransform& rect, float min, float max, float pivot);
  static void SetAnchorY(platform::RectTransform& rect, float min, float max, float pivot);
};

class CanvasExtensions {
 public:
  // The screen point as a world point on the canvas plane (x and y).
  static platform::Vector2 ConvertScreenPoint(const platform::Canvas& canvas,
                                              platform::Vector2 screenPoint);
};

}  // namespace qv
