#include "platform/time/DateTime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>

#include "platform/time/SystemClock.h"

namespace platform {
namespace {

constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;  // 1970-01-01
constexpr std::uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;
constexpr std::uint64_t kKindUtcBit = 0x4000000000000000ULL;
constexpr std::uint64_t kKindLocalBit = 0x8000000000000000ULL;
// Stored local ticks wrap below zero into the top of the 62-bit range.
constexpr std::int64_t kTicksCeiling = 0x4000000000000000LL;

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kMonthAbbrev = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                   "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kDayAbbrev = {"Sun", "Mon", "Tue", "Wed",
                                                    "Thu", "Fri", "Sat"};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 0001-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // day 0 = 0000-03-01 shifted to 0001-01-01
}

struct Civil {
  int year, month, day;
};

Civil CivilFromDays(std::int64_t days) {
  const std::int64_t z = days + 306;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  return {y, m, d};
}

bool ValidDate(int y, int m, int d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DateTime::DaysInMonth(y, m);
}

std::int64_t DateTicks(int y, int m, int d) { return DaysFromCivil(y, m, d) * kTicksPerDay; }

std::int64_t Clamp(std::int64_t ticks) { return std::clamp<std::int64_t>(ticks, 0, DateTime::kMaxTicks); }

// Local minus UTC at a UTC instant, from the C library's zone rules (TZ).
std::int64_t OffsetAtUtc(std::int64_t utcTicks) {
  const std::time_t t = static_cast<std::time_t>(FloorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond));
  std::tm out{};
  if (localtime_r(&t, &out) == nullptr) return 0;
  return static_cast<std::int64_t>(out.tm_gmtoff) * kTicksPerSecond;
}

// Local minus UTC for a local wall-clock reading. In a skipped or repeated
// hour the earlier rule's offset is found first, which is what a round trip needs.
std::int64_t OffsetAtLocal(std::int64_t localTicks) {
  const std::int64_t guess = OffsetAtUtc(localTicks);
  const std::int64_t second = OffsetAtUtc(localTicks - guess);
  if (second == guess) return guess;
  const std::int64_t third = OffsetAtUtc(localTicks - second);
  return third == second ? second : std::max(guess, second);
}

void AppendPadded(std::string& out, long long value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

void AppendOffset(std::string& out, std::int64_t offsetTicks, int tokenLen) {
  out += offsetTicks < 0 ? '-' : '+';
  const std::int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / kTicksPerMinute;
  if (tokenLen <= 1) {
    AppendPadded(out, minutes / 60, 1);
    return;
  }
  AppendPadded(out, minutes / 60, 2);
  if (tokenLen >= 3) {
    out += ':';
    AppendPadded(out, minutes % 60, 2);
  }
}

// The invariant culture's standard patterns.
std::optional<std::string_view> StandardPattern(char c) {
  switch (c) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': case 'U': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'M': case 'm': return "MMMM dd";
    case 'O': case 'o': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'R': case 'r': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'Y': case 'y': return "yyyy MMMM";
    default: return std::nullopt;
  }
}

int RepeatCount(std::string_view f, std::size_t i) {
  std::size_t j = i;
  while (j < f.size() && f[j] == f[i]) ++j;
  return static_cast<int>(j - i);
}

// A quoted literal starting at f[i] (the quote); appends its text, returns its length.
std::size_t QuotedLiteral(std::string_view f, std::size_t i, std::string& text) {
  const char quote = f[i];
  std::size_t j = i + 1;
  while (j < f.size() && f[j] != quote) {
    if (f[j] == '\\' && j + 1 < f.size()) ++j;
    text += f[j++];
  }
  if (j >= f.size()) throw std::invalid_argument("date format: unterminated quote");
  return j + 1 - i;
}

std::string_view ExpandStandard(std::string_view format) {
  if (format.empty()) return *StandardPattern('G');
  if (format.size() == 1) {
    auto p = StandardPattern(format[0]);
    if (!p) throw std::invalid_argument("date format: unknown standard format");
    return *p;
  }
  return format;
}

