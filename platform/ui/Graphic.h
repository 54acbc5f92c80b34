#pragma once
// Something drawn on a canvas: a colour, a raycast-target flag, and the quads
// it contributes to the canvas's draw list.
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Overlay.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Texture2D;

// One textured quad in world space (screen pixels): corners bottom-left,
// top-left, top-right, bottom-right. No texture means plain colour. It is the
// renderer's overlay quad, so draw lists go to it as they are.
using UIQuad = OverlayQuad;

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // Multiplies the colour when drawn; buttons tint through it, so the authored
  // colour is never overwritten.
  Color tintColor = Color::white();

  RectTransform* rectTransform() const;
  // Whether a point of the rectangle's local plane (origin at the pivot) hits
  // this graphic; inside the rectangle is already checked.
  virtual bool HitTest(Vector2 /*local*/) const { return true; }
  // Adds this graphic's quads, with alpha multiplied by the canvas groups.
  virtual void Populate(std::vector<UIQuad>& out, float alpha) const;

  void CrossFadeColor(Color target) { tintColor = target; }
  Color drawnColor(float alpha) const {
    Color c = color * tintColor;
    c.a *= alpha;
    return c;
  }

  template <class V>
  void Fields(V& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
  }

 protected:
  // The rectangle's corners, as drawn.
  void AddRect(std::vector<UIQuad>& out, const UIRect& r, Color c, const Texture2D* tex,
               Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1}) const;
};

class Sprite;

class Image : public Graphic {
  PLATFORM_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal and vertical: 0 left or bottom, 1 right or top. Radial: the
  // edge the fill starts from, 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // 0 turns the alpha hit test off; above it, only pixels at least this opaque hit.
  float alphaHitTestMinimumThreshold = 0;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);

  bool HitTest(Vector2 local) const override;
  void Populate(std::vector<UIQuad>& out, float alpha) const override;

  // "SetFillAmount" (a number) by name, so content can wire a bar to an event.
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "SetFillAmount"; }

  template <class V>
  void Fields(V& v) {
    Graphic::Fields(v);
    v("sprite", sprite);
    v("fillAmount", fillAmount_);
    v("type", type);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    v("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold);
  }

 private:
  void PopulateRadial(std::vector<UIQuad>& out, const UIRect& r, Color c,
                      const Texture2D* tex) const;
  float fillAmount_ = 1;
};

}  // namespace platform
