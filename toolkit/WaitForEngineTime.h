#pragma once
// Wait step of timed routines: counts the scaled frame time down and lets the
// routine go on once the remaining time has dropped below zero. With the time
// scale at 0 the frame time is 0 and the wait stands still.
#include "platform/time/Time.h"

namespace qv {

struct WaitForEngineTime {
  float waitingTime;
  explicit WaitForEngineTime(float time) : waitingTime(time) {}
  bool keepWaiting() {
    waitingTime = waitingTime - platform::Time::deltaTime();
    return waitingTime >= 0;
  }
};

}  // namespace qv
