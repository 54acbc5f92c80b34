#include "toolkit/MathUGUI.h"

namespace qv {

platform::Bounds MathUGUI::GetBounds(const platform::RectTransform& rect) {
  // The corners come back by value, so no scratch list is shared between calls.
  const auto corners = rect.GetWorldCorners();
  platform::Bounds box(corners[0], platform::Vector3::zero());
  box.Encapsulate(corners[2]);
  return box;
}

bool MathUGUI::IsFullyVisibleIN(const platform::RectTransform& rect,
                                const platform::RectTransform& viewport) {
  const platform::Bounds inner = GetBounds(rect);
  const platform::Bounds outer = GetBounds(viewport);
  return outer.Contains(inner.min()) && outer.Contains(inner.max());
}

bool MathUGUI::IsPartiallyVisibleIN(const platform::RectTransform& rect,
                                    const platform::RectTransform& viewport) {
  return GetBounds(viewport).Intersects(GetBounds(rect));
}

}  // namespace qv
