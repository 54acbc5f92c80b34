#include "platform/time/TrustedClock.h"

#include <utility>

#include "platform/time/SystemClock.h"

namespace platform {

TrustedClock::TrustedClock()
    : TrustedClock([] { return clock::WallNow(); }, [] { return clock::SteadyNow(); }) {}

TrustedClock::TrustedClock(WallSource wall, SteadySource steady)
    : wall_(std::move(wall)), steady_(std::move(steady)) {}

void TrustedClock::StartSession() {
  // The device clock may have been changed while the application was away,
  // and there is no time server to ask, so each session re-anchors.
  wallAnchor_ = wall_();
  steadyAnchor_ = steady_();
  anchored_ = true;
  open_ = true;
}

void TrustedClock::EndSession() { open_ = false; }

DateTime TrustedClock::Now() const {
  if (!anchored_) return DateTime::FromSystemClock(wall_());
  // Kept in ticks so a session far from 1970 cannot overflow the nanosecond clock.
  return DateTime::FromSystemClock(wallAnchor_)
      .Add(std::chrono::floor<TimeSpan>(steady_() - steadyAnchor_));
}

}  // namespace platform
