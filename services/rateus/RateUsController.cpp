/*
 * Runs the rate-us dialog and the request that leads to it. TryShowRateUs queues a callback and
 * starts a routine that waits until pending_ is cleared, which the main menu brings about through
 * OnMainMenuOpened. The routine then shows the dialog if asking is still enabled, waits for an
 * answer or for the dialog to vanish, and runs the queued callbacks. RequestRateUsAfterRun relies
 * on those callbacks to lift the pause it sets, so a path that ends a request has to reach
 * RunCallbacks.
 */
#include "services/rateus/RateUsController.h"

#include "core/GameController.h"
#include "platform/device/Application.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenSystem.h"
#include "run/WorldController.h"
#include "toolkit/DevLog.h"

namespace qv {

void UIRateUs::OnInitialize() { gameObject()->SetActive(false); }

void UIRateUs::SelfAssign(UIController*) {}

void UIRateUs::Show(std::function<void(int)> answer) {
  callback = std::move(answer);
  gameObject()->SetActive(true);
  if (platform::TweenSystem* tweens = platform::TweenSystem::Current(); tweens && !showAnimation.empty())
    tweens->Restart(gameObject(), showAnimation);
}

void UIRateUs::Answer(int answer) {
  // Taken first, so a second tap during the hide answers nothing.
  std::function<void(int)> answerTo = std::move(callback);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly for the next
  // tap's check.
  callback = nullptr;
  if (answerTo) answerTo(answer);
  Hide();
}

void UIRateUs::Hide() {
  platform::TweenSystem* tweens = platform::TweenSystem::Current();
  // The authored hide tween deactivates the dialog at its end; without one it goes at once.
  if (!tweens || hideAnimation.empty() || tweens->Restart(gameObject(), hideAnimation) == 0)
    gameObject()->SetActive(false);
}

bool UIRateUs::AnswersMessage(std::string_view name) const {
  return name == "Yes" || name == "No" || name == "Later" || name == "Deactivate";
}

// The names must match those in AnswersMessage. "Deactivate" hides the dialog without running the
// callback; RequestRoutine then sees it inactive and ends the request with asking left as it was.
bool UIRateUs::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "Yes") Yes();
  else if (name == "No") No();
  else if (name == "Later") Later();
  else if (name == "Deactivate") gameObject()->SetActive(false);
  else return false;
  return true;
}

void RateUsController::OnInitialize() { LoadData(); }

void RateUsController::RequestEnabled(bool value) {
  State().requestEnabled = value;
  SetDirty();
}

void RateUsController::TryShowRateUs(std::function<void()> callback) {
  pending_ = true;
  // A second request while one is open joins it, so each caller hears back once.
  if (callback) callbacks_.push_back(std::move(callback));
  if (!routine_.IsRunning()) routine_ = StartCoroutine(RequestRoutine());
}

void RateUsController::ShowRateUs() { pending_ = false; }

void RateUsController::OnMainMenuOpened(float delay) {
  if (!HaveAppendState()) return;
  // The casts give both branches one common type, which the conditional operator needs.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  host->StartCoroutine(DelayedRelease(delay));
}

platform::Routine RateUsController::DelayedRelease(float delay) {
  // The host may outlive this controller, so after a wait only this reference is used, not the
  // members directly.
  const platform::Ref<RateUsController> self(this);
  // Real frame time: the menu may open while the game is paused.
  while (delay > 0) {
    // With the default 0.5 and frames of 0.25 s, the loop waits two frames; a delay of 0 or less
    // releases at once.
    delay -= platform::Time::unscaledDeltaTime();
    co_await platform::NextFrame{};
  }
  if (self) self->ShowRateUs();
}

platform::Routine RateUsController::RequestRoutine() {
  while (pending_) co_await platform::NextFrame{};
  // Checked after the release, so a change made while the request was waiting counts.
  if (RequestEnabled()) {
    if (!rateUsUI) {
      DevLog::LogError(this, "[RateUs] No rate-us dialog to show; the request is dropped");
    } else {
      // Cleared before Show, or the answer to an earlier request would end the wait below at once.
      answeredRateUs = false;
      asking_ = true;
      const platform::Ref<RateUsController> self(this);
      rateUsUI->Show([self](int answer) {
        if (self) self->OnRequestAnswer(answer);
      });
      // A dialog closed or removed without an answer ends the request too.
      while (!answeredRateUs && rateUsUI && rateUsUI->gameObject()->activeInHierarchy())
        co_await platform::NextFrame{};
      asking_ = false;
    }
  }
  RunCallbacks();
}

void RateUsController::RunCallbacks() {
  // Moved out first, so a callback that queues another one does not change the vector being looped
  // over, and none runs twice.
  std::vector<std::function<void()>> callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& callback : callbacks) callback();
}

void RateUsController::OnRequestAnswer(int answer) {
  if (answer == -1) {
    RequestEnabled(true);
    if (WorldController* world = gameController ? gameController->worldController.Get() : nullptr)
      world->RateUsLaterClicked();
  } else if (answer == 0) {
    RequestEnabled(false);
  } else if (answer == 1) {
    RequestEnabled(false);
    platform::Application::OpenURL(storeDetailsPage + platform::Application::identifier());
  }
  // Set last, since this ends the wait in RequestRoutine and the answer has to be applied by then.
  answeredRateUs = true;
}

void RateUsController::OnDestroy() {
  // Whoever paused for a request that can no longer finish is released.
  pending_ = false;
  RunCallbacks();
}

bool RequestRateUsAfterRun(GameController& hub) {
  RateUsController* rateUs = hub.rateUsController.Get();
  WorldController* world = hub.worldController.Get();
  if (!rateUs || !world || !rateUs->RequestEnabled() || !world->defeatedFirstBoss()) return false;
  // Paused before the request is made, so the callback's unpause cannot come ahead of it.
  hub.PauseGame();
  rateUs->TryShowRateUs([hubRef = platform::Ref<GameController>(&hub)] {
    if (hubRef) hubRef->UnpauseGame();
  });
  return true;
}

}  // namespace qv
