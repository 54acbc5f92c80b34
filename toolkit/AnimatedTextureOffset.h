#pragma once
// Scrolls a texture of its own copy of a material, and hands the copy to
// whoever renders with it.
#include <memory>
#include <string>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class AnimatedTextureOffset : public platform::Component {
  PLATFORM_COMPONENT(AnimatedTextureOffset)
 public:
  platform::Vector2 speed{1, 1};
  std::shared_ptr<platform::Material> sourceMaterial;
  std::string textureName = "_MainTex";
  int textureNameID = -1;
  platform::Vector2 value;
  MaterialEvent setMaterial;

  const std::shared_ptr<platform::Material>& SharedMaterial() const { return material_; }

  void Start() override;
  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("speed", speed);
    v("textureName", textureName);
    v("setMaterial", setMaterial);
  }

 private:
  std::shared_ptr<platform::Material> material_;
};

}  // namespace qv
