/*
 * Hides a change of content behind a fade while the run is paused. StartFade pauses the run and
 * plays the fade-in, whose end sets fadeInCompleted; that releases FadeRoutine, which runs the
 * caller's action and, if asked, fades out after a delay. The end of the fade-out unpauses the
 * run. Both ends are also awaited with a time limit, so a tween end that is not reported does not
 * hold up the flow.
 */
#include "screens/FadeUI.h"

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/time/Time.h"
#include "run/RunController.h"
#include "toolkit/DevLog.h"

namespace qv {

void FadeUI::OnInitialize() {
  if (!bound_) {
    // The fade's ends drive the flow; they are bound once, whatever the content.
    bound_ = true;
    BindTweenEnd(gameObject(), fadeInAnimation, [this] { HasFadedIn(); });
    BindTweenEnd(gameObject(), fadeOutAnimation, [this] { CompletedFadeOut(); });
  }
  SetActive(gameObject(), false);
}

platform::Component* FadeUI::Host() {
  // Routines run on the hub, so the fade goes on whatever the layer's state.
  if (gameController) return gameController;
  return this;
}

void FadeUI::PauseRun() {
  if (gameController)
    if (RunController* run = gameController->runController.Get()) run->Pause();
}

void FadeUI::UnpauseRun() {
  if (gameController)
    if (RunController* run = gameController->runController.Get()) run->Unpause();
}

void FadeUI::StartFade() {
  SetActive(gameObject(), true);
  fading_ = true;
  PauseRun();
  // Cleared before the tween restarts; clearing it afterwards could wipe out an end that was
  // reported at once.
  fadeInCompleted = false;
  ++fadeOutGeneration_;  // a fade-out still being watched belongs to the last fade
  RestartTweens(gameObject(), fadeInAnimation);
}

// endTime is the real time in seconds between the action and the fade-out.
void FadeUI::DoAfterFade(std::function<void()> action, float endTime) {
  StartFade();
  Host()->StartCoroutine(FadeRoutine(std::move(action), endTime, true));
}

// Leaves the screen covered and the run paused after the action; the caller has to start the
// fade-out itself.
void FadeUI::DoAfterFadeIn(std::function<void()> action) {
  StartFade();
  Host()->StartCoroutine(FadeRoutine(std::move(action), 0, false));
}

platform::Routine FadeUI::FadeRoutine(std::function<void()> action, float endTime, bool fadeOut) {
  const platform::Ref<FadeUI> self(this);
  // Measured in real time, so the limit still expires when game time stands still.
  const double deadline = platform::Time::realtimeSinceStartup() + fadeTimeout;
  co_await platform::WaitUntil([self, deadline] {
    return !self || self->fadeInCompleted || platform::Time::realtimeSinceStartup() >= deadline;
  });
  if (!self) co_return;
  if (!self->fadeInCompleted) {
    DevLog::LogWarning(self.get(), "[FadeUI] The fade-in did not end within {0} s; going on",
                       self->fadeTimeout);
    self->fadeInCompleted = true;
  }
  // Runs after a timeout too, so the caller's work is delayed but not lost.
  if (action) action();
  if (!fadeOut) co_return;
  co_await platform::WaitRealtime(endTime);
  // The layer may have been destroyed by the action or during the wait.
  if (self) self->FadeOut();
}

void FadeUI::FadeOut() {
  // No fade is in progress, so there is no pause of its own to lift and the tween plays without a
  // watch.
  if (!fading_) {
    RestartTweens(gameObject(), fadeOutAnimation);
    return;
  }
  RestartTweens(gameObject(), fadeOutAnimation);
  Host()->StartCoroutine(FadeOutWatch(fadeOutGeneration_));
}

// Lifts the pause if the fade-out's end is not reported in time. The generation ties it to one
// fade: a watch started with 1 gives up once StartFade has raised the counter to 2, instead of
// unpausing the run under the new fade.
platform::Routine FadeUI::FadeOutWatch(int generation) {
  const platform::Ref<FadeUI> self(this);
  const double deadline = platform::Time::realtimeSinceStartup() + fadeTimeout;
  co_await platform::WaitUntil([self, generation, deadline] {
    return !self || !self->fading_ || self->fadeOutGeneration_ != generation ||
           platform::Time::realtimeSinceStartup() >= deadline;
  });
  // Sorts out why the wait ended; only a timeout of the same, still open fade goes on.
  if (!self || !self->fading_ || self->fadeOutGeneration_ != generation) co_return;
  DevLog::LogWarning(self.get(), "[FadeUI] The fade-out did not end within {0} s; unpausing",
                     self->fadeTimeout);
  self->CompletedFadeOut();
}

void FadeUI::DelayedFadeOut(float delay) { Host()->StartCoroutine(DelayedFadeOutRoutine(delay)); }

platform::Routine FadeUI::DelayedFadeOutRoutine(float delay) {
  const platform::Ref<FadeUI> self(this);
  co_await platform::WaitRealtime(delay);
  if (self) self->FadeOut();
}

void FadeUI::HasFadedIn() { fadeInCompleted = true; }

void FadeUI::CompletedFadeOut() {
  // Clearing the flag also ends a pending FadeOutWatch quietly, without its warning.
  fading_ = false;
  UnpauseRun();
}

// Lets the fade's steps be triggered by name as well as by the bound tween ends; AnswersMessage
// must list the same names.
bool FadeUI::ReceiveMessage(std::string_view name, const std::any& arg) {
  if (name == "HasFadedIn") {
    HasFadedIn();
    return true;
  }
  if (name == "CompletedFadeOut") {
    CompletedFadeOut();
    return true;
  }
  if (name == "FadeOut") {
    FadeOut();
    return true;
  }
  (void)arg;
  return false;
}

bool FadeUI::AnswersMessage(std::string_view name) const {
  return name == "HasFadedIn" || name == "CompletedFadeOut" || name == "FadeOut";
}

}  // namespace qv
