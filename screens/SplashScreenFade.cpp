/*
 * Fades out two sets of images: the splash set after Start, and the loading set when FadeOutScreen
 * is called. Both use the same Fade routine, but only the loading fade ends the object's life or
 * switches it off. The static instance lets callers reach the screen without a reference.
 */
#include "screens/SplashScreenFade.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace qv {

void SplashScreenFade::Start() {
  // The object has to survive the scene change that the loading images cover.
  if (platform::Engine* engine = platform::Engine::Current()) engine->DontDestroyOnLoad(gameObject());
  instance = this;
  StartCoroutine(Fade(&splashScreenImages, false));
}

void SplashScreenFade::OnDestroy() {
  // A newer screen may have taken over the instance, so only its current holder clears it.
  if (instance == this) instance = nullptr;
}

void SplashScreenFade::FadeOutScreen() {
  if (instance) instance->FadeOut();
}

void SplashScreenFade::FadeOut() {
  // A repeated request would start a second fade over the same images.
  if (didFadeOut || fadingOut_) return;
  fadingOut_ = true;
  StartCoroutine(Fade(&loadingScreenImages, true));
}

void SplashScreenFade::UpdateAlpha(float alpha, const std::vector<platform::Ref<platform::Image>>& images) {
  for (const auto& image : images)
    if (image) {
      platform::Color c = image->color;
      c.a = alpha;
      image->color = c;
    }
}

platform::Routine SplashScreenFade::Fade(SplashScreenSettings* images, bool loading) {
  co_await platform::Wait(images->duration);
  float progress = 0;
  // Progress per second: a length of 2 gives 0.5. A length of zero or less would divide badly, so
  // a very high speed ends the fade almost at once.
  const float speed = fadeLength > 0 ? 1 / fadeLength : 1000;
  while (true) {
    if (progress > 1) {
      UpdateAlpha(0, images->images);
      if (!loading)
        for (const auto& image : images->images)
          if (image) image->gameObject()->SetActive(false);
      break;
    }
    progress += platform::Time::deltaTime() * speed;
    UpdateAlpha(1 - std::clamp(progress, 0.0f, 1.0f), images->images);
    co_await platform::NextFrame();
  }
  if (!loading) co_return;
  didFadeOut = true;
  if (destroyWhenDone) {
    // Cleared before destruction, so FadeOutScreen can't reach an object about to go.
    if (instance == this) instance = nullptr;
    gameObject()->scene()->Destroy(gameObject());
  } else {
    gameObject()->SetActive(false);
  }
}

}  // namespace qv
