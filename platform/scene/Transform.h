#pragma once
// Placement node of a game object: local pose relative to the parent, ordered
// children, and the world pose derived from the chain of parents.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/scene/Object.h"

namespace platform {

class GameObject;

enum class Space { World, Self };

class Transform : public Object {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(1u << 30)); }
  bool IsChildOf(const Transform* other) const;  // self counts
  // Child by path of names ("Panel/Button"); null when absent.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

  // --- local pose ---
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p) { Write(localPosition_, p); }
  void SetLocalRotation(Quaternion r) { Write(localRotation_, r.normalized()); }
  void SetLocalScale(Vector3 s) { Write(localScale_, s); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { Write(localRotation_, Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion r) { SetLocalPosition(p); SetLocalRotation(r); }

  // --- world pose ---
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion r);
  void SetPositionAndRotation(Vector3 p, Quaternion r) { SetPosition(p); SetRotation(r); }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

  Matrix4x4 localToWorldMatrix() const { return WorldMatrix(); }
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 euler, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  // Grows whenever the world pose may have moved (own or any parent's change);
  // two equal readings mean an unchanged world pose in between.
  uint32_t worldChangeCount() const {
    WorldMatrix();  // a clean cache counts the next change
    return worldChanges_;
  }
  // From now on a change of this transform's world pose moves PhysicsInputs.
  void WatchForPhysics() { physicsWatched_ = true; }

  // --- UI change marks ---
  // From now on a change of this transform's local pose marks it (a laid-out
  // UI element: the layout reads its place back).
  void WatchForUi() { uiWatched_ = true; }
  // Marks this transform and its parents up to the first one already marked,
  // so a canvas learns with one look whether anything under it changed since
  // it last laid out. Moves UiChanges on.
  void MarkUiChanged();
  bool uiChanged() const { return uiChanged_; }
  // Unmarks this transform and every marked one below it.
  void ClearUiChanged();

 private:
  friend class GameObject;
  friend class Scene;
  void Unlink();
  // The world matrix, rebuilt from the parent's when a change marked it.
  const Matrix4x4& WorldMatrix() const;
  // This transform and everything below it need their world matrix rebuilt.
  // A dirty transform's children are always dirty, so marking stops there.
  void MarkWorldDirty();
  // Writing the same bits again changes nothing and keeps the cache.
  template <class T>
  void Write(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    MarkWorldDirty();
    if (uiWatched_) MarkUiChanged();
  }

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  mutable Matrix4x4 world_;
  mutable bool worldDirty_ = true;
  bool physicsWatched_ = false;
  bool uiWatched_ = false;
  bool uiChanged_ = false;
  uint32_t worldChanges_ = 0;
};

}  // namespace platform
