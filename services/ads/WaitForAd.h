#pragma once
// The full-screen overlay shown while a rewarded video is awaited: fades its
// background in and out along an authored curve, counts the wait, fails on a
// time-out or when the network reports a show failure, and on hiding after
// a failure runs its caller's fail-back. What each state draws is authored
// and driven by its four events.
#include <functional>
#include <string>

#include "core/GameBehaviour.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace qv {

class WaitForAd : public GameBehaviour {
  PLATFORM_COMPONENT(WaitForAd)

 public:
  platform::Ref<platform::Image> background;
  float lengthWait = 0;
  float lengthShowFailed = 0;
  float currentWait = 0;
  bool didFail = false;
  bool isVisible = false;
  platform::UIEvent<> onShowWaitForAdScreen;
  platform::UIEvent<> onShowAdFailedScreen;
  platform::UIEvent<const std::string&> onShowAdFailedForcedScreen;
  platform::UIEvent<> onHideWaitForAdScreen;
  platform::AnimationCurve alphaCurve;
  std::function<void()> failBackAction;

  template <class V>
  void Fields(V& v) {
    v("background", background);
    v("lengthWait", lengthWait);
    v("lengthShowFailed", lengthShowFailed);
    v("onShowWaitForAdScreen", onShowWaitForAdScreen);
    v("onShowAdFailedScreen", onShowAdFailedScreen);
    v("onShowAdFailedForcedScreen", onShowAdFailedForcedScreen);
    v("onHideWaitForAdScreen", onHideWaitForAdScreen);
    v("alphaCurve", alphaCurve);
  }

  void Show(std::function<void()> failBack);
  void Hide();
  void ForcedFail(const std::string& reason);
  bool IsVisible() const { return isVisible; }
  bool Failed() const { return didFail; }

  void Update() override;

 protected:
  void OnInitialize() override {}

 private:
  void Fail();
  void SetAlpha(float alpha);
  platform::Routine FadeIn();
  platform::Routine FadeOut();
  platform::RoutineHandle fade_;
  bool fadingOut_ = false;
};

// The overlay's look per state: the waiting panel, the failure panel and
// its reason text, switched by the overlay's authored events.
class WaitForAdView : public platform::Component {
  PLATFORM_COMPONENT(WaitForAdView)

 public:
  platform::Ref<platform::GameObject> waitingPanel;
  platform::Ref<platform::GameObject> failedPanel;
  platform::Ref<platform::Text> reasonText;
  std::string timeoutReason = "No video is ready right now.";

  template <class V>
  void Fields(V& v) {
    v("waitingPanel", waitingPanel);
    v("failedPanel", failedPanel);
    v("reasonText", reasonText);
    v("timeoutReason", timeoutReason);
  }

  void Awake() override;
  bool AnswersMessage(std::string_view name) const override;
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;

 private:
  void ShowFailed(const std::string& reason);
};

}  // namespace qv
