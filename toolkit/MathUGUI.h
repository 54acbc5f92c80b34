#pragma once
// Visibility tests between UI rectangles in world space (scroll views ask
// whether an item shows inside the viewport).
#include "platform/math/Bounds.h"
#include "platform/ui/RectTransform.h"

namespace qv {

struct MathUGUI {
  // The box spanning the rectangle's bottom-left and top-right world corners.
  static platform::Bounds GetBounds(const platform::RectTransform& rect);
  // Both corners of rect's box inside the viewport's box (edges count as inside).
  static bool IsFullyVisibleIN(const platform::RectTransform& rect,
                               const platform::RectTransform& viewport);
  // The two boxes overlap; touching counts.
  static bool IsPartiallyVisibleIN(const platform::RectTransform& rect,
                                   const platform::RectTransform& viewport);
};

}  // namespace qv
