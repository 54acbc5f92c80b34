#pragma once
// Current UTC time that changes of the device clock cannot move while the
// application runs: the wall clock is read once when a session opens, and the
// time since then comes from a monotonic clock.
#include <chrono>
#include <functional>

#include "platform/time/DateTime.h"

namespace platform {

class TrustedClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using WallSource = std::function<TimePoint()>;
  using SteadySource = std::function<std::chrono::steady_clock::time_point()>;

  TrustedClock();
  // Clock sources for tests.
  TrustedClock(WallSource wall, SteadySource steady);

  void StartSession();
  void EndSession();
  bool SessionOpen() const { return open_; }

  // UTC kind. Before any session, the wall clock itself.
  DateTime Now() const;

 private:
  WallSource wall_;
  SteadySource steady_;
  TimePoint wallAnchor_{};
  std::chrono::steady_clock::time_point steadyAnchor_{};
  bool anchored_ = false;
  bool open_ = false;
};

}  // namespace platform
