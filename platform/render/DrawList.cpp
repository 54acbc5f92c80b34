#include "platform/render/DrawList.h"

#include <algorithm>

#include "platform/fx/ParticleSimulation.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Overlay.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

Vertex MakeVertex(Vector3 p, Vector3 n, Vector2 uv, Color c) {
  Color32 c32 = Color32::From(c);
  return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c32.r, c32.g, c32.b, c32.a}};
}

namespace {

// Camera-facing ribbon through the points, with width and colour along its length.
void Ribbon(const std::vector<Vector3>& pts, const std::vector<float>& widths,
            const std::vector<Color>& colors, Vector3 cameraPos, std::vector<Vertex>& out) {
  size_t n = pts.size();
  if (n < 2) return;
  std::vector<Vector3> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    Vector3 tangent = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
    Vector3 toCam = cameraPos - pts[i];
    Vector3 side = Vector3::Cross(tangent, toCam).normalized() * (widths[i] * 0.5f);
    left[i] = pts[i] - side;
    right[i] = pts[i] + side;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    float v0 = static_cast<float>(i) / (n - 1), v1 = static_cast<float>(i + 1) / (n - 1);
    Vertex a = MakeVertex(left[i], {}, {0, v0}, colors[i]);
    Vertex b = MakeVertex(right[i], {}, {1, v0}, colors[i]);
    Vertex c = MakeVertex(right[i + 1], {}, {1, v1}, colors[i + 1]);
    Vertex d = MakeVertex(left[i + 1], {}, {0, v1}, colors[i + 1]);
    out.insert(out.end(), {a, b, c, a, c, d});
  }
}

// Unlit, blended: what particles without a renderer and world canvases draw with.
const Material* StreamMaterial() {
  static auto m = [] {
    auto mat = std::make_shared<Material>(Shader::kUnlit, "Default-Stream");
    mat->renderQueue = Material::kTransparentQueue;
    return mat;
  }();
  return m.get();
}

void AppendQuad(const Vector3 (&p)[4], const Vector2 (&uv)[4], Color c, std::vector<Vertex>& out) {
  Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = MakeVertex(p[i], {}, uv[i], c);
  out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// World particle systems as camera-facing quads; those under a canvas are
// drawn with the canvas.
void CollectParticles(const Camera& cam, std::vector<DrawItem>& items) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  Vector3 camPos = cam.transform()->position();
  Vector3 camFwd = cam.transform()->forward();
  Vector3 right = cam.transform()->right(), up = cam.transform()->up();
  static const Vector2 kUV[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  std::vector<ParticleQuad> quads;
  auto* simulation = engine->GetSystem<ParticleSimulation>();
  if (!simulation) return;
  for (ParticleSystem* ps : simulation->LiveSystems()) {
    GameObject* go = ps->gameObject();
    if (!(cam.cullingMask & (1 << go->layer()))) continue;
    if (go->GetComponentInParent<Canvas>()) continue;
    auto* pr = go->GetComponent<ParticleSystemRenderer>();
    if (pr && !pr->enabled()) continue;
    quads.clear();
    ParticleSystemRenderer::BuildQuads(*ps, right, up, pr ? pr->sizeMultiplier : 1, quads);
    if (quads.empty()) continue;
    DrawItem item;
    item.material = pr && pr->sharedMaterial() ? pr->sharedMaterial().get() : StreamMaterial();
    item.queue = item.material->renderQueue;
    item.sortingOrder = pr ? pr->sortingOrder : 0;
    item.texture = pr ? pr->texture() : Texture2D::SoftCircle().get();
    item.depth = Vector3::Dot(go->transform().position() - camPos, camFwd);
    item.stream.reserve(quads.size() * 6);
    for (const ParticleQuad& q : quads) AppendQuad(q.corners, kUV, q.color, item.stream);
    items.push_back(std::move(item));
  }
}

// Canvases in the world or in front of this camera: one item per texture run,
// so each keeps its drawing order.
void CollectWorldQuads(const Camera& cam, std::vector<DrawItem>& items) {
  std::vector<WorldQuadBatch> batches;
  Overlay::CollectWorld(cam, batches);
  Vector3 camPos = cam.transform()->position();
  Vector3 camFwd = cam.transform()->forward();
  for (const WorldQuadBatch& b : batches) {
    float depth = Vector3::Dot(b.model.MultiplyPoint3x4({}) - camPos, camFwd);
    DrawItem* run = nullptr;
    for (const OverlayQuad& q : b.quads) {
      const Texture2D* tex = q.texture ? q.texture : Texture2D::White().get();
      if (!run || run->texture != tex) {
        items.emplace_back();
        run = &items.back();
        run->material = StreamMaterial();
        run->queue = Material::kTransparentQueue;
        run->sortingOrder = b.sortingOrder;
        run->texture = tex;
        run->depth = depth;
      }
      Vector3 p[4];
      Vector2 uv[4];
      for (int i = 0; i < 4; ++i) {
        p[i] = b.model.MultiplyPoint3x4(Vector3(q.pos[i]));
        uv[i] = q.uv[i];
      }
      AppendQuad(p, uv, q.color, run->stream);
    }
  }
}

}  // namespace

