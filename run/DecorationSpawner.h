#pragma once
// Gives a floor object a random base shape and, by chance, a few random
// decorations when the floor is built.
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/scene/GameObject.h"
#include "toolkit/MinMaxFloat.h"

namespace qv {

class DecorationSpawner : public GameBehaviour {
  PLATFORM_COMPONENT(DecorationSpawner)

 public:
  std::vector<platform::Ref<platform::GameObject>> basePrefabs;
  std::vector<platform::Ref<platform::GameObject>> decorationPrefabs;
  int minDecorations = 0;
  int maxDecorations = 2;
  bool disableShadowCasting = false;
  std::vector<platform::Ref<platform::GameObject>> _currentDecorations;

  // The chance is drawn within the range (each end clamped to 0..1).
  void SpawnRandomDecorations(const MinMaxFloat& decoPercentageLimit);

  template <class V>
  void Fields(V& v) {
    v("basePrefabs", basePrefabs);
    v("decorationPrefabs", decorationPrefabs);
    v("minDecorations", minDecorations);
    v("maxDecorations", maxDecorations);
    v("disableShadowCasting", disableShadowCasting);
  }

 protected:
  void OnInitialize() override {}
};

}  // namespace qv
