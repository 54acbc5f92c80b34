#pragma once
// A combo score that lives as long as its countdown: each hit adds score and
// time, and when the countdown runs out the score falls back to its minimum.
#include "platform/scene/Component.h"
#include "toolkit/FloatSetting.h"
#include "toolkit/IntSetting.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class TimedComboCounter : public platform::Component {
  PLATFORM_COMPONENT(TimedComboCounter)
 public:
  IntEvent onComboCounterChange;
  FloatEvent onComboTimeMaxChange;
  FloatEvent onComboTimerChange;
  BoolEvent onIsRunning;
  bool isRunning = false;
  FloatSetting timeSettings;
  IntSetting comboSettings;
  float comboTimer = 0;
  int comboScore = 0;

  void Initialize(const FloatSetting& time, const IntSetting& combo);
  void Update() override;
  void StopTimer();
  void StartTimer() { StartTimer(timeSettings.start); }
  void StartTimer(float start);
  int AddComboScore(int add);
  void AddTime(float add);
  float ComboTimer() const { return comboTimer; }
  float ComboScore() const { return static_cast<float>(comboScore); }

  template <class V> void Fields(V& v) {
    v("isRunning", isRunning);
    v("timeSettings", timeSettings);
    v("comboSettings", comboSettings);
    v("comboTimer", comboTimer);
    v("comboScore", comboScore);
    v("onComboCounterChange", onComboCounterChange);
    v("onComboTimeMaxChange", onComboTimeMaxChange);
    v("onComboTimerChange", onComboTimerChange);
    v("onIsRunning", onIsRunning);
  }
};

}  // namespace qv
