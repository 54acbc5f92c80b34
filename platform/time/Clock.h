#pragma once
// The one source of real time. Tests inject a ManualClock.
#include <chrono>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on a monotonic scale.
  virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  double Now() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 0.0) : now_(start) {}
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }
  void Set(double seconds) { now_ = seconds; }

 private:
  double now_;
};

}  // namespace platform
