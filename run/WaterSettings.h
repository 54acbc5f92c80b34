#pragma once
// A world's water look: one shared property block handed to every water
// surface of the floor.
#include <memory>

#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace qv {

class WaterSettings : public platform::Object {
 public:
  platform::Color waterColor{0.2f, 0.5f, 0.9f, 0.8f};
  std::shared_ptr<platform::Texture2D> waterTex;
  platform::Vector2 waterTile{1, 1};
  float textureVisibility = 0.5f;
  std::shared_ptr<platform::Texture2D> distortionTex;
  platform::Vector2 distortionTile{1, 1};
  float waterHeight = 0;
  float waterDeep = 1;
  float waterDepthParam = 1;
  float waterMinAlpha = 0.5f;
  platform::Color borderColor{1, 1, 1, 1};
  float borderWidth = 0.1f;
  platform::Vector2 moveDirection{0, 1};

  // Builds the block once; later calls keep it.
  void SetupPropertyBlock();
  const platform::MaterialPropertyBlock& MaterialPropertyBlock() const { return block_; }
  bool HasPropertyBlock() const { return built_; }
  void SetupRenderer(platform::Renderer& renderer) const { renderer.SetPropertyBlock(block_); }

  // The loaded world's water settings, shared by every surface; set by the
  // world controller when a world's settings become current.
  static platform::Ref<WaterSettings>& current();

  template <class V>
  void Fields(V& v) {
    v("waterColor", waterColor);
    v("waterTile", waterTile);
    v("textureVisibility", textureVisibility);
    v("distortionTile", distortionTile);
    v("waterHeight", waterHeight);
    v("waterDeep", waterDeep);
    v("waterDepthParam", waterDepthParam);
    v("waterMinAlpha", waterMinAlpha);
    v("borderColor", borderColor);
    v("borderWidth", borderWidth);
    v("moveDirection", moveDirection);
  }

 private:
  platform::MaterialPropertyBlock block_;
  bool built_ = false;
};

// On a water surface: takes the world's block when it starts.
class WaterPropertyGetter : public platform::Component {
  PLATFORM_COMPONENT(WaterPropertyGetter)

 public:
  platform::Ref<platform::Renderer> meshRender;
  void Start() override;

  template <class V>
  void Fields(V& v) {
    v("meshRender", meshRender);
  }
};

class WaterArea : public platform::Component {
  PLATFORM_COMPONENT(WaterArea)

 public:
  platform::Ref<WaterSettings> waterProperties;
  const platform::MaterialPropertyBlock* WaterPropertyBlock() const {
    return waterProperties ? &waterProperties->MaterialPropertyBlock() : nullptr;
  }

  template <class V>
  void Fields(V& v) {
    v("waterProperties", waterProperties);
  }
};

}  // namespace qv
