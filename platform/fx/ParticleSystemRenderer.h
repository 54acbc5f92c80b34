#pragma once
// How a particle system looks: camera-facing quads, each the particle's size
// and colour, textured with the sprite (a soft round dot without one). A system
// without this component draws with the defaults.
//
// Systems in the 3D world are drawn in each camera's pass, sorted with the
// other renderers by queue and distance. Systems under a canvas are drawn in the
// canvas's list in hierarchy order, so effects that fly to an icon show over
// it; their sizes there follow the canvas scale.
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

class ParticleSystem;

// One drawn particle: corners bottom-left, top-left, top-right, bottom-right.
struct ParticleQuad {
  Vector3 corners[4];
  Color color;
};

class ParticleSystemRenderer : public Renderer {
  PLATFORM_COMPONENT(ParticleSystemRenderer)
 public:
  ParticleSystemRenderer();
  std::shared_ptr<Sprite> sprite;  // content: a texture recipe's path; none: the soft round dot
  // Multiplies every particle's size.
  float sizeMultiplier = 1;

  // The texture the quads are drawn with.
  const Texture2D* texture() const;

  // The live particles of `system` as quads spanned by `right` and `up` (unit
  // vectors of the view plane), sizes multiplied by `scale`. Appends to out.
  static void BuildQuads(const ParticleSystem& system, Vector3 right, Vector3 up, float scale,
                         std::vector<ParticleQuad>& out);

  template <class V>
  void Fields(V& v) {
    Renderer::Fields(v);
    v("sprite", sprite);
    v("sizeMultiplier", sizeMultiplier);
  }
};

}  // namespace platform
