#include "platform/render/Mesh.h"
#include "platform/serial/Json.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<int> t;
  int Add(Vector3 p, Vector3 normal, Vector2 coord) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(coord);
    return static_cast<int>(v.size()) - 1;
  }
  // The renderer draws both sides, so winding only needs to be consistent.
  void Quad(int a, int b, int c, int d) { t.insert(t.end(), {a, b, c, a, c, d}); }
  std::shared_ptr<Mesh> Make(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    return m;
  }
};

void Face(Builder& b, Vector3 normal, Vector3 u, Vector3 w, float half) {
  Vector3 c = normal * half;
  int i0 = b.Add(c - u * half - w * half, normal, {0, 0});
  int i1 = b.Add(c + u * half - w * half, normal, {1, 0});
  int i2 = b.Add(c + u * half + w * half, normal, {1, 1});
  int i3 = b.Add(c - u * half + w * half, normal, {0, 1});
  b.Quad(i0, i1, i2, i3);
}

std::shared_ptr<Mesh> Cube() {
  Builder b;
  const Vector3 X = Vector3::right(), Y = Vector3::up(), Z = Vector3::forward();
  Face(b, X, Z * -1.0f, Y, 0.5f);
  Face(b, X * -1.0f, Z, Y, 0.5f);
  Face(b, Y, X, Z * -1.0f, 0.5f);
  Face(b, Y * -1.0f, X, Z, 0.5f);
  Face(b, Z, X, Y, 0.5f);
  Face(b, Z * -1.0f, X * -1.0f, Y, 0.5f);
  return b.Make("Cube");
}

std::shared_ptr<Mesh> PlaneMesh() {
  Builder b;
  constexpr int kCells = 10;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x)
      b.Add({5.0f - x, 0, 5.0f - z}, Vector3::up(), {1.0f - x / 10.0f, 1.0f - z / 10.0f});
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      int i = z * (kCells + 1) + x;
      b.Quad(i, i + kCells + 1, i + kCells + 2, i + 1);
    }
  return b.Make("Plane");
}

std::shared_ptr<Mesh> QuadMesh() {
  Builder b;
  Vector3 n = Vector3::back();
  int i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
  int i1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
  int i2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
  int i3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
  b.Quad(i0, i3, i2, i1);
  return b.Make("Quad");
}

// Sphere-like solid of revolution: rings from bottom to top, each with a height,
// a radius and a normal's vertical part.
struct Ring {
  float y, radius, ny, nr;
};

void Revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
  int base = static_cast<int>(b.v.size());
  for (size_t r = 0; r < rings.size(); ++r)
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * Mathf::PI * s / segments;
      float cx = std::cos(a), cz = std::sin(a);
      const Ring& g = rings[r];
      b.Add({cx * g.radius, g.y, cz * g.radius}, Vector3(cx * g.nr, g.ny, cz * g.nr).normalized(),
            {static_cast<float>(s) / segments, static_cast<float>(r) / (rings.size() - 1)});
    }
  int row = segments + 1;
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      int i = base + static_cast<int>(r) * row + s;
      b.Quad(i, i + row, i + row + 1, i + 1);
    }
}

void Cap(Builder& b, float y, float radius, bool up, int segments) {
  Vector3 n = up ? Vector3::up() : Vector3::down();
  int c = b.Add({0, y, 0}, n, {0.5f, 0.5f});
  int first = static_cast<int>(b.v.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * Mathf::PI * s / segments;
    b.Add({std::cos(a) * radius, y, std::sin(a) * radius}, n,
          {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  for (int s = 0; s < segments; ++s) {
    if (up)
      b.t.insert(b.t.end(), {c, first + s + 1, first + s});
    else
      b.t.insert(b.t.end(), {c, first + s, first + s + 1});
  }
}

std::vector<Ring> Hemisphere(float centerY, float radius, bool top, int steps) {
  std::vector<Ring> out;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;  // 0 at the equator
    float a = t * Mathf::PI / 2;
    float s = std::sin(a), c = std::cos(a);
    out.push_back({centerY + (top ? s : -s) * radius, c * radius, top ? s : -s, c});
  }
  if (!top) std::reverse(out.begin(), out.end());
  return out;
}

std::shared_ptr<Mesh> SphereMesh() {
  Builder b;
  auto rings = Hemisphere(0, 0.5f, false, 8);
  auto top = Hemisphere(0, 0.5f, true, 8);
  rings.insert(rings.end(), top.begin() + 1, top.end());
  Revolve(b, rings, 24);
  return b.Make("Sphere");
}

std::shared_ptr<Mesh> CapsuleMesh() {
  Builder b;
  auto rings = Hemisphere(-0.5f, 0.5f, false, 6);
  auto top = Hemisphere(0.5f, 0.5f, true, 6);
  rings.insert(rings.end(), top.begin(), top.end());
  Revolve(b, rings, 24);
  return b.Make("Capsule");
}

std::shared_ptr<Mesh> CylinderMesh() {
  Builder b;
  Revolve(b, {{-1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}}, 24);
  Cap(b, 1, 0.5f, true, 24);
  Cap(b, -1, 0.5f, false, 24);
  return b.Make("Cylinder");
}

}  // namespace

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size());
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    int count = vertexCount();
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += f;
    n[b] += f;
    n[c] += f;
  }
  for (auto& v : n) v = v.normalized();
  SetNormals(std::move(n));
}

Bounds Mesh::bounds() const {
  if (vertices_.empty()) return {};
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (auto& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  return Bounds::FromMinMax(lo, hi);
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  static const std::array<std::shared_ptr<Mesh>, 6> meshes = {
      SphereMesh(), CapsuleMesh(), CylinderMesh(), Cube(), PlaneMesh(), QuadMesh()};
  return meshes[static_cast<size_t>(type)];
}

}  // namespace platform
