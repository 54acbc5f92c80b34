#pragma once
// One modal message bar over a dimmed, touch-blocking background, shown
// while the game waits for something; also the wait for a rewarded ad with
// its time-out. Every wait and tween runs on real time, so it works while a
// run is paused.
#include <functional>
#include <string>

#include "core/SharedPopups.h"
#include "core/UIElement.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Ease.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

class PanelOverlayUI : public MessageBarBase {
  PLATFORM_COMPONENT(PanelOverlayUI)

 public:
  platform::Ref<platform::Image> rayBlocker;
  platform::Ref<platform::Image> panelImage;
  platform::Ref<platform::RectTransform> panelRect;
  platform::Ref<platform::Text> panelText;
  float yOffset = 300;
  float fadeInAlpha = 0.8f;
  float tweenDuration = 0.2f;
  platform::Ease fadeEase = platform::Ease::Linear;
  float hideDelay = 1;
  bool isActive = false;
  bool checkForAds = false;
  double adsTimer = 0;
  std::function<void(bool)> storedAdCallback;

  // The ad service's answer and its settings (the ad block's defaults) until
  // the ad controller fills them in.
  std::function<bool()> isIncentivizedAvailable;
  float adTimeout = 2;
  std::string timeoutText = "There seems to be some issue with the ads network.\nPlease try again.";
  float timeOutOffDelay = 3;

  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("rayBlocker", rayBlocker);
    v("panelImage", panelImage);
    v("panelRect", panelRect);
    v("panelText", panelText);
    v("yOffset", yOffset);
    v("fadeInAlpha", fadeInAlpha);
    v("tweenDuration", tweenDuration);
    v("fadeEase", fadeEase);
    v("hideDelay", hideDelay);
  }

  void ShowPanel(const std::string& displayText, std::function<void()> onShow = {}) override;
  // 0 hides at once; a negative time waits hideDelay; a positive one waits that long.
  void HidePanel(float time, std::function<void()> onHide = {}) override;
  void ShowWaitForAd(const std::string& displayText, std::function<void(bool)> adsAvailable);

  void Update() override;

 protected:
  void OnInitialize() override;

 private:
  platform::Routine HideRoutine(float time, std::function<void()> onHide);
  void SetAlphas(float dimmer, float bar);
  bool AdAvailable() const { return isIncentivizedAvailable && isIncentivizedAvailable(); }
  platform::RoutineHandle hideRoutine_;
};

}  // namespace qv
