#pragma once
// Calendar dates and times: 100-ns ticks since 0001-01-01 00:00 (proleptic
// Gregorian) with a kind, the form the stored and remote data use. Text forms
// follow the invariant culture: "O" round-trips the value with its kind,
// custom patterns ("MM/dd/yyyy HH:mm:ss", "yyyy-MM-dd", "MMMM") format and
// parse exactly.
#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A span of 100-ns ticks; std::chrono's durations convert into it exactly
// (minutes(5), seconds(2), milliseconds(10)).
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

constexpr std::int64_t kTicksPerMillisecond = 10000;
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

// Whole and fractional parts of a span, as a countdown text wants them.
inline double TotalDays(TimeSpan s) { return static_cast<double>(s.count()) / kTicksPerDay; }
inline double TotalHours(TimeSpan s) { return static_cast<double>(s.count()) / kTicksPerHour; }
inline double TotalMinutes(TimeSpan s) { return static_cast<double>(s.count()) / kTicksPerMinute; }
inline double TotalSeconds(TimeSpan s) { return static_cast<double>(s.count()) / kTicksPerSecond; }
inline int DaysPart(TimeSpan s) { return static_cast<int>(s.count() / kTicksPerDay); }
inline int HoursPart(TimeSpan s) { return static_cast<int>(s.count() / kTicksPerHour % 24); }
inline int MinutesPart(TimeSpan s) { return static_cast<int>(s.count() / kTicksPerMinute % 60); }
inline int SecondsPart(TimeSpan s) { return static_cast<int>(s.count() / kTicksPerSecond % 60); }

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// Thrown for a date or a result of arithmetic outside 0001-01-01 .. 9999-12-31,
// and for impossible calendar fields; text input is parsed with Try forms instead.
struct DateTimeRangeError : std::out_of_range {
  using std::out_of_range::out_of_range;
};

class DateTime {
 public:
  static constexpr std::int64_t kMaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;  // MinValue, unspecified kind
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(kMaxTicks); }

  static DateTime UtcNow();
  static DateTime Now();    // local
  static DateTime Today();  // local midnight
  // This machine's offset from UTC (local minus UTC) now, or at an instant.
  static TimeSpan LocalUtcOffset();
  static TimeSpan LocalUtcOffset(const DateTime& when);  // a local or unspecified value is read as local

  // Bridges to the standard clock (UTC). Out-of-range points clamp to Min/MaxValue.
  static DateTime FromSystemClock(std::chrono::system_clock::time_point t);
  std::chrono::system_clock::time_point ToSystemClock() const;

  std::int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }
  ::platform::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % kTicksPerDay); }

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  // The same instant in the other zone; an unspecified value is taken as the
  // other kind (as the engine does). Saturates at Min/MaxValue.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  static DateTime SpecifyKind(const DateTime& d, DateTimeKind kind) { return DateTime(d.ticks_, kind); }

  // Arithmetic keeps the kind and throws DateTimeRangeError past the ends.
  DateTime Add(TimeSpan span) const;
  DateTime AddTicks(std::int64_t ticks) const { return Add(TimeSpan(ticks)); }
  DateTime AddMilliseconds(double ms) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const;
  DateTime AddHours(double hours) const;
  DateTime AddDays(double days) const;
  DateTime AddMonths(int months) const;  // the day clamps to the new month's length
  DateTime AddYears(int years) const;
  DateTime operator+(TimeSpan s) const { return Add(s); }
  DateTime operator-(TimeSpan s) const;
  DateTime& operator+=(TimeSpan s) { return *this = Add(s); }
  DateTime& operator-=(TimeSpan s) { return *this = *this - s; }
  TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }

  // Compared by ticks alone; the kind takes no part.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

  // The packed 64-bit form: ticks with the kind in the two top bits; a local
  // value stores its UTC ticks so it reads back right in another zone.
  std::int64_t ToBinary() const;
  // None for packed data outside the range.
  static std::optional<DateTime> FromBinary(std::int64_t packed);

  // Standard ("O", "o", "s", "u", "d", "D", "t", "T", "g", "G", "f", "F", "M",
  // "Y", "R") or custom (yyyy MM M MMM MMMM dd d ddd dddd HH H hh h mm m ss s
  // f.. F.. tt t K zzz zz z, 'quoted' and \escaped literals) invariant-culture
  // patterns. Empty is "G". Throws std::invalid_argument for a bad pattern.
  std::string ToString(std::string_view format) const;
  std::string ToString() const { return ToString("G"); }

  // Exactly the pattern (a standard letter or custom), invariant culture. An
  // offset in the text ("K", "zzz") gives a local value, "Z" a UTC one.
  static std::optional<DateTime> TryParseExact(std::string_view text, std::string_view format);
  // The round-trip form "O" (also with fewer fraction digits or none), keeping the kind.
  static std::optional<DateTime> TryParseRoundTrip(std::string_view text);
  // The general forms: round-trip and ISO dates, then the invariant culture's
  // "MM/dd/yyyy[ HH:mm[:ss]]" and "yyyy/MM/dd" shapes.
  static std::optional<DateTime> TryParse(std::string_view text);

 private:
  std::int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace platform