void CollectDrawItems(const Camera& cam, std::vector<DrawItem>& items) {
  Vector3 camPos = cam.transform()->position();
  Vector3 camFwd = cam.transform()->forward();
  for (Renderer* r : Renderer::AllActive()) {
    if (dynamic_cast<ParticleSystemRenderer*>(r)) continue;  // drawn from the live systems
    GameObject* go = r->gameObject();
    if (!(cam.cullingMask & (1 << go->layer()))) continue;
    if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
    DrawItem item;
    item.material = r->sharedMaterial().get();
    if (!item.material) continue;
    item.block = r->HasPropertyBlock() ? &r->propertyBlock() : nullptr;
    item.queue = item.material->renderQueue;
    item.sortingOrder = r->sortingOrder;
    Transform& t = go->transform();
    item.depth = Vector3::Dot(t.position() - camPos, camFwd);
    if (auto* line = dynamic_cast<LineRenderer*>(r)) {
      std::vector<Vector3> pts = line->WorldPositions();
      if (line->loop && pts.size() > 2) pts.push_back(pts.front());
      std::vector<float> widths;
      std::vector<Color> colors;
      for (size_t i = 0; i < pts.size(); ++i) {
        float f = pts.size() > 1 ? static_cast<float>(i) / (pts.size() - 1) : 0;
        widths.push_back(Mathf::Lerp(line->startWidth, line->endWidth, f) *
                         line->widthMultiplier);
        colors.push_back(line->ColorAt(f));
      }
      Ribbon(pts, widths, colors, camPos, item.stream);
      if (item.stream.empty()) continue;
    } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
      std::vector<Vector3> pts;
      std::vector<float> widths;
      std::vector<Color> colors;
      float life = std::max(trail->time, 1e-4f);
      // Newest first: the trail's start is at the object.
      pts.push_back(t.position());
      widths.push_back(trail->startWidth * trail->widthMultiplier);
      colors.push_back(trail->ColorAt(0));
      for (int i = trail->positionCount() - 1; i >= 0; --i) {
        float f = Mathf::Clamp01(trail->GetAge(i) / life);
        pts.push_back(trail->GetPosition(i));
        widths.push_back(Mathf::Lerp(trail->startWidth, trail->endWidth, f) *
                         trail->widthMultiplier);
        colors.push_back(trail->ColorAt(f));
      }
      Ribbon(pts, widths, colors, camPos, item.stream);
      if (item.stream.empty()) continue;
    } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
      Vector2 size = sprite->sprite ? sprite->sprite->size() : Vector2::one();
      Vector3 scale(size.x * (sprite->flipX ? -1.0f : 1.0f),
                    size.y * (sprite->flipY ? -1.0f : 1.0f), 1);
      item.mesh = Mesh::Primitive(PrimitiveType::Quad).get();
      item.model = t.localToWorldMatrix() * Matrix4x4::TRS({}, Quaternion::identity(), scale);
      item.tint = sprite->color;
      if (sprite->sprite) item.textureOverride = sprite->sprite->texture();
    } else {
      auto* filter = go->GetComponent<MeshFilter>();
      if (!filter || !filter->sharedMesh) continue;
      item.mesh = filter->sharedMesh.get();
      item.model = t.localToWorldMatrix();
    }
    items.push_back(std::move(item));
  }
  CollectParticles(cam, items);
  CollectWorldQuads(cam, items);
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    bool ta = a.queue >= Material::kTransparentQueue, tb = b.queue >= Material::kTransparentQueue;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (ta && tb) return a.depth > b.depth;                        // back to front
    if (a.material != b.material) return a.material < b.material;  // fewer state changes
    return a.mesh < b.mesh;
  });
}

}  // namespace platform
