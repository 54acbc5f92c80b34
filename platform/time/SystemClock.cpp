#include "platform/time/SystemClock.h"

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

std::chrono::nanoseconds Elapsed(const Source& s) {
  const double seconds = s.elapsed ? s.elapsed() : 0.0;
  return std::chrono::nanoseconds(static_cast<long long>(seconds * 1e9));
}

}  // namespace

std::chrono::system_clock::time_point WallNow() {
  const Source& s = Current();
  if (!s.injected) return std::chrono::system_clock::now();
  return s.start + std::chrono::duration_cast<std::chrono::system_clock::duration>(Elapsed(s));
}

std::chrono::steady_clock::time_point SteadyNow() {
  const Source& s = Current();
  if (!s.injected) return std::chrono::steady_clock::now();
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(Elapsed(s)));
}

void Inject(std::chrono::system_clock::time_point start, std::function<double()> elapsedSeconds) {
  Source& s = Current();
  s.injected = true;
  s.start = start;
  s.elapsed = std::move(elapsedSeconds);
}

void Reset() { Current() = Source{}; }

bool Injected() { return Current().injected; }

}  // namespace platform::clock
