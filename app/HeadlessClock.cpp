/*
 * Picks the moment a headless session's clock starts from, given the text saved by an earlier
 * session, by passing it through a parse, an upper limit and a lower limit in that order.
 */
#include "app/HeadlessClock.h"

#include "toolkit/DevLog.h"

namespace qv {

platform::DateTime HeadlessClockFirstStart() {
  // The parse returns an optional, dereferenced unchecked because the text is a fixed literal.
  return *platform::DateTime::TryParseRoundTrip("2026-03-02T09:00:00.0000000Z");
}

platform::DateTime HeadlessClockLatest() {
  // The system clock counts nanoseconds to 2262; this leaves decades of play.
  return *platform::DateTime::TryParseRoundTrip("2200-01-01T00:00:00.0000000Z");
}

platform::DateTime HeadlessClockStart(const std::optional<std::string>& saved) {
  const platform::DateTime first = HeadlessClockFirstStart();
  if (!saved) return first;
  const auto parsed = platform::DateTime::TryParseRoundTrip(*saved);
  if (!parsed) {
    DevLog::LogWarning(nullptr, "[Clock] The headless clock file holds no readable time (\"" +
                                    saved->substr(0, 64) + "\"); it starts again from " +
                                    first.ToString("O"));
    return first;
  }
  // Strictly later, so a saved time of exactly 2200-01-01T00:00:00 is still accepted.
  if (*parsed > HeadlessClockLatest()) {
    DevLog::LogWarning(nullptr, "[Clock] The headless clock file's time " + *saved +
                                    " is too far ahead to count on; it starts again from " +
                                    first.ToString("O"));
    return first;
  }
  // A saved 2026-03-01 gives the first start of 2026-03-02T09:00, while a saved 2026-03-05 is
  // returned as it is.
  return *parsed > first ? *parsed : first;
}

}  // namespace qv
