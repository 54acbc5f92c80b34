/*
 * Serves wall and steady time from the standard clocks until Inject supplies a start moment and an
 * elapsed-seconds callable. From then on both readings are computed from that callable at each
 * query, until Reset. The functions share one static Source, so a switch reaches all their
 * callers.
 */
#include "platform/time/SystemClock.h"

#include <algorithm>
#include <utility>

namespace platform::clock {

namespace {

struct Source {
  bool injected = false;
  std::chrono::system_clock::time_point start{};
  std::function<double()> elapsed;
};

Source& Current() {
  static Source source;
  return source;
}

// Elapsed time in nanoseconds, held within what a nanosecond count can carry.
std::chrono::nanoseconds Elapsed(const Source& s) {
  const double seconds = s.elapsed ? s.elapsed() : 0.0;
  constexpr double kMaxSeconds = 9.2e9;  // below 2^63 ns
  // Written as a negation so that NaN, like zero and negative readings, gives zero and never
  // reaches the integer cast.
  if (!(seconds > 0)) return std::chrono::nanoseconds(0);
  return std::chrono::nanoseconds(static_cast<long long>(std::min(seconds, kMaxSeconds) * 1e9));
}

// start + elapsed, stopping at the clock's last moment instead of wrapping.
template <class TimePoint>
TimePoint SaturatingAdd(TimePoint start, typename TimePoint::duration elapsed) {
  // Compares with the room left because the sum itself could overflow.
  if (elapsed > TimePoint::max() - start) return TimePoint::max();
  return start + elapsed;
}

}  // namespace

std::chrono::system_clock::time_point WallNow() {
  const Source& s = Current();
  if (!s.injected) return std::chrono::system_clock::now();
  return SaturatingAdd(s.start,
                       std::chrono::duration_cast<std::chrono::system_clock::duration>(Elapsed(s)));
}

std::chrono::steady_clock::time_point SteadyNow() {
  const Source& s = Current();
  if (!s.injected) return std::chrono::steady_clock::now();
  // Counts from the steady epoch and ignores start: 2.5 elapsed seconds read as 2.5 s.
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(Elapsed(s)));
}

void Inject(std::chrono::system_clock::time_point start, std::function<double()> elapsedSeconds) {
  Source& s = Current();
  s.injected = true;
  s.start = start;
  s.elapsed = std::move(elapsedSeconds);
}

// Also destroys the stored callable.
void Reset() { Current() = Source{}; }

bool Injected() { return Current().injected; }

}  // namespace platform::clock
