/*
 * Works out a UI element's rectangle from its anchors, pivot and size, and keeps its anchored
 * position in step with the Transform's local position. Setters first take in a direct move of the
 * Transform, then change fields, then write the new place back. The last position exchanged stays
 * in written_, which tells an outside move from the rect's own writes. Variants that are given the
 * parent's rectangle avoid asking up the chain for it. A root has its own size and is not placed.
 */
#include "platform/ui/RectTransform.h"

#include <cstring>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform {

// Compares the layout fields at the end of a setter with a copy taken at its start, and marks the
// UI changed only if they differ. Setters declare it first, so it is destroyed after Apply and
// also sees a move taken in by SyncFromTransform.
class RectTransform::ChangeMark {
 public:
  explicit ChangeMark(RectTransform& rt)
      : rt_(rt), min_(rt.anchorMin_), max_(rt.anchorMax_), pivot_(rt.pivot_),
        size_(rt.sizeDelta_), at_(rt.anchoredPosition_) {}
  ChangeMark(const ChangeMark&) = delete;
  ChangeMark& operator=(const ChangeMark&) = delete;
  ~ChangeMark() {
    if (!rt_.transform()) return;
    if (Same(min_, rt_.anchorMin_) && Same(max_, rt_.anchorMax_) && Same(pivot_, rt_.pivot_) &&
        Same(size_, rt_.sizeDelta_) && Same(at_, rt_.anchoredPosition_))
      return;
    rt_.transform()->MarkUiChanged();
  }

