#pragma once
// The hero's toon-shading values, written into a renderer's property block.
#include <memory>

#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace qv {

struct MaterialToonyBlock {
  platform::Color mainColor = platform::Color::white();
  platform::Color highlightColor = platform::Color::white();
  platform::Color shadowColor = platform::Color::gray();
  std::shared_ptr<platform::Texture2D> mainTex;
  std::shared_ptr<platform::Texture2D> rampTex;

  // "_MainTex", "_Ramp", "_Color", "_HColor", "_SColor", in that order.
  void SetUpMaterialProperty(platform::MaterialPropertyBlock& matBlock) const {
    matBlock.SetTexture("_MainTex", mainTex);
    matBlock.SetTexture("_Ramp", rampTex);
    matBlock.SetColor("_Color", mainColor);
    matBlock.SetColor("_HColor", highlightColor);
    matBlock.SetColor("_SColor", shadowColor);
  }

  template <class V>
  void Fields(V& v) {
    v("mainColor", mainColor);
    v("highlightColor", highlightColor);
    v("shadowColor", shadowColor);
    v("mainTex", mainTex);
    v("rampTex", rampTex);
  }
};

}  // namespace qv
