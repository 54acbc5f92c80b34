#pragma once
// Places the one live world map from its blueprint and initialises it.
#include "core/GameBehaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace qv {

class WorldSelect;

class WorldSelectSpawner : public GameBehaviour {
  PLATFORM_COMPONENT(WorldSelectSpawner)

 public:
  platform::Ref<platform::GameObject> worldSelectPrefab;
  platform::Ref<WorldSelect> activeWorldSelect;

  template <class V>
  void Fields(V& v) {
    v("worldSelectPrefab", worldSelectPrefab);
  }

 protected:
  void OnInitialize() override;
};

}  // namespace qv