 private:
  // Bit for bit, as the transform compares: the same numbers lay out the same.
  static bool Same(Vector2 a, Vector2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  RectTransform& rt_;
  Vector2 min_, max_, pivot_, size_, at_;
};

RectTransform* GetRect(GameObject* go) {
  if (!go) return nullptr;
  if (auto* r = go->GetComponent<RectTransform>()) return r;
  return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRectTransform() const {
  return gameObject() ? layoutLinks().parent : nullptr;
}

UIRect RectTransform::parentRect() const {
  RectTransform* p = parentRectTransform();
  return p ? p->rect() : UIRect{};
}

// Without a known parent rectangle this recurses upward until it meets a root or an element with
// no parent.
UIRect RectTransform::rect() const { return RectWithin(isRoot_ ? UIRect{} : parentRect()); }

// The result is in the element's own space, with the pivot at the origin. With anchors 0 to 1, a
// parent width of 200 and a size delta of -20, the width is 180; a pivot of 0.5 then puts x at
// -90.
UIRect RectTransform::RectWithin(const UIRect& pr) const {
  Vector2 size = isRoot_ ? rootSize_
                         : Vector2{(anchorMax_.x - anchorMin_.x) * pr.width + sizeDelta_.x,
                                   (anchorMax_.y - anchorMin_.y) * pr.height + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const UIRect& pr) const {
  // The point the anchored position is measured from: the anchor box at the pivot.
  Vector2 amin{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
  Vector2 amax{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
  // With a parent from x -100, width 200, anchors 0.5 to 1 and pivot 0.5, the box runs from 0 to
  // 100 and the reference is 50.
  return {amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
}

void RectTransform::SyncFromTransform() const { SyncFromTransform(nullptr); }

// A null parent means its rectangle is looked up, but only once a move has been found, so the
// usual early return costs no walk up the chain.
void RectTransform::SyncFromTransform(const UIRect* parent) const {
  if (isRoot_ || !transform()) return;
  Vector3 lp = transform()->localPosition();
  // Depth is not compared, since anchors place only x and y.
  if (hasWritten_ && lp.x == written_.x && lp.y == written_.y) return;
  // Before the rect first placed its object, a Transform still at the origin
  // says nothing about the rect's place: the authored anchored position stands.
  if (!hasWritten_ && lp.x == 0 && lp.y == 0) return;
  // Someone moved the Transform itself: that is the new anchored position.
  Vector2 ref = AnchorReference(parent ? *parent : parentRect());
  // With a reference of 50, a Transform moved to x 80 gives an anchored x of 30.
  anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
  written_ = lp;
  hasWritten_ = true;
}

Vector2 RectTransform::anchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

Vector3 RectTransform::anchoredPosition3D() const {
  Vector2 p = anchoredPosition();
  return {p.x, p.y, transform() ? transform()->localPosition().z : 0};
}

void RectTransform::Apply() {
  if (isRoot_ || !transform()) return;
  // After a setter this finds nothing new, because the setter has already synced; otherwise the
  // old local position would overwrite the value just set.
  SyncFromTransform();
  Place();
}

void RectTransform::ApplyWithin(const UIRect& parent) {
  if (isRoot_ || !transform()) return;
  SyncFromTransform(&parent);
  PlaceWithin(parent);
}

// Places without syncing first, so the anchored position just read wins over the Transform's own.
// When that field is absent the Transform is left as it is.
void RectTransform::OnFieldsRead(const serial::Json& fields) {
  if (isRoot_ || !transform() || !fields.contains("anchoredPosition")) return;
  Place();
}

void RectTransform::Place() { PlaceWithin(parentRect()); }

void RectTransform::PlaceWithin(const UIRect& parent) {
  Vector2 ref = AnchorReference(parent);
  Vector3 lp{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y,
             transform()->localPosition().z};
  transform()->SetLocalPosition(lp);
  written_ = lp;
  hasWritten_ = true;
}

void RectTransform::SetAnchorMin(Vector2 v) {
  ChangeMark mark(*this);
  // Must come before the anchor changes: an outside move has to be measured from the old reference
  // point, not the new one. The other setters follow the same order.
  SyncFromTransform();
  anchorMin_ = v;
  Apply();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  ChangeMark mark(*this);
  SyncFromTransform();
  anchorMax_ = v;
  Apply();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  ChangeMark mark(*this);
  SyncFromTransform();
  anchorMin_ = min;
  anchorMax_ = max;
  Apply();
}
void RectTransform::SetPivot(Vector2 v) {
  ChangeMark mark(*this);
  SyncFromTransform();
  pivot_ = v;
  Apply();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  ChangeMark mark(*this);
  SyncFromTransform();
  sizeDelta_ = v;
  Apply();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  ChangeMark mark(*this);
  SyncFromTransform();
  anchoredPosition_ = v;
  Apply();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  SetAnchoredPosition({v.x, v.y});
  if (transform()) {
    Vector3 lp = transform()->localPosition();
    // Set after the 2D call, because placing keeps the old depth.
    lp.z = v.z;
    transform()->SetLocalPosition(lp);
    written_ = lp;
  }
}

// Distance of the lower left corner from the minimum anchor point. An anchored x of 10, size delta
// 40 and pivot 0.5 give -10 here and 30 for offsetMax.
Vector2 RectTransform::offsetMin() const {
  Vector2 p = anchoredPosition();
  return {p.x - sizeDelta_.x * pivot_.x, p.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
  Vector2 p = anchoredPosition();
  return {p.x + sizeDelta_.x * (1 - pivot_.x), p.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower left corner and leaves the upper right one still. From offsets -10 and 30 at
// pivot 0.5, a new minimum of 0 shrinks the size delta from 40 to 30 and shifts the anchored x
// from 10 to 15, so the maximum stays 30.
void RectTransform::SetOffsetMin(Vector2 v) {
  ChangeMark mark(*this);
  Vector2 offset = v - offsetMin();
  SyncFromTransform();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2{offset.x * (1 - pivot_.x), offset.y * (1 - pivot_.y)};
  Apply();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  ChangeMark mark(*this);
  Vector2 offset = v - offsetMax();
  SyncFromTransform();
  sizeDelta_ += offset;
  anchoredPosition_ += Vector2{offset.x * pivot_.x, offset.y * pivot_.y};
  Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  SetInsetAndSize(edge, inset, size, nullptr);
}

void RectTransform::SetInsetAndSizeWithin(const UIRect& parent, Edge edge, float inset,
                                          float size) {
  SetInsetAndSize(edge, inset, size, &parent);
}

// Both anchors on the axis collapse onto the chosen edge, so the size delta becomes the full size
// whatever the parent measures. The other axis keeps its values.
void RectTransform::SetInsetAndSize(Edge edge, float inset, float size, const UIRect* parent) {
  ChangeMark mark(*this);
  SyncFromTransform(parent);
  bool horizontal = edge == Edge::Left || edge == Edge::Right;
  bool fromMax = edge == Edge::Right || edge == Edge::Top;
  float anchor = fromMax ? 1.0f : 0.0f;
  if (horizontal) {
    anchorMin_.x = anchorMax_.x = anchor;
    sizeDelta_.x = size;
    // For the right edge, inset 10, size 40 and pivot 0.5 give -30, so the element's right side
    // ends 10 inside the parent. The left edge gives 30.
    anchoredPosition_.x = fromMax ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchorMin_.y = anchorMax_.y = anchor;
    sizeDelta_.y = size;
    anchoredPosition_.y = fromMax ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  if (parent)
    ApplyWithin(*parent);
  else
    Apply();
}

// Takes off the part of the size that the anchors already supply: with a parent width of 200 and
// anchors spanning half of it, a size of 120 needs a delta of 20.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  ChangeMark mark(*this);
  UIRect pr = parentRect();
  SyncFromTransform();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
  Apply();
}

void RectTransform::SetRootSize(Vector2 size) {
  // Becoming a root counts as a change even when the size is equal; repeating the same size on a
  // root marks nothing.
  const bool same = isRoot_ && std::memcmp(&rootSize_, &size, sizeof size) == 0;
  isRoot_ = true;
  rootSize_ = size;
  if (!same && transform()) transform()->MarkUiChanged();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  UIRect r = rect();
  // Bottom left, top left, top right, bottom right. Without a Transform they stay in local space.
  std::array<Vector3, 4> c = {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
                              Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
  if (!transform()) return c;
  for (auto& p : c) p = transform()->TransformPoint(p);
  return c;
}

Vector2 RectTransform::WorldToLocal(Vector2 world) const {
  if (!transform()) return world;
  Vector3 origin = transform()->position();
  // The point borrows the object's own world depth, so for an element tilted out of the xy plane
  // this can differ from WorldToLocal3D, which uses the real depth.
  Vector3 local = transform()->InverseTransformPoint({world.x, world.y, origin.z});
  return {local.x, local.y};
}

Vector2 RectTransform::WorldToLocal3D(Vector3 world) const {
  if (!transform()) return {world.x, world.y};
  Vector3 local = transform()->InverseTransformPoint(world);
  return {local.x, local.y};
}

bool RectTransform::ContainsWorldPoint3D(Vector3 world) const {
  return rect().Contains(WorldToLocal3D(world));
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
  return rect().Contains(WorldToLocal(world));
}

}  // namespace platform
