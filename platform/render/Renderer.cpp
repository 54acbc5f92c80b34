#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace platform {
namespace {

std::shared_ptr<Material> InstanceOf(const std::shared_ptr<Material>& m) {
  if (!m) return nullptr;
  auto copy = std::make_shared<Material>(*m);
  copy->SetName(m->name() + " (Instance)");
  copy->assetPath.clear();
  return copy;
}

}  // namespace

Renderer::Renderer() : materials_{Material::CreateDefault()} {}

std::vector<bool>& Renderer::Instanced() {
  instanced_->resize(materials_.size(), false);
  return *instanced_;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
  } else {
    materials_[0] = std::move(m);
  }
  Instanced()[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
  materials_ = std::move(list);
  instanced_->assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty()) SetSharedMaterial(Material::CreateDefault());
  if (!Instanced()[0] && materials_[0]) {
    materials_[0] = InstanceOf(materials_[0]);
    Instanced()[0] = true;
  }
  return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  std::vector<bool>& own = Instanced();
  for (size_t i = 0; i < materials_.size(); ++i)
    if (!own[i] && materials_[i]) {
      materials_[i] = InstanceOf(materials_[i]);
      own[i] = true;
    }
  return materials_;
}

void Renderer::OnEnable() {
  if (Engine* e = engine()) e->Active<Renderer>().Add(this);
}

void Renderer::OnDisable() {
  if (Engine* e = engine()) e->Active<Renderer>().Remove(this);
}

std::vector<Renderer*> Renderer::AllActive() {
  Engine* engine = Engine::Current();
  return engine ? engine->Active<Renderer>().Items() : std::vector<Renderer*>{};
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!*ownCopy_) {
    if (sharedMesh) {
      sharedMesh = std::make_shared<Mesh>(*sharedMesh);
      sharedMesh->SetName(sharedMesh->name() + " Instance");
    } else {
      sharedMesh = std::make_shared<Mesh>();
    }
    *ownCopy_ = true;
  }
  return sharedMesh;
}

Sprite::Sprite(std::shared_ptr<Texture2D> texture, float pixelsPerUnit, std::string name)
    : Object(std::move(name)),
      texture_(std::move(texture)),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f) {}

Vector2 Sprite::size() const {
  if (!texture_) return Vector2::one();
  return {texture_->width() / pixelsPerUnit_, texture_->height() / pixelsPerUnit_};
}

SpriteRenderer::SpriteRenderer() {
  auto m = std::make_shared<Material>(Shader::kUnlit, "Sprites-Default");
  m->renderQueue = Material::kTransparentQueue;
  SetSharedMaterial(std::move(m));
}

LineRenderer::LineRenderer() {
  SetSharedMaterial(std::make_shared<Material>(Shader::kUnlit, "Default-Line"));
}

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions_[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace || !transform()) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  for (auto& p : positions_) out.push_back(transform()->TransformPoint(p));
  return out;
}

Color LineRenderer::ColorAt(float t) const {
  return colorGradient ? colorGradient->Evaluate(t) : Color::Lerp(startColor, endColor, t);
}

Color TrailRenderer::ColorAt(float t) const {
  return colorGradient ? colorGradient->Evaluate(t) : Color::Lerp(startColor, endColor, t);
}

TrailRenderer::TrailRenderer() {
  auto m = std::make_shared<Material>(Shader::kUnlit, "Default-Trail");
  m->renderQueue = Material::kTransparentQueue;
  SetSharedMaterial(std::move(m));
}

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return (*points_)[static_cast<size_t>(index)].position;
}

float TrailRenderer::GetAge(int index) const {
  if (index < 0 || index >= positionCount()) return 0;
  return Time::time() - (*points_)[static_cast<size_t>(index)].born;
}

void TrailRenderer::LateUpdate() {
  float now = Time::time();
  std::erase_if(*points_, [&](const Point& p) { return now - p.born > time; });
  if (!emitting) return;
  Vector3 here = transform()->position();
  if (points_->empty() ||
      Vector3::Distance(points_->back().position, here) >= std::max(minVertexDistance, 0.0f))
    points_->push_back({here, now});
}

GameObject* CreatePrimitive(Scene& scene, PrimitiveType type, std::string name) {
  static const char* kNames[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
  GameObject* go = scene.CreateGameObject(name.empty() ? kNames[static_cast<int>(type)] : name);
  go->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(type);
  go->AddComponent<MeshRenderer>();
  return go;
}

}  // namespace platform