std::string FormatCustom(const DateTime& d, std::string_view f) {
  std::string out;
  const std::int64_t fraction = d.Ticks() % kTicksPerSecond;
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    int n = 1;
    switch (c) {
      case 'y':
        n = RepeatCount(f, i);
        if (n <= 2) AppendPadded(out, d.Year() % 100, n);
        else AppendPadded(out, d.Year(), n);
        break;
      case 'M':
        n = RepeatCount(f, i);
        if (n <= 2) AppendPadded(out, d.Month(), n);
        else out += (n == 3 ? kMonthAbbrev : kMonthNames)[d.Month() - 1];
        break;
      case 'd':
        n = RepeatCount(f, i);
        if (n <= 2) AppendPadded(out, d.Day(), n);
        else out += (n == 3 ? kDayAbbrev : kDayNames)[static_cast<int>(d.DayOfWeek())];
        break;
      case 'h': {
        n = RepeatCount(f, i);
        const int h = d.Hour() % 12;
        AppendPadded(out, h == 0 ? 12 : h, std::min(n, 2));
        break;
      }
      case 'H': n = RepeatCount(f, i); AppendPadded(out, d.Hour(), std::min(n, 2)); break;
      case 'm': n = RepeatCount(f, i); AppendPadded(out, d.Minute(), std::min(n, 2)); break;
      case 's': n = RepeatCount(f, i); AppendPadded(out, d.Second(), std::min(n, 2)); break;
      case 'f':
      case 'F': {
        n = RepeatCount(f, i);
        if (n > 7) throw std::invalid_argument("date format: more than 7 fraction digits");
        std::string digits;
        AppendPadded(digits, fraction, 7);
        digits.resize(n);
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // A fraction that vanishes takes its separator with it.
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 't':
        n = RepeatCount(f, i);
        out += d.Hour() < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM");
        break;
      case 'g': n = RepeatCount(f, i); out += "A.D."; break;
      case 'K':
        if (d.Kind() == DateTimeKind::Utc) out += 'Z';
        else if (d.Kind() == DateTimeKind::Local) AppendOffset(out, DateTime::LocalUtcOffset(d).count(), 3);
        break;
      case 'z':
        n = RepeatCount(f, i);
        AppendOffset(out, d.Kind() == DateTimeKind::Utc ? 0 : DateTime::LocalUtcOffset(d).count(), n);
        break;
      case '\'':
      case '"': n = static_cast<int>(QuotedLiteral(f, i, out)); break;
      case '\\':
        if (i + 1 >= f.size()) throw std::invalid_argument("date format: trailing backslash");
        out += f[i + 1];
        n = 2;
        break;
      case '%':
        if (i + 1 >= f.size() || f[i + 1] == '%') throw std::invalid_argument("date format: bad %");
        break;  // marks the next letter as a one-letter custom pattern
      default: out += c; break;
    }
    i += n;
  }
  return out;
}

// --- parsing ------------------------------------------------------------------

struct Parsed {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  std::int64_t fraction = 0;  // ticks
  int dayOfWeek = -1;
  int ampm = -1;  // 0 am, 1 pm
  bool hour12 = false;
  bool utc = false;
  std::optional<std::int64_t> offset;  // ticks, local minus UTC
};

