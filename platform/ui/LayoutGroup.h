#pragma once
// Automatic layout: groups that place their children in a row, a column or a
// grid, per-element size hints, fitting a rectangle to its content, and the
// rebuild pass that the canvas runs every frame (and on demand).
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  template <class V>
  void Fields(V& v) {
    v("left", left);
    v("right", right);
    v("top", top);
    v("bottom", bottom);
  }
};

// Size hints for the parent's layout group; a negative value gives no hint.
class LayoutElement : public Component {
  PLATFORM_COMPONENT(LayoutElement)
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

  template <class V>
  void Fields(V& v) {
    v("ignoreLayout", ignoreLayout);
    v("minWidth", minWidth);
    v("minHeight", minHeight);
    v("preferredWidth", preferredWidth);
    v("preferredHeight", preferredHeight);
    v("flexibleWidth", flexibleWidth);
    v("flexibleHeight", flexibleHeight);
  }
};

class LayoutUtility {
 public:
  // axis 0: width, 1: height.
  static float GetMinSize(const RectTransform& rt, int axis);
  static float GetPreferredSize(const RectTransform& rt, int axis);
  static float GetFlexibleSize(const RectTransform& rt, int axis);
  static bool Ignored(const RectTransform& rt);
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Places the active children that take part in layout.
  void Arrange();
  // The same, with the group's own rectangle already known: the rebuild pass
  // hands it down instead of every child asking up the chain for it.
  virtual void ArrangeWithin(const RectTransform& self, const UIRect& own) = 0;
  virtual float MinSize(int axis) const = 0;
  virtual float PreferredSize(int axis) const = 0;
  virtual float FlexibleSize(int /*axis*/) const { return 0; }

  template <class V>
  void Fields(V& v) {
    v("padding", padding);
    v("childAlignment", childAlignment);
  }

 protected:
  std::vector<RectTransform*> Children() const;
  // The same into a buffer the group keeps, so a pass allocates nothing.
  const std::vector<RectTransform*>& ChildrenOf(const RectTransform& self) const;
  RectTransform* rectTransform() const;
  // Where a block of `size` starts along an axis inside the padded area of `own`.
  float AlignedStart(const UIRect& own, int axis, float size) const;
  // Sets a child's position and size along an axis, from the top or left edge
  // of `own`, the group's rectangle.
  static void SetChildAlongAxis(RectTransform& child, const UIRect& own, int axis, float pos,
                                float size);

 private:
  mutable std::vector<RectTransform*> kids_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = false;
  bool childControlHeight = false;

  void ArrangeWithin(const RectTransform& self, const UIRect& own) override;
  float MinSize(int axis) const override { return Total(axis, 0); }
  float PreferredSize(int axis) const override { return Total(axis, 1); }
  float FlexibleSize(int axis) const override { return Total(axis, 2); }

  template <class V>
  void Fields(V& v) {
    LayoutGroup::Fields(v);
    v("spacing", spacing);
    v("childForceExpandWidth", childForceExpandWidth);
    v("childForceExpandHeight", childForceExpandHeight);
    v("childControlWidth", childControlWidth);
    v("childControlHeight", childControlHeight);
  }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

 private:
  // kind 0 min, 1 preferred, 2 flexible.
  float Total(int axis, int kind) const;
  // Kept between passes so arranging allocates nothing.
  std::vector<float> sizes_, flexes_;
  // parent: the group's rectangle when known, else asked for when needed.
  void ChildSizes(const RectTransform& c, int axis, float& min, float& pref, float& flex,
                  const UIRect* parent = nullptr) const;
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  PLATFORM_COMPONENT(HorizontalLayoutGroup)
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  PLATFORM_COMPONENT(VerticalLayoutGroup)
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
  PLATFORM_COMPONENT(GridLayoutGroup)
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void ArrangeWithin(const RectTransform& self, const UIRect& own) override;
  float MinSize(int axis) const override { return PreferredSize(axis); }
  float PreferredSize(int axis) const override;
  // Columns and rows for n children at the current width.
  void GridShape(int n, int& columns, int& rows) const;
  // The same at the width of `own`, the grid's rectangle.
  void GridShapeWithin(const UIRect& own, int n, int& columns, int& rows) const;

  template <class V>
  void Fields(V& v) {
    LayoutGroup::Fields(v);
    v("cellSize", cellSize);
    v("spacing", spacing);
    v("constraint", constraint);
    v("constraintCount", constraintCount);
  }
};

class ContentSizeFitter : public Component {
  PLATFORM_COMPONENT(ContentSizeFitter)
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void Fit();

  template <class V>
  void Fields(V& v) {
    v("horizontalFit", horizontalFit);
    v("verticalFit", verticalFit);
  }
};

class LayoutRebuilder {
 public:
  // Fits, places and lays out the subtree at once.
  static void Rebuild(RectTransform& root);
  static void ForceRebuildLayoutImmediate(RectTransform& root) { Rebuild(root); }
  // Rebuilds only when something the pass reads may have changed since the
  // last pass from this root: a mark under it (a moved element, a size, an
  // anchor, a child, an object or component switched on or off) or a setting
  // the pass reads (a text, a layout element's hints, a group's spacing).
  // True when it rebuilt.
  static bool RebuildIfChanged(RectTransform& root);

  // Off, every lookup of the layout is made afresh and each group asks up the
  // chain for its own rectangle (for comparing both ways).
  static void SetKeepLookups(bool on);
  static bool keepsLookups();
};

}  // namespace platform
