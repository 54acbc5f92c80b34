/*
 * Packs the water's look into one property block and hands it to a surface's renderer.
 * WaterPropertyGetter::Start takes the current settings, has the block built if needed, then
 * applies it.
 */
#include "run/WaterSettings.h"

namespace qv {

platform::Ref<WaterSettings>& WaterSettings::current() {
  static platform::Ref<WaterSettings> settings;
  return settings;
}

void WaterSettings::SetupPropertyBlock() {
  // Values changed after the first build do not reach the block, because built_ is not cleared
  // again.
  if (built_) return;
  block_.SetColor("_WaterColor", waterColor);
  block_.SetColor("_BorderColor", borderColor);
  // Our lit shader draws the surface in the water's colour.
  block_.SetColor("_Color", waterColor);
  block_.SetVector("_Tiling", {waterTile.x, waterTile.y, 0, 0});
  block_.SetVector("_DistTiling", {distortionTile.x, distortionTile.y, 0, 0});
  // The direction's y goes into the third component: the default {0, 1} becomes {0, 0, 1, 0}.
  block_.SetVector("_MoveDirection", {moveDirection.x, 0, moveDirection.y, 0});
  if (waterTex) block_.SetTexture("_WaterTex", waterTex);
  if (distortionTex) block_.SetTexture("_DistTex", distortionTex);
  block_.SetFloat("_TextureVisibility", textureVisibility);
  block_.SetFloat("_WaterHeight", waterHeight);
  block_.SetFloat("_WaterDeep", waterDeep);
  block_.SetFloat("_WaterDepth", waterDepthParam);
  block_.SetFloat("_WaterMinAlpha", waterMinAlpha);
  block_.SetFloat("_BorderWidth", borderWidth);
  built_ = true;
}

void WaterPropertyGetter::Start() {
  WaterSettings* settings = WaterSettings::current().get();
  if (!settings || !meshRender) return;
  settings->SetupPropertyBlock();
  settings->SetupRenderer(*meshRender);
}

}  // namespace qv
