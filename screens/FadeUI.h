#pragma once
// The black fade of the main scene: in, the caller's action behind it, out,
// with the run paused from the start of the fade-in to the end of the
// fade-out. The tween ends are bound here when the layer is initialised, so
// no template can leave them out; a fade whose end never comes (no tween, a
// broken template) still ends after `fadeTimeout` seconds of real time, logged.
#include <functional>
#include <string>

#include "core/GameBehaviour.h"
#include "platform/routine/Routine.h"

namespace qv {

class FadeUI : public GameBehaviour {
  PLATFORM_COMPONENT(FadeUI)

 public:
  std::string fadeInAnimation = "Fade_In";
  std::string fadeOutAnimation = "Fade_Out";
  bool fadeInCompleted = false;
  float fadeTimeout = 3;

  template <class V>
  void Fields(V& v) {
    v("fadeInAnimation", fadeInAnimation);
    v("fadeOutAnimation", fadeOutAnimation);
    v("fadeTimeout", fadeTimeout);
  }

  void DoAfterFade(std::function<void()> action, float endTime);
  void DoAfterFadeIn(std::function<void()> action);
  void FadeOut();
  void DelayedFadeOut(float delay);
  void HasFadedIn();
  void CompletedFadeOut();

  // A fade is under way: from its start to the end of its fade-out.
  bool IsFading() const { return fading_; }

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  platform::Routine FadeRoutine(std::function<void()> action, float endTime, bool fadeOut);
  platform::Routine FadeOutWatch(int generation);
  platform::Routine DelayedFadeOutRoutine(float delay);
  void StartFade();
  void PauseRun();
  void UnpauseRun();
  platform::Component* Host();

  bool fading_ = false;
  bool bound_ = false;
  int fadeOutGeneration_ = 0;
};

}  // namespace qv
