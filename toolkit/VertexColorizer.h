#pragma once
// Paints every vertex of the object's own mesh copy in one colour.
#include <memory>

#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace qv {

class VertexColorizer : public platform::Component {
  PLATFORM_COMPONENT(VertexColorizer)
 public:
  platform::Ref<platform::MeshFilter> meshFilter;
  std::shared_ptr<platform::Mesh> mesh;  // the object's own copy
  platform::Color PrevColor = platform::Color::white();

  void SetColor(platform::Color color);
  void Awake() override;

  template <class V>
  void Fields(V& v) {
    v("meshFilter", meshFilter);
  }
};

// Finds, or adds, the mesh renderer a sprite layer draws with.
class SpriteLayerMeshRenderer : public platform::Component {
  PLATFORM_COMPONENT(SpriteLayerMeshRenderer)
 public:
  platform::Ref<platform::MeshRenderer> target;
  platform::MeshRenderer* Target() const { return target.get(); }
  void FindReference();

  template <class V>
  void Fields(V& v) {
    v("target", target);
  }
};

}  // namespace qv
