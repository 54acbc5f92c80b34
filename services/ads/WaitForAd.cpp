/*
 * Runs the overlay from Show through waiting and failure to Hide. Update counts game time to the
 * time-out, keeps the failure up for its set length, then hides; ForcedFail enters that failure
 * state early. Hide runs the stored fail-back after a failure, then fades out and switches the
 * object off.
 */
#include "services/ads/WaitForAd.h"

#include <algorithm>

#include "core/GameController.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace qv {

void WaitForAd::Show(std::function<void()> failBack) {
  // While the overlay is visible, a second call is ignored and its fail-back is dropped.
  if (isVisible) return;
  gameObject()->SetActive(true);
  onShowWaitForAdScreen.Invoke();
  fade_.Stop();
  // A stopped fade-out never reaches its own reset of this flag.
  fadingOut_ = false;
  fade_ = StartCoroutine(FadeIn());
  didFail = false;
  isVisible = true;
  currentWait = 0;
  failBackAction = std::move(failBack);
}

void WaitForAd::Update() {
  if (gameController && gameController->IsPaused()) return;
  currentWait += platform::Time::deltaTime();
  // With lengthWait 10 and lengthShowFailed 3, the wait fails at 10 and hides at 13.
  if (currentWait >= lengthWait && !didFail) {
    Fail();
  } else if (currentWait >= lengthWait + lengthShowFailed && didFail && isVisible) {
    Hide();
  }
}

void WaitForAd::Fail() {
  didFail = true;
  currentWait = lengthWait;
  onShowAdFailedScreen.Invoke();
}

void WaitForAd::ForcedFail(const std::string& reason) {
  didFail = true;
  // Jumping the counter to the time-out gives an early failure its full display time.
  currentWait = lengthWait;
  onShowAdFailedForcedScreen.Invoke(reason);
}

void WaitForAd::Hide() {
  isVisible = false;
  if (failBackAction && didFail) {
    // Taken first: the fail-back may show the overlay again.
    std::function<void()> failBack = std::move(failBackAction);
    failBackAction = nullptr;
    failBack();
  }
  onHideWaitForAdScreen.Invoke();
  // A second hide during the fade-out lets the running one finish.
  if (gameObject()->activeInHierarchy() && enabled() && !fadingOut_) {
    fade_.Stop();
    fadingOut_ = true;
    fade_ = StartCoroutine(FadeOut());
  }
}

void WaitForAd::SetAlpha(float alpha) {
  if (!background) return;
  background->color.a = alpha;
}

platform::Routine WaitForAd::FadeIn() {
  float t = 0;
  while (t < 1) {
    // Clamping makes the last step read the curve exactly at 1.
    t = std::min(t + platform::Time::deltaTime(), 1.0f);
    SetAlpha(alphaCurve.Evaluate(t));
    co_await platform::NextFrame{};
  }
}

platform::Routine WaitForAd::FadeOut() {
  float t = 0;
  while (t < 1) {
    t = std::min(t + platform::Time::deltaTime(), 1.0f);
    // Reads the fade-in curve backwards: at t = 0.25 it evaluates 0.75.
    SetAlpha(alphaCurve.Evaluate(1 - t));
    co_await platform::NextFrame{};
  }
  fadingOut_ = false;
  gameObject()->SetActive(false);
}

// The forced failure is wired in code because it carries the network's reason; the ShowFailed
// message uses timeoutReason instead.
void WaitForAdView::Awake() {
  if (auto* overlay = gameObject()->GetComponent<WaitForAd>())
    overlay->onShowAdFailedForcedScreen.AddListener(
        [view = platform::Ref<WaitForAdView>(this)](const std::string& reason) {
          if (view) view->ShowFailed(reason);
        });
}

bool WaitForAdView::AnswersMessage(std::string_view name) const {
  // Keep these names in step with those ReceiveMessage handles.
  return name == "ShowWaiting" || name == "ShowFailed";
}

bool WaitForAdView::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "ShowWaiting") {
    if (waitingPanel) waitingPanel->SetActive(true);
    if (failedPanel) failedPanel->SetActive(false);
    return true;
  }
  if (name == "ShowFailed") {
    ShowFailed(timeoutReason);
    return true;
  }
  return false;
}

void WaitForAdView::ShowFailed(const std::string& reason) {
  if (waitingPanel) waitingPanel->SetActive(false);
  if (failedPanel) failedPanel->SetActive(true);
  if (reasonText) reasonText->text = reason;
}

}  // namespace qv
