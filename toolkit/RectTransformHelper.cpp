#include "toolkit/RectTransformHelper.h"

#include "platform/scene/GameObject.h"

namespace qv {

void RectTransformHelper::SetSizeDeltaX(platform::RectTransform& rect, float nValue) {
  rect.SetSizeDelta({nValue, rect.sizeDelta().y});
}

void RectTransformHelper::SetAnchorPosX(platform::RectTransform& rect, float nValue) {
  rect.SetAnchoredPosition({nValue, rect.anchoredPosition().y});
}

void RectTransformHelper::SetAnchorPosY(platform::RectTransform& rect, float nValue) {
  rect.SetAnchoredPosition({rect.anchoredPosition().x, nValue});
}

void RectTransformExtensions::SetAnchorX(platform::RectTransform& rect, float min, float max,
                                         float pivot) {
  rect.SetAnchors({min, rect.anchorMin().y}, {max, rect.anchorMax().y});
  rect.SetPivot({pivot, rect.pivot().y});
}

void RectTransformExtensions::SetAnchorY(platform::RectTransform& rect, float min, float max,
                                         float pivot) {
  rect.SetAnchors({rect.anchorMin().x, min}, {rect.anchorMax().x, max});
  rect.SetPivot({rect.pivot().x, pivot});
}

platform::Vector2 CanvasExtensions::ConvertScreenPoint(const platform::Canvas& canvas,
                                                       platform::Vector2 screenPoint) {
  platform::RectTransform* rt = canvas.rectTransform();
  platform::Vector2 local;
  platform::Canvas::ScreenPointToLocalPointInRectangle(*rt, screenPoint, local);
  platform::Vector3 world = canvas.transform()->TransformPoint({local.x, local.y, 0});
  return {world.x, world.y};
}

}  // namespace qv
