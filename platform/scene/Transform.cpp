#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/PhysicsInputs.h"
#include "platform/scene/PhysicsPoses.h"
#include "platform/scene/SceneStructure.h"
#include "platform/scene/UiChanges.h"

namespace platform {

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return owner_->scene() ? owner_->scene()->RootIndexOf(owner_) : 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    if (owner_->scene()) owner_->scene()->SetRootIndex(owner_, index);
    return;
  }
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  size_t at = std::min(static_cast<size_t>(std::max(index, 0)), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
  SceneStructure::Changed();
  parent_->MarkUiChanged();  // a layout group places its children in this order
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::Unlink() {
  if (parent_) {
    parent_->MarkUiChanged();
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    parent_ = nullptr;
    MarkWorldDirty();
    SceneStructure::Changed();
  }
}

void Transform::MarkUiChanged() {
  // Below a switched-off object nothing is laid out or hit: a change there
  // is seen when that object (or one above it) switches on, which marks.
  if (parent_) {
    const GameObject* above = parent_->owner_;
    if (above->scene() && !above->activeInHierarchy()) return;
  }
  UiChanges::Changed();
  uiChanged_ = true;
  for (Transform* t = parent_; t && !t->uiChanged_; t = t->parent_) t->uiChanged_ = true;
}

void Transform::ClearUiChanged() {
  if (!uiChanged_) return;
  uiChanged_ = false;
  // A marked transform's parents are marked too, so the marked ones below
  // are found along the marked children only.
  for (Transform* c : children_) c->ClearUiChanged();
}

void Transform::MarkWorldDirty() {
  if (worldDirty_) return;
  worldDirty_ = true;
  ++worldChanges_;
  if (physicsWatched_) {
    PhysicsInputs::Changed();
    PhysicsPoses::Changed(this);
  }
  for (Transform* c : children_) c->MarkWorldDirty();
}

const Matrix4x4& Transform::WorldMatrix() const {
  if (worldDirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    world_ = parent_ ? parent_->WorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  bool wasActive = owner_->activeInHierarchy();
  Scene* oldScene = owner_->scene();
  if (!parent_ && oldScene) oldScene->RemoveRoot(owner_);
  Unlink();
  parent_ = newParent;
  MarkWorldDirty();
  if (newParent) {
    newParent->children_.push_back(this);
    SceneStructure::Changed();
    Scene* target = newParent->owner_->scene();
    if (target != oldScene && target) target->AdoptTree(owner_, oldScene);
  } else if (oldScene) {
    oldScene->AddRoot(owner_);
  }
  MarkUiChanged();  // its marks are seen by its new parents' canvas
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  owner_->HierarchyActiveChanged(wasActive);
}

void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

Vector3 Transform::position() const {
  return parent_ ? parent_->WorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->WorldMatrix().inverse().MultiplyPoint3x4(p) : p);
}

void Transform::SetRotation(Quaternion r) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r);
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
  if (relativeTo == Space::World)
    SetPosition(position() + delta);
  else
    SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(Vector3 euler, Space relativeTo) {
  Quaternion q = Quaternion::Euler(euler);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  if (relativeTo == Space::Self) axis = TransformDirection(axis);
  SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
  Vector3 dir = worldPosition - position();
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace platform
