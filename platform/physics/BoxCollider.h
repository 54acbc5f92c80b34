#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
  PLATFORM_COMPONENT(BoxCollider)
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vector3 size, Vector3 center = {}) : size_(size) { SetCenter(center); }

  Vector3 size() const { return size_; }
  void SetSize(Vector3 s);

  Shape shape() const override { return Shape::Box; }
  Vector3 WorldShapeSize() const override;

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("size", size_);
  }

 private:
  Vector3 size_ = Vector3::one();
};

}  // namespace platform
