#pragma once
// A body's hit flash: the material shown while it lasts and the health
// bar's shake. Shared by the hero's and the enemies' art settings.
#include <memory>
#include <string>

#include "platform/render/Material.h"

namespace qv {

struct OnHitSettings {
  std::shared_ptr<platform::Material> hitMaterial;
  float duration = 0.1f;
  std::string healthbarAnimationID = "Healthbar_Shake";

  template <class V>
  void Fields(V& v) {
    v("hitMaterial", hitMaterial);
    v("duration", duration);
    v("healthbarAnimationID", healthbarAnimationID);
  }
};

}  // namespace qv
