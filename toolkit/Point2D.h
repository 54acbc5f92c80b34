#pragma once
// Integer grid points.
#include <cstdlib>
#include <string>

#include "toolkit/Direction.h"

namespace qv {

class Point2D {
 public:
  int x = 0;
  int y = 0;

  Point2D() = default;
  Point2D(int atX, int atY) : x(atX), y(atY) {}

  // "3 -2"
  std::string ToString() const { return std::to_string(x) + " " + std::to_string(y); }

  // Grid (Manhattan) distance, not the straight line. Computed in 64 bits so
  // far-apart points cannot overflow.
  static float Distance(const Point2D& wp0, const Point2D& wp1) {
    const long long dx = std::llabs(static_cast<long long>(wp0.x) - wp1.x);
    const long long dy = std::llabs(static_cast<long long>(wp0.y) - wp1.y);
    return static_cast<float>(dx + dy);
  }

  friend bool operator==(const Point2D&, const Point2D&) = default;

  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
  }
};

struct Point2DDirection {
  // A moved copy; the input is left as it was.
  static Point2D ShiftPoint(const Point2D& point, Direction dir) {
    Point2D moved(point);
    switch (dir) {
      case Direction::Left:
        --moved.x;
        break;
      case Direction::Right:
        ++moved.x;
        break;
      case Direction::Up:
        ++moved.y;
        break;
      case Direction::Down:
        --moved.y;
        break;
      default:
        break;
    }
    return moved;
  }
};

}  // namespace qv
