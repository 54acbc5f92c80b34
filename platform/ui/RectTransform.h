#pragma once
// The rectangle of a UI element. The scene's Transform is shared with 3D
// objects, so the rect data lives here and drives the object's Transform: the
// local position is the pivot's place relative to the parent's pivot, found
// from the anchors (fractions of the parent's rectangle) and the anchored
// position. Moving the Transform directly (a move tween) is read back as a new
// anchored position.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/serial/Json.h"

namespace platform {

class ContentSizeFitter;
class Image;
class LayoutElement;
class LayoutGroup;
class RectTransform;
class Text;

// What the layout looks up on an object: its parent's rectangle, its own
// layout components and its children's rectangles in order (disabled ones
// too; their flags are read live). Kept until the scenes' structure changes.
struct LayoutLinks {
  uint64_t version = 0;
  RectTransform* parent = nullptr;
  ContentSizeFitter* fitter = nullptr;
  LayoutGroup* group = nullptr;
  LayoutElement* element = nullptr;
  Text* text = nullptr;
  Image* image = nullptr;
  std::vector<RectTransform*> children;
};

// The rebuild pass's list of a subtree, kept on the rectangle it starts from.
// A copied rectangle starts without one.
struct LayoutTree;
struct LayoutTreeSlot {
  std::unique_ptr<LayoutTree> tree;
  LayoutTreeSlot();
  LayoutTreeSlot(const LayoutTreeSlot&);
  LayoutTreeSlot& operator=(const LayoutTreeSlot&);
  ~LayoutTreeSlot();
};

struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

class RectTransform : public Component {
  PLATFORM_COMPONENT(RectTransform)
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  Vector3 anchoredPosition3D() const;
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  // Moves the pivot without moving the rectangle's anchored reference.
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPosition3D(Vector3 v);

  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // The rectangle in its own local space (origin at the pivot).
  UIRect rect() const;
  // Size along one axis from a parent edge (the layout groups use it).
  enum class Edge { Left, Right, Top, Bottom };
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // The same with the parent's rectangle already known (a layout group's pass).
  void SetInsetAndSizeWithin(const UIRect& parent, Edge edge, float inset, float size);
  enum class Axis { Horizontal, Vertical };
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // Whether a world point (z ignored) falls inside the rectangle.
  bool ContainsWorldPoint(Vector2 world) const;
  // World point to this rectangle's local plane (origin at the pivot).
  Vector2 WorldToLocal(Vector2 world) const;
  // The same for a point in 3D (a canvas in the world): its local x and y.
  Vector2 WorldToLocal3D(Vector3 world) const;
  bool ContainsWorldPoint3D(Vector3 world) const;

  // The parent's rectangle, or a zero one at the root.
  UIRect parentRect() const;
  RectTransform* parentRectTransform() const;

  // Rewrites the Transform from the rect data (after the parent changed size).
  void Apply();
  // The same two with the parent's rectangle already known: a layout pass
  // hands each level's rectangle down instead of asking up the chain again.
  void ApplyWithin(const UIRect& parent);
  UIRect RectWithin(const UIRect& parent) const;
  // After content set the fields: an authored anchored position places the
  // Transform (it is the truth, not the Transform's place at that moment).
  void OnFieldsRead(const serial::Json& fields);
  // Fixes the rectangle's own size regardless of the parent (the canvas root).
  void SetRootSize(Vector2 size);
  bool isRoot() const { return isRoot_; }
  // The layout's lookups on this object, looked up again when stale.
  const LayoutLinks& layoutLinks() const;
  // The rebuild pass's list of the subtree from here.
  LayoutTreeSlot& layoutTree() { return tree_; }

  template <class V>
  void Fields(V& v) {
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("sizeDelta", sizeDelta_);
    v("anchoredPosition", anchoredPosition_);
  }

 private:
  // Marks the element's transform when a setter changed its rectangle.
  class ChangeMark;
  friend class ChangeMark;
  Vector2 AnchorReference(const UIRect& parent) const;
  void SyncFromTransform() const;
  // parent: the parent's rectangle when known, else asked for when needed.
  void SyncFromTransform(const UIRect* parent) const;
  void Place();
  void PlaceWithin(const UIRect& parent);
  void SetInsetAndSize(Edge edge, float inset, float size, const UIRect* parent);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchoredPosition_;
  mutable Vector3 written_;
  mutable bool hasWritten_ = false;
  bool isRoot_ = false;
  Vector2 rootSize_;
  mutable LayoutLinks links_;
  LayoutTreeSlot tree_;
};

// The object's RectTransform, added when missing.
RectTransform* GetRect(GameObject* go);

}  // namespace platform
