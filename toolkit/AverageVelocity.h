#pragma once
// Tracks the mean of the last few velocity samples and decides when a body
// has come to a full stop (slow for long enough).
#include <vector>

#include "platform/math/Vector3.h"

namespace qv {

class AverageVelocity {
 public:
  // Authored settings.
  int precision = 10;           // samples averaged
  float stoppedMoving = 10;     // average speed below which the body is slowing down
  float timeToFullStop = 0.5f;  // how long slow must last; negative stops at once

  // timeIndex is the caller's current time.
  void Register(platform::Vector3 velocity, float timeIndex);
  void Restart();

  float VelocityMagnitude() const { return velocityMagnitude; }
  bool IsMoving() const { return isMoving; }
  platform::Vector3 Average() const { return averagevelocity; }

  template <class V>
  void Fields(V& v) {
    v("precision", precision);
    v("stoppedMoving", stoppedMoving);
    v("timeToFullStop", timeToFullStop);
  }

 private:
  void FullStop();

  std::vector<platform::Vector3> velocities;
  platform::Vector3 averagevelocity;
  float velocityMagnitude = 0;
  bool isMoving = false;
  int counted = 0;
  int currentIndex = 0;
  float timerFullStop = 0;  // when a pending full stop falls due; -1 none
};

}  // namespace qv
