#pragma once
// A duration stored as 100-nanosecond ticks ("ticks"), the unit the saved and
// remote data use.
#include <cstdint>
#include <string>

#include "platform/time/DateTime.h"

namespace qv {

using platform::TimeSpan;

class TimeSpanSerializable {
 public:
  static constexpr std::int64_t TICKS_PER_SECOND = 10000000;

  std::int64_t ticks = 0;

  TimeSpanSerializable() = default;
  // Whole minutes; an int of minutes always fits in 64-bit ticks.
  explicit TimeSpanSerializable(int minutes) : ticks(std::int64_t{minutes} * 600000000) {}

  TimeSpan Span() const { return TimeSpan(ticks); }
  void SetSpan(TimeSpan span) { ticks = span.count(); }
  operator TimeSpan() const { return Span(); }

  float Seconds() const { return static_cast<float>(ticks) / static_cast<float>(TICKS_PER_SECOND); }

  template <class V>
  void Fields(V& v) {
    v("ticks", ticks);
  }
};

// Authored time formats; the hub and the art settings each carry one.
class TimeFormatter {
 public:
  std::string formatDays = "{0:0} days";
  std::string formatHours = "{2:0} hours";
  std::string formatSeconds = "{3:0}:{5:00}";

  template <class V>
  void Fields(V& v) {
    v("formatDays", formatDays);
    v("formatHours", formatHours);
    v("formatSeconds", formatSeconds);
  }
};

}  // namespace qv
