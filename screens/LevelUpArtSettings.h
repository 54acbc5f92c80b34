#pragma once
// The level-up popup's pictures of the features a level unlocks, one per
// tutorial step (art settings' `levelUpArtSettings`).
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "progression/LevelingRewardSettings.h"

namespace qv {

struct UnlockableFeatureArt {
  qv::TutorialStep TutorialStep = qv::TutorialStep::BasicControls;
  std::string title;
  std::shared_ptr<platform::Sprite> icon;
  template <class V>
  void Fields(V& v) {
    v("TutorialStep", TutorialStep);
    v("title", title);
    v("icon", icon);
  }
};

struct LevelUpArtSettings {
  std::vector<UnlockableFeatureArt> UnlockableFeatures;
  // The first feature of the step, or none.
  const UnlockableFeatureArt* Find(qv::TutorialStep step) const {
    for (const UnlockableFeatureArt& f : UnlockableFeatures)
      if (f.TutorialStep == step) return &f;
    return nullptr;
  }
  template <class V>
  void Fields(V& v) {
    v("UnlockableFeatures", UnlockableFeatures);
  }
};

}  // namespace qv