class Cursor {
 public:
  explicit Cursor(std::string_view t) : text_(t) {}
  bool Done() const { return pos_ >= text_.size(); }
  char Peek() const { return Done() ? '\0' : text_[pos_]; }
  bool Eat(char c) {
    if (Peek() != c || Done()) return false;
    ++pos_;
    return true;
  }
  // Between minDigits and maxDigits decimal digits.
  bool Digits(int minDigits, int maxDigits, int& value) {
    value = 0;
    int n = 0;
    while (n < maxDigits && !Done() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + (text_[pos_++] - '0');
      ++n;
    }
    return n >= minDigits;
  }
  // One of the names, case-insensitively, longest first; the index or -1.
  template <std::size_t N>
  int Name(const std::array<const char*, N>& names) {
    int best = -1;
    std::size_t bestLen = 0;
    for (std::size_t k = 0; k < N; ++k) {
      const std::string_view name = names[k];
      if (name.size() <= bestLen || text_.size() - pos_ < name.size()) continue;
      bool same = true;
      for (std::size_t j = 0; j < name.size() && same; ++j)
        same = std::tolower(static_cast<unsigned char>(text_[pos_ + j])) ==
               std::tolower(static_cast<unsigned char>(name[j]));
      if (same) {
        best = static_cast<int>(k);
        bestLen = name.size();
      }
    }
    pos_ += bestLen;
    return best;
  }
  bool Literal(std::string_view s) {
    if (text_.substr(pos_, s.size()) != s) return false;
    pos_ += s.size();
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool ParseOffset(Cursor& in, int tokenLen, std::int64_t& offset) {
  const char sign = in.Peek();
  if (!in.Eat('+') && !in.Eat('-')) return false;
  int hours = 0, minutes = 0;
  if (!in.Digits(tokenLen >= 2 ? 2 : 1, 2, hours)) return false;
  if (tokenLen >= 3 && (!in.Eat(':') || !in.Digits(2, 2, minutes))) return false;
  if (hours > 14 || minutes > 59) return false;
  offset = (hours * 60LL + minutes) * kTicksPerMinute * (sign == '-' ? -1 : 1);
  return true;
}

bool ParseCustom(std::string_view text, std::string_view f, Parsed& p) {
  Cursor in(text);
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i];
    int n = 1;
    int v = 0;
    switch (c) {
      case 'y':
        n = RepeatCount(f, i);
        if (n <= 2) {
          if (!in.Digits(n, 2, v)) return false;
          p.year = v + (v <= 49 ? 2000 : 1900);  // two-digit years end at 2049
        } else {
          if (!in.Digits(n, n, p.year)) return false;
        }
        break;
      case 'M':
        n = RepeatCount(f, i);
        if (n <= 2) {
          if (!in.Digits(n, 2, p.month)) return false;
        } else {
          const int k = n == 3 ? in.Name(kMonthAbbrev) : in.Name(kMonthNames);
          if (k < 0) return false;
          p.month = k + 1;
        }
        break;
      case 'd':
        n = RepeatCount(f, i);
        if (n <= 2) {
          if (!in.Digits(n, 2, p.day)) return false;
        } else {
          p.dayOfWeek = n == 3 ? in.Name(kDayAbbrev) : in.Name(kDayNames);
          if (p.dayOfWeek < 0) return false;
        }
        break;
      case 'h':
        n = RepeatCount(f, i);
        if (!in.Digits(std::min(n, 2), 2, p.hour)) return false;
        p.hour12 = true;
        break;
      case 'H': n = RepeatCount(f, i); if (!in.Digits(std::min(n, 2), 2, p.hour)) return false; break;
      case 'm': n = RepeatCount(f, i); if (!in.Digits(std::min(n, 2), 2, p.minute)) return false; break;
      case 's': n = RepeatCount(f, i); if (!in.Digits(std::min(n, 2), 2, p.second)) return false; break;
      case 'f':
      case 'F': {
        n = RepeatCount(f, i);
        if (n > 7) return false;
        std::int64_t value = 0;
        int digits = 0;
        while (digits < n && in.Peek() >= '0' && in.Peek() <= '9') {
          value = value * 10 + (in.Peek() - '0');
          in.Eat(in.Peek());
          ++digits;
        }
        if (c == 'f' && digits != n) return false;
        for (int k = digits; k < 7; ++k) value *= 10;
        p.fraction = value;
        break;
      }
      case 't': {
        n = RepeatCount(f, i);
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(in.Peek())));
        if (a != 'A' && a != 'P') return false;
        in.Eat(in.Peek());
        if (n >= 2) {
          if (std::toupper(static_cast<unsigned char>(in.Peek())) != 'M') return false;
          in.Eat(in.Peek());
        }
        p.ampm = a == 'P' ? 1 : 0;
        break;
      }
      case 'K':
        if (in.Eat('Z')) {
          p.utc = true;
        } else if (in.Peek() == '+' || in.Peek() == '-') {
          std::int64_t o = 0;
          if (!ParseOffset(in, 3, o)) return false;
          p.offset = o;
        }
        break;
      case 'z': {
        n = RepeatCount(f, i);
        std::int64_t o = 0;
        if (!ParseOffset(in, n, o)) return false;
        p.offset = o;
        break;
      }
      case 'g': n = RepeatCount(f, i); if (!in.Literal("A.D.") && !in.Literal("AD")) return false; break;
      case '\'':
      case '"': {
        std::string lit;
        n = static_cast<int>(QuotedLiteral(f, i, lit));
        if (!in.Literal(lit)) return false;
        break;
      }
      case '\\':
        if (i + 1 >= f.size() || !in.Eat(f[i + 1])) return false;
        n = 2;
        break;
      case '%': break;
      case '.':
        // ".FFF" with no fraction in the text drops the separator too.
        if (i + 1 < f.size() && f[i + 1] == 'F' && in.Peek() != '.') {
          n = 1 + RepeatCount(f, i + 1);
          break;
        }
        if (!in.Eat('.')) return false;
        break;
      default:
        if (!in.Eat(c)) return false;
        break;
    }
    i += n;
  }
  return in.Done();
}

