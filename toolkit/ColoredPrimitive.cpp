#include "toolkit/ColoredPrimitive.h"

#include <map>
#include <memory>
#include <tuple>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace qv {

namespace {
std::shared_ptr<platform::Material> MaterialOf(platform::Color c) {
  static std::map<std::tuple<float, float, float, float>, std::shared_ptr<platform::Material>>
      materials;
  auto& m = materials[{c.r, c.g, c.b, c.a}];
  if (!m) {
    m = platform::Material::CreateDefault();
    m->SetColor(c);
    if (c.a < 1) m->renderQueue = platform::Material::kTransparentQueue;
  }
  return m;
}
}  // namespace

void ColoredPrimitive::Awake() {
  platform::GameObject* go = gameObject();
  auto* filter = go->GetComponent<platform::MeshFilter>();
  if (!filter) filter = go->AddComponent<platform::MeshFilter>();
  filter->sharedMesh = platform::Mesh::Primitive(shape);
  auto* renderer = go->GetComponent<platform::MeshRenderer>();
  if (!renderer) renderer = go->AddComponent<platform::MeshRenderer>();
  renderer->SetSharedMaterial(MaterialOf(color));
}

void ColoredPrimitive::SetColor(platform::Color c) {
  color = c;
  if (auto* renderer = gameObject() ? gameObject()->GetComponent<platform::MeshRenderer>() : nullptr)
    renderer->SetSharedMaterial(MaterialOf(color));
}

}  // namespace qv
