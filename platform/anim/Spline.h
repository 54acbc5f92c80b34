#pragma once
// A smooth path through control points: the object's children, in order, are
// the points (the world map's line of stops hangs its stop objects under
// them). The curve is a centripetal Catmull-Rom spline through every point (no
// loops or overshoot between unevenly spaced points); positions and
// tangents are asked at a normalised distance along its length, so 0.5 is
// halfway along the path whatever the spacing of the points.
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {

class Transform;

class Spline : public Component {
  PLATFORM_COMPONENT(Spline)
 public:
  // Joins the last point back to the first.
  bool closed = false;

  // The control points: the children, in order.
  std::vector<Transform*> ControlPoints() const;
  int controlPointCount() const;

  // World position and unit tangent at a normalised distance (clamped to
  // 0..1; wraps when closed). One point: that point and no direction.
  Vector3 EvaluatePosition(float t) const;
  Vector3 EvaluateTangent(float t) const;
  // Length of the path in world units.
  float length() const;
  // `count` points evenly spaced along the path (a line renderer's positions).
  std::vector<Vector3> Sample(int count) const;

  template <class V>
  void Fields(V& v) {
    v("closed", closed);
  }

 private:
  struct Table;
  Table Build() const;
};

}  // namespace platform
