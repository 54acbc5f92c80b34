/*
 * Raises and lowers a message bar by fading a dimmer, an image and a text while the bar slides in
 * from below, and waits for an ad behind it. isActive decides whether a show animates or only
 * swaps the text. A delayed hide is a routine that tweens everything out, switches the object off
 * and then reports back. The ad wait starts once the bar is up; Update then ends it with an ad or
 * at a deadline, answering through the stored callback.
 */
#include "screens/PanelOverlayUI.h"

#include "core/ScreenTweens.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UITweens.h"

namespace qv {

namespace {

void RealTime(const std::shared_ptr<platform::Tweener>& t, platform::Ease ease) {
  if (!t) return;
  t->SetEase(ease);
  t->SetUpdate(true);
}

}  // namespace

void PanelOverlayUI::OnInitialize() {
  UIElement::OnInitialize();
  isActive = false;
  SetActive(gameObject(), false);
}

void PanelOverlayUI::SetAlphas(float dimmer, float bar) {
  if (rayBlocker) {
    platform::Color c = rayBlocker->color;
    c.a = dimmer;
    rayBlocker->color = c;
  }
  if (panelImage) {
    platform::Color c = panelImage->color;
    c.a = bar;
    panelImage->color = c;
  }
  if (panelText) {
    platform::Color c = panelText->color;
    c.a = bar;
    panelText->color = c;
  }
}

void PanelOverlayUI::ShowPanel(const std::string& displayText, std::function<void()> onShow) {
  // Read before the block below sets isActive; otherwise a first show would also run onShow at
  // once, ahead of the slide's end.
  const bool wasActive = isActive;
  if (!isActive) {
    if (hideRoutine_) StopCoroutine(hideRoutine_);
    SetActive(gameObject(), true);
    isActive = true;
    if (panelRect) panelRect->SetAnchoredPosition({0, -yOffset});
    SetAlphas(0, 0);
    if (rayBlocker) RealTime(platform::UITweens::Fade(*rayBlocker, fadeInAlpha, tweenDuration), fadeEase);
    if (panelImage) RealTime(platform::UITweens::Fade(*panelImage, 1, tweenDuration), fadeEase);
    if (panelText) RealTime(platform::UITweens::Fade(*panelText, 1, tweenDuration), fadeEase);
    if (panelRect) {
      auto move = platform::UITweens::AnchorPosY(*panelRect, 0, tweenDuration);
      RealTime(move, fadeEase);
      // Tied to the slide alone, so it runs once and not after each fade.
      if (move && onShow) move->OnComplete(onShow);
    } else if (onShow) {
      onShow();
    }
  }
  if (panelText) panelText->text = displayText;
  if (wasActive && onShow) onShow();
}

void PanelOverlayUI::HidePanel(float time, std::function<void()> onHide) {
  if (time == 0) {
    isActive = false;
    SetActive(gameObject(), false);
    if (onHide) onHide();
    return;
  }
  if (time < 0) time = hideDelay;
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    // Nothing is shown, so there is nothing to tween away.
    isActive = false;
    if (onHide) onHide();
    return;
  }
  // One hide waits at a time: a later call replaces it, and the replaced onHide does not run.
  if (hideRoutine_) StopCoroutine(hideRoutine_);
  hideRoutine_ = StartCoroutine(HideRoutine(time, std::move(onHide)));
}

platform::Routine PanelOverlayUI::HideRoutine(float time, std::function<void()> onHide) {
  co_await platform::WaitRealtime(time);
  if (rayBlocker) RealTime(platform::UITweens::Fade(*rayBlocker, 0, tweenDuration), fadeEase);
  if (panelImage) RealTime(platform::UITweens::Fade(*panelImage, 0, tweenDuration), fadeEase);
  if (panelRect) RealTime(platform::UITweens::AnchorPosY(*panelRect, -yOffset, tweenDuration), fadeEase);
  if (panelText) RealTime(platform::UITweens::Fade(*panelText, 0, tweenDuration), fadeEase);
  // The tweens need this time before the object goes off: a hide of 1 s with 0.2 s tweens reports
  // after about 1.2 s.
  co_await platform::WaitRealtime(tweenDuration);
  isActive = false;
  SetActive(gameObject(), false);
  if (onHide) onHide();
}

void PanelOverlayUI::ShowWaitForAd(const std::string& displayText,
                                   std::function<void(bool)> adsAvailable) {
  ShowPanel(displayText, [this, adsAvailable] {
    if (AdAvailable()) {
      HidePanel(0);
      if (adsAvailable) adsAvailable(true);
      return;
    }
    checkForAds = true;
    // A deadline, not a duration: at 10 s with a 2 s time-out it is 12.
    adsTimer = platform::Time::realtimeSinceStartup() + adTimeout;
    storedAdCallback = adsAvailable;
  });
}

void PanelOverlayUI::Update() {
  if (!checkForAds) return;
  // Tested before the deadline, so an ad found on the last frame still counts.
  if (AdAvailable()) {
    checkForAds = false;
    HidePanel(0);
    // Emptied before the call, so a callback that starts a new wait keeps the one it stores.
    if (auto cb = std::exchange(storedAdCallback, {})) cb(true);
    return;
  }
  if (adsTimer > platform::Time::realtimeSinceStartup()) return;
  checkForAds = false;
  ShowPanel(timeoutText);
  HidePanel(timeOutOffDelay, [this] {
    if (auto cb = std::exchange(storedAdCallback, {})) cb(false);
  });
}

}  // namespace qv
