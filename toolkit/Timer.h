#pragma once
// A polled countdown on the engine's scaled clock. It never ticks by itself:
// every answer is computed from the clock when asked, and only IsDone changes
// state (it latches once the end has passed).
#include <string>

namespace qv {

class Timer {
 public:
  float duration = 1;
  float start = -1;
  float end = -1;
  bool done = false;
  bool notStartedValue = false;

  Timer() = default;
  explicit Timer(float aDuration) : duration(aDuration) {}
  Timer(float aDuration, bool autoStart) : duration(aDuration), notStartedValue(autoStart) {}
  virtual ~Timer() = default;

  // The clock this timer runs on: the engine's scaled seconds since start.
  virtual float CurrentTime() const;
  virtual void Start();
  void StartOnce(float aDuration);
  void Stop();

  bool IsRunning() const { return start >= 0; }
  bool IsDone();
  float LerpValue() const;
  explicit operator bool() { return IsDone(); }
  explicit operator float() const { return LerpValue(); }
  // Seconds left with `precision` decimals, then `extra` ("2.5s").
  std::string ToString(int precision, const std::string& extra) const;

  template <class V> void Fields(V& v) {
    v("duration", duration);
    v("start", start);
    v("end", end);
    v("done", done);
    v("notStartedValue", notStartedValue);
  }
};

}  // namespace qv
