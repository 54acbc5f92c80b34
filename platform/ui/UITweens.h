#pragma once
// Tween shortcuts for UI elements. Each tween's target is the component it
// animates, so killing or completing by that component finds it.
#include <memory>

#include "platform/tween/Tweens.h"

namespace platform {

class RectTransform;
class CanvasGroup;
class Graphic;
class Image;

class UITweens {
 public:
  static std::shared_ptr<Tweener> AnchorPos(RectTransform& rt, Vector2 end, float duration);
  static std::shared_ptr<Tweener> AnchorPosX(RectTransform& rt, float end, float duration);
  static std::shared_ptr<Tweener> AnchorPosY(RectTransform& rt, float end, float duration);
  static std::shared_ptr<Tweener> SizeDelta(RectTransform& rt, Vector2 end, float duration);
  static std::shared_ptr<Tweener> Fade(CanvasGroup& group, float endAlpha, float duration);
  // Images and texts.
  static std::shared_ptr<Tweener> Fade(Graphic& graphic, float endAlpha, float duration);
  static std::shared_ptr<Tweener> ColorTo(Graphic& graphic, Color end, float duration);
  static std::shared_ptr<Tweener> FillAmount(Image& image, float end, float duration);
};

}  // namespace platform
