#pragma once
// Root of the world-space UI: each element is initialised with this root as
// its parent, so every one reaches the same hub.
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/scene/Ref.h"

namespace qv {

class WorldUIController : public GameBehaviour {
  PLATFORM_COMPONENT(WorldUIController)

 public:
  // The aim dots under the hero come with the hero's screens.
  std::vector<platform::Ref<GameBehaviour>> playerDotWorldUIs;

  template <class V>
  void Fields(V& v) {
    v("playerDotWorldUIs", playerDotWorldUIs);
  }

 protected:
  void OnInitialize() override {
    for (auto& dot : playerDotWorldUIs)
      if (GameBehaviour* gb = dot.get()) gb->Initialize(this);
  }
};

}  // namespace qv
