// The headless clock file: any text gives a start between the first start and
// the latest moment the clock can count on, and the clock run from it for any
// length of play never reads earlier than where it started.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/HeadlessClock.h"
#include "platform/time/SystemClock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // The first eight bytes are the seconds played; the rest is the file's line.
  double elapsed = 0;
  std::memcpy(&elapsed, data, sizeof elapsed);
  const std::string text(reinterpret_cast<const char*>(data + 8), size - 8);
  const platform::DateTime start = qv::HeadlessClockStart(text);
  if (start < qv::HeadlessClockFirstStart() || start > qv::HeadlessClockLatest()) std::abort();
  platform::clock::Inject(start.ToSystemClock(), [elapsed] { return elapsed; });
  if (platform::clock::WallNow() < start.ToSystemClock()) std::abort();
  platform::clock::Reset();
  return 0;
}
