#include "platform/ui/UITweens.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {
// A tween of one value of a component, reached through a handle so a
// destroyed component is never touched.
template <class C, class T, class Get, class Set>
std::shared_ptr<Tweener> Of(C& c, T end, float duration, Get get, Set set) {
  Ref<C> ref(&c);
  auto tw = Tweens::To([ref, get]() -> T { return ref ? get(*ref) : T{}; },
                       [ref, set](T v) {
                         if (C* p = ref.get()) set(*p, v);
                       },
                       end, duration);
  tw->SetTarget(&c);
  return tw;
}
}  // namespace

std::shared_ptr<Tweener> UITweens::AnchorPos(RectTransform& rt, Vector2 end, float d) {
  return Of(
      rt, end, d, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); });
}
std::shared_ptr<Tweener> UITweens::AnchorPosX(RectTransform& rt, float end, float d) {
  return Of(
      rt, end, d, [](RectTransform& r) { return r.anchoredPosition().x; },
      [](RectTransform& r, float v) {
        r.SetAnchoredPosition({v, r.anchoredPosition().y});
      });
}
std::shared_ptr<Tweener> UITweens::AnchorPosY(RectTransform& rt, float end, float d) {
  return Of(
      rt, end, d, [](RectTransform& r) { return r.anchoredPosition().y; },
      [](RectTransform& r, float v) {
        r.SetAnchoredPosition({r.anchoredPosition().x, v});
      });
}
std::shared_ptr<Tweener> UITweens::SizeDelta(RectTransform& rt, Vector2 end, float d) {
  return Of(
      rt, end, d, [](RectTransform& r) { return r.sizeDelta(); },
      [](RectTransform& r, Vector2 v) { r.SetSizeDelta(v); });
}
std::shared_ptr<Tweener> UITweens::Fade(CanvasGroup& g, float end, float d) {
  return Of(
      g, end, d, [](CanvasGroup& c) { return c.alpha; },
      [](CanvasGroup& c, float v) { c.alpha = v; });
}
std::shared_ptr<Tweener> UITweens::Fade(Graphic& g, float end, float d) {
  return Of(
      g, end, d, [](Graphic& c) { return c.color.a; }, [](Graphic& c, float v) { c.color.a = v; });
}
std::shared_ptr<Tweener> UITweens::ColorTo(Graphic& g, Color end, float d) {
  return Of(
      g, end, d, [](Graphic& c) { return c.color; }, [](Graphic& c, Color v) { c.color = v; });
}
std::shared_ptr<Tweener> UITweens::FillAmount(Image& img, float end, float d) {
  return Of(
      img, end, d, [](Image& c) { return c.fillAmount(); },
      [](Image& c, float v) { c.SetFillAmount(v); });
}

}  // namespace platform