std::optional<DateTime> Build(const Parsed& p) {
  int hour = p.hour;
  if (p.hour12) {
    if (hour < 1 || hour > 12) return std::nullopt;
    if (p.ampm >= 0) hour = hour % 12 + (p.ampm == 1 ? 12 : 0);
  } else if (p.ampm >= 0) {
    if (hour > 12) return std::nullopt;
    if (hour < 12 && p.ampm == 1) hour += 12;
    if (hour == 12 && p.ampm == 0) hour = 0;
  }
  if (!ValidDate(p.year, p.month, p.day) || hour > 23 || p.minute > 59 || p.second > 59)
    return std::nullopt;
  const std::int64_t ticks = DateTicks(p.year, p.month, p.day) + hour * kTicksPerHour +
                             p.minute * kTicksPerMinute + p.second * kTicksPerSecond + p.fraction;
  if (p.dayOfWeek >= 0 && static_cast<int>(DateTime(ticks).DayOfWeek()) != p.dayOfWeek)
    return std::nullopt;
  if (p.utc) return DateTime(ticks, DateTimeKind::Utc);
  if (p.offset) {
    // An instant given with its offset reads as this machine's local time.
    // An instant just past an end (the earliest date written east of UTC)
    // takes the end's offset, so the earliest and latest local dates read back.
    const std::int64_t utc = ticks - *p.offset;
    const std::int64_t local = utc + OffsetAtUtc(Clamp(utc));
    if (local < 0 || local > DateTime::kMaxTicks) return std::nullopt;
    return DateTime(local, DateTimeKind::Local);
  }
  return DateTime(ticks, DateTimeKind::Unspecified);
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  if (ticks < 0 || ticks > kMaxTicks) throw DateTimeRangeError("date-time ticks out of range");
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  if (!ValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    throw DateTimeRangeError("date-time fields out of range");
  ticks_ = DateTicks(year, month, day) + hour * kTicksPerHour + minute * kTicksPerMinute +
           second * kTicksPerSecond + millisecond * kTicksPerMillisecond;
}

DateTime DateTime::UtcNow() { return FromSystemClock(clock::WallNow()); }
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::Today() { return Now().Date(); }

TimeSpan DateTime::LocalUtcOffset() { return LocalUtcOffset(UtcNow()); }

TimeSpan DateTime::LocalUtcOffset(const DateTime& when) {
  return TimeSpan(when.kind_ == DateTimeKind::Utc ? OffsetAtUtc(when.ticks_) : OffsetAtLocal(when.ticks_));
}

DateTime DateTime::FromSystemClock(std::chrono::system_clock::time_point t) {
  const auto since = std::chrono::floor<TimeSpan>(t.time_since_epoch()).count();
  // Clamp before adding the epoch so the sum cannot overflow.
  const std::int64_t lo = -kUnixEpochTicks, hi = kMaxTicks - kUnixEpochTicks;
  return DateTime(std::clamp<std::int64_t>(since, lo, hi) + kUnixEpochTicks, DateTimeKind::Utc);
}

std::chrono::system_clock::time_point DateTime::ToSystemClock() const {
  using Clock = std::chrono::system_clock;
  const std::int64_t utc = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
  const TimeSpan since(utc - kUnixEpochTicks);
  const auto lo = std::chrono::duration_cast<TimeSpan>(Clock::time_point::min().time_since_epoch());
  const auto hi = std::chrono::duration_cast<TimeSpan>(Clock::time_point::max().time_since_epoch());
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::clamp(since, lo, hi)));
}

int DateTime::Year() const { return CivilFromDays(ticks_ / kTicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / kTicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / kTicksPerDay).day; }
::platform::DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<::platform::DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}
int DateTime::DayOfYear() const {
  return static_cast<int>(ticks_ / kTicksPerDay - DaysFromCivil(Year(), 1, 1)) + 1;
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) throw DateTimeRangeError("month out of range");
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  return DateTime(Clamp(ticks_ - OffsetAtLocal(ticks_)), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  return DateTime(Clamp(ticks_ + OffsetAtUtc(ticks_)), DateTimeKind::Local);
}

DateTime DateTime::Add(TimeSpan span) const {
  const std::int64_t s = span.count();
  if (s > kMaxTicks - ticks_ || s < -ticks_) throw DateTimeRangeError("date-time arithmetic out of range");
  return DateTime(ticks_ + s, kind_);
}

DateTime DateTime::operator-(TimeSpan s) const {
  if (s.count() == std::numeric_limits<std::int64_t>::min())
    throw DateTimeRangeError("date-time arithmetic out of range");
  return Add(-s);
}

