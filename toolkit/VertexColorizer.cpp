#include "toolkit/VertexColorizer.h"

#include "platform/scene/GameObject.h"
#include "toolkit/DevLog.h"

namespace qv {

void VertexColorizer::Awake() {
  if (platform::MeshFilter* filter = meshFilter.get())
    mesh = filter->mesh();  // the filter now draws the copy
  else
    DevLog::LogWarning(this, "Vertex colouring needs a mesh filter");
}

void VertexColorizer::SetColor(platform::Color color) {
  PrevColor = color;
  if (!mesh) return;
  platform::Color32 c = platform::Color32::From(color);
  mesh->SetColors32(std::vector<platform::Color32>(mesh->vertices().size(), c));
}

void SpriteLayerMeshRenderer::FindReference() {
  if (target) return;
  auto* r = gameObject()->GetComponent<platform::MeshRenderer>();
  target = r ? r : gameObject()->AddComponent<platform::MeshRenderer>();
}

}  // namespace qv
