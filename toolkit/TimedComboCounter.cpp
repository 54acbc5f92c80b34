#include "toolkit/TimedComboCounter.h"

#include "platform/time/Time.h"

namespace qv {

void TimedComboCounter::Initialize(const FloatSetting& time, const IntSetting& combo) {
  timeSettings = time;
  comboSettings = combo;
  onComboTimeMaxChange.Invoke(time.max);
  isRunning = false;
  onIsRunning.Invoke(false);
}

void TimedComboCounter::Update() {
  if (!isRunning) return;
  comboTimer -= platform::Time::deltaTime();
  onComboTimerChange.Invoke(comboTimer);
  if (comboTimer <= 0) StopTimer();
}

void TimedComboCounter::StopTimer() {
  isRunning = false;
  comboScore = comboSettings.min;
  onComboCounterChange.Invoke(comboScore);
  onIsRunning.Invoke(false);
}

void TimedComboCounter::StartTimer(float start) {
  comboScore = comboSettings.start;
  comboTimer = timeSettings.Clamp(start);
  onComboTimerChange.Invoke(comboTimer);
  isRunning = true;
  onIsRunning.Invoke(true);
}

int TimedComboCounter::AddComboScore(int add) {
  if (isRunning)
    comboScore = comboSettings.Clamp(comboScore + add);
  else
    StartTimer();  // a new combo begins at its start score
  onComboCounterChange.Invoke(comboScore);
  return comboScore;
}

void TimedComboCounter::AddTime(float add) {
  if (!isRunning) {
    StartTimer(timeSettings.start + add);
    return;
  }
  comboTimer = timeSettings.Clamp(comboTimer + add);
  onComboTimerChange.Invoke(comboTimer);
}

}  // namespace qv
