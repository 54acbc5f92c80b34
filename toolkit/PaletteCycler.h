#pragma once
// Blends renderer colours and a camera's background toward a palette.
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace qv {

class PaletteCycler : public platform::Component {
  PLATFORM_COMPONENT(PaletteCycler)
 public:
  struct Palette {
    std::vector<platform::Color> rendererColors;  // by renderer position
    platform::Color camColor = platform::Color::white();
    template <class V>
    void Fields(V& v) {
      v("rendererColors", rendererColors);
      v("camColor", camColor);
    }
  };

  std::vector<Palette> regularPalettes;
  Palette bossPalette;
  float cycleLerpTime = 1;
  bool includeCamera = true;
  platform::Ref<platform::Camera> backgroundCamera;
  std::vector<platform::Ref<platform::Renderer>> affectedRenderers;

  // The index wraps into the list (negative ones from the end).
  void CycleRegular(int index);
  void CycleBoss();
  void SetPalette(const Palette& palette);

  template <class V>
  void Fields(V& v) {
    v("regularPalettes", regularPalettes);
    v("bossPalette", bossPalette);
    v("cycleLerpTime", cycleLerpTime);
    v("includeCamera", includeCamera);
    v("backgroundCamera", backgroundCamera);
    v("affectedRenderers", affectedRenderers);
  }

 private:
  platform::Routine Blend(Palette palette);
  platform::Color ColorAt(const Palette& palette, size_t i);
};

}  // namespace qv
