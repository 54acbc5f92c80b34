#include "platform/anim/Spline.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace platform {

namespace {
constexpr int kStepsPerSegment = 24;

// Centripetal Catmull-Rom (knots spaced by the square root of the point
// distances): unlike the uniform form it never overshoots or loops between
// unevenly spaced points. u runs 0..1 from p1 to p2.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
  auto knot = [](Vector3 a, Vector3 b) {
    return std::max(std::sqrt(Vector3::Distance(a, b)), 1e-4f);
  };
  float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  float t = t1 + (t2 - t1) * u;
  auto mix = [](Vector3 a, Vector3 b, float ta, float tb, float tt) {
    return a * ((tb - tt) / (tb - ta)) + b * ((tt - ta) / (tb - ta));
  };
  Vector3 a1 = mix(p0, p1, t0, t1, t), a2 = mix(p1, p2, t1, t2, t), a3 = mix(p2, p3, t2, t3, t);
  Vector3 b1 = mix(a1, a2, t0, t2, t), b2 = mix(a2, a3, t1, t3, t);
  return mix(b1, b2, t1, t2, t);
}

Vector3 CatmullRomDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
  constexpr float h = 1e-3f;
  float lo = std::max(0.0f, u - h), hi = std::min(1.0f, u + h);
  return (CatmullRom(p0, p1, p2, p3, hi) - CatmullRom(p0, p1, p2, p3, lo)) / (hi - lo);
}
}  // namespace

// The points and the arc length at each sample, so distances map to curve parameters.
struct Spline::Table {
  std::vector<Vector3> points;
  bool closed = false;
  std::vector<float> lengths;  // cumulative, one per sample
  int segments() const {
    int n = static_cast<int>(points.size());
    return closed ? n : n - 1;
  }
  Vector3 P(int i) const {
    int n = static_cast<int>(points.size());
    if (closed) return points[static_cast<size_t>(((i % n) + n) % n)];
    // Open ends: mirror the neighbour so the curve starts straight at the end point.
    if (i < 0) return points[0] * 2 - points[1];
    if (i >= n) return points[static_cast<size_t>(n - 1)] * 2 - points[static_cast<size_t>(n - 2)];
    return points[static_cast<size_t>(i)];
  }
  // Segment and local parameter at a normalised distance.
  void Locate(float t, int& seg, float& u) const {
    float target = t * lengths.back();
    auto it = std::lower_bound(lengths.begin(), lengths.end(), target);
    size_t k = static_cast<size_t>(std::max<long>(1, it - lengths.begin()));
    k = std::min(k, lengths.size() - 1);
    float a = lengths[k - 1], b = lengths[k];
    float f = b > a ? (target - a) / (b - a) : 0;
    float s = (static_cast<float>(k - 1) + f) / kStepsPerSegment;
    seg = std::min(static_cast<int>(s), segments() - 1);
    u = s - static_cast<float>(seg);
  }
};

std::vector<Transform*> Spline::ControlPoints() const {
  if (!gameObject()) return {};
  return gameObject()->transform().children();
}

int Spline::controlPointCount() const { return static_cast<int>(ControlPoints().size()); }

Spline::Table Spline::Build() const {
  Table t;
  t.closed = closed;
  for (Transform* c : ControlPoints()) t.points.push_back(c->position());
  if (t.points.size() < 3) t.closed = false;
  if (t.points.size() < 2) return t;
  t.lengths.push_back(0);
  Vector3 prev = t.points[0];
  for (int s = 0; s < t.segments(); ++s)
    for (int k = 1; k <= kStepsPerSegment; ++k) {
      float u = static_cast<float>(k) / kStepsPerSegment;
      Vector3 p = CatmullRom(t.P(s - 1), t.P(s), t.P(s + 1), t.P(s + 2), u);
      t.lengths.push_back(t.lengths.back() + Vector3::Distance(prev, p));
      prev = p;
    }
  return t;
}

namespace {
float Normalise(float t, bool closed) {
  if (!std::isfinite(t)) return 0;
  if (closed) {
    t -= std::floor(t);
    return t;
  }
  return std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

Vector3 Spline::EvaluatePosition(float t) const {
  Table tab = Build();
  if (tab.points.empty()) return gameObject() ? transform()->position() : Vector3();
  if (tab.points.size() == 1 || tab.lengths.back() <= 0) return tab.points[0];
  int seg;
  float u;
  tab.Locate(Normalise(t, tab.closed), seg, u);
  return CatmullRom(tab.P(seg - 1), tab.P(seg), tab.P(seg + 1), tab.P(seg + 2), u);
}

Vector3 Spline::EvaluateTangent(float t) const {
  Table tab = Build();
  if (tab.points.size() < 2 || tab.lengths.back() <= 0) return {};
  int seg;
  float u;
  tab.Locate(Normalise(t, tab.closed), seg, u);
  return CatmullRomDerivative(tab.P(seg - 1), tab.P(seg), tab.P(seg + 1), tab.P(seg + 2), u)
      .normalized();
}

float Spline::length() const {
  Table tab = Build();
  return tab.lengths.empty() ? 0 : tab.lengths.back();
}

std::vector<Vector3> Spline::Sample(int count) const {
  std::vector<Vector3> out;
  if (count <= 0) return out;
  Table tab = Build();
  if (tab.points.size() < 2 || tab.lengths.back() <= 0) {
    if (!tab.points.empty()) out.assign(static_cast<size_t>(count), tab.points[0]);
    return out;
  }
  for (int i = 0; i < count; ++i) {
    float t = count == 1 ? 0 : static_cast<float>(i) / static_cast<float>(count - 1);
    int seg;
    float u;
    tab.Locate(tab.closed && i == count - 1 ? 1.0f : t, seg, u);
    out.push_back(CatmullRom(tab.P(seg - 1), tab.P(seg), tab.P(seg + 1), tab.P(seg + 2), u));
  }
  return out;
}

}  // namespace platform
