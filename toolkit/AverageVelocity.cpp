#include "toolkit/AverageVelocity.h"

#include <algorithm>

namespace qv {

void AverageVelocity::Register(platform::Vector3 velocity, float timeIndex) {
  // At least one slot: a precision of 0 would leave nowhere to write.
  const int slots = std::max(precision, 1);
  if (static_cast<int>(velocities.size()) != slots) {
    velocities.assign(static_cast<std::size_t>(slots), platform::Vector3{});
    counted = 0;
    currentIndex = 0;
  }
  velocities[static_cast<std::size_t>(currentIndex)] = velocity;
  currentIndex = (currentIndex + 1) % slots;
  counted = std::min(counted + 1, slots);

  platform::Vector3 sum;
  for (int i = 0; i < counted; ++i) sum += velocities[static_cast<std::size_t>(i)];
  averagevelocity = sum / static_cast<float>(counted);
  velocityMagnitude = averagevelocity.magnitude();

  if (velocityMagnitude >= stoppedMoving) {
    isMoving = true;
    timerFullStop = -1;
  } else if (timeToFullStop < 0) {
    FullStop();
  } else if (timerFullStop < 0) {
    timerFullStop = timeIndex + timeToFullStop;
  } else if (timeIndex > timerFullStop) {
    FullStop();
  }
}

void AverageVelocity::FullStop() {
  counted = 0;
  currentIndex = 0;
  isMoving = false;
}

void AverageVelocity::Restart() { FullStop(); }

}  // namespace qv
