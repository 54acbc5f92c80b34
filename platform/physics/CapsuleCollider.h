#pragma once
// A capsule along one local axis: `height` is the full length, caps included.
#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
  PLATFORM_COMPONENT(CapsuleCollider)
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, int direction = 1, Vector3 center = {})
      : radius_(radius), height_(height), direction_(direction) {
    SetCenter(center);
  }

  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  // 0 = x, 1 = y, 2 = z.
  int direction() const { return direction_; }
  void SetDirection(int axis);

  Shape shape() const override { return Shape::Capsule; }
  // (world radius, world half length of the straight part, axis).
  Vector3 WorldShapeSize() const override;
  // World end points of the straight part.
  void WorldSegment(Vector3& a, Vector3& b) const;

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("radius", radius_);
    v("height", height_);
    v("direction", direction_);
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace platform