namespace {
TimeSpan Units(double value, std::int64_t ticksPerUnit) {
  // Whole units exactly, the fraction to the tick below, as the engine adds them.
  if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(DateTime::kMaxTicks / ticksPerUnit) + 1)
    throw DateTimeRangeError("date-time arithmetic out of range");
  const double whole = std::trunc(value);
  return TimeSpan(static_cast<std::int64_t>(whole) * ticksPerUnit +
                  static_cast<std::int64_t>((value - whole) * static_cast<double>(ticksPerUnit)));
}
}  // namespace

DateTime DateTime::AddMilliseconds(double ms) const { return Add(Units(ms, kTicksPerMillisecond)); }
DateTime DateTime::AddSeconds(double seconds) const { return Add(Units(seconds, kTicksPerSecond)); }
DateTime DateTime::AddMinutes(double minutes) const { return Add(Units(minutes, kTicksPerMinute)); }
DateTime DateTime::AddHours(double hours) const { return Add(Units(hours, kTicksPerHour)); }
DateTime DateTime::AddDays(double days) const { return Add(Units(days, kTicksPerDay)); }

DateTime DateTime::AddMonths(int months) const {
  if (months < -120000 || months > 120000) throw DateTimeRangeError("months out of range");
  const Civil c = CivilFromDays(ticks_ / kTicksPerDay);
  const int index = c.year * 12 + (c.month - 1) + months;
  const int year = index / 12, month = index % 12 + 1;
  if (index < 0 || year < 1 || year > 9999) throw DateTimeRangeError("date-time arithmetic out of range");
  const int day = std::min(c.day, DaysInMonth(year, month));
  return DateTime(DateTicks(year, month, day) + ticks_ % kTicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
  if (years < -10000 || years > 10000) throw DateTimeRangeError("years out of range");
  return AddMonths(years * 12);
}

std::int64_t DateTime::ToBinary() const {
  switch (kind_) {
    case DateTimeKind::Utc: return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks_) | kKindUtcBit);
    case DateTimeKind::Unspecified: return ticks_;
    case DateTimeKind::Local: break;
  }
  std::int64_t stored = ticks_ - OffsetAtLocal(ticks_);
  if (stored < 0) stored += kTicksCeiling;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | kKindLocalBit);
}

std::optional<DateTime> DateTime::FromBinary(std::int64_t packed) {
  const std::uint64_t bits = static_cast<std::uint64_t>(packed);
  std::int64_t ticks = static_cast<std::int64_t>(bits & kTicksMask);
  if ((bits & kKindLocalBit) == 0) {
    if (ticks > kMaxTicks) return std::nullopt;
    return DateTime(ticks, (bits & kKindUtcBit) ? DateTimeKind::Utc : DateTimeKind::Unspecified);
  }
  if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;  // a wrapped negative
  ticks += OffsetAtUtc(Clamp(ticks));
  if (ticks < 0) ticks += kTicksPerDay;  // small times wrap, as the packed form's writer expects
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  return DateTime(ticks, DateTimeKind::Local);
}

std::string DateTime::ToString(std::string_view format) const {
  const bool toUniversal = format.size() == 1 && (format[0] == 'R' || format[0] == 'r' ||
                                                   format[0] == 'u' || format[0] == 'U');
  const DateTime shown = toUniversal && kind_ == DateTimeKind::Local ? ToUniversalTime() : *this;
  return FormatCustom(shown, ExpandStandard(format));
}

std::optional<DateTime> DateTime::TryParseExact(std::string_view text, std::string_view format) {
  try {
    Parsed p;
    if (!ParseCustom(text, ExpandStandard(format), p)) return std::nullopt;
    return Build(p);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::optional<DateTime> DateTime::TryParseRoundTrip(std::string_view text) {
  return TryParseExact(text, "yyyy'-'MM'-'dd'T'HH':'mm':'ss.FFFFFFFK");
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (auto d = TryParseRoundTrip(text)) return d;
  static constexpr std::string_view kShapes[] = {
      "yyyy'-'MM'-'dd",         "yyyy'-'MM'-'dd HH':'mm':'ss.FFFFFFFK",
      "yyyy'-'MM'-'dd HH':'mm", "yyyy'-'MM'-'dd'T'HH':'mm",
      "M/d/yyyy H:mm:ss",       "M/d/yyyy H:mm",
      "M/d/yyyy h:mm:ss tt",    "M/d/yyyy h:mm tt",
      "M/d/yyyy",               "yyyy/M/d H:mm:ss",
      "yyyy/M/d",               "dddd, dd MMMM yyyy HH:mm:ss",
      "dddd, dd MMMM yyyy",     "MMMM d yyyy",
  };
  for (std::string_view shape : kShapes)
    if (auto d = TryParseExact(text, shape)) return d;
  return std::nullopt;
}

}  // namespace platform
