#pragma once
// The start-up layer: it shows the splash pictures, fades them, and keeps a
// loading screen over the game until the game is ready to be seen. One
// instance, kept across scene loads.
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"

namespace qv {

struct SplashScreenSettings {
  std::vector<platform::Ref<platform::Image>> images;
  float duration = 0;  // seconds the pictures are held before their fade
  template <class V>
  void Fields(V& v) {
    v("images", images);
    v("duration", duration);
  }
};

class SplashScreenFade : public platform::Component {
  PLATFORM_COMPONENT(SplashScreenFade)

 public:
  static inline SplashScreenFade* instance = nullptr;
  float fadeLength = 1;
  bool didFadeOut = false;
  SplashScreenSettings splashScreenImages;
  SplashScreenSettings loadingScreenImages;
  bool destroyWhenDone = true;

  template <class V>
  void Fields(V& v) {
    v("fadeLength", fadeLength);
    v("splashScreenImages", splashScreenImages);
    v("loadingScreenImages", loadingScreenImages);
    v("destroyWhenDone", destroyWhenDone);
  }

  static bool HasInstance() { return instance != nullptr; }
  static SplashScreenFade* Instance() { return instance; }
  // Fades the loading screen out when the layer still exists.
  static void FadeOutScreen();
  void FadeOut();
  static void UpdateAlpha(float alpha, const std::vector<platform::Ref<platform::Image>>& images);

  void Start() override;
  void OnDestroy() override;

 private:
  platform::Routine Fade(SplashScreenSettings* images, bool loading);
  bool fadingOut_ = false;
};

}  // namespace qv
