#include "core/ISaveController.h"

#include <charconv>
#include <limits>

namespace qv {
namespace {

// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr std::int64_t kTicksMask = 0x3FFFFFFFFFFFFFFFLL;
constexpr std::uint64_t kKindUtc = 1ULL << 62;

}  // namespace

std::string ISaveController::KeepUnreadable(const std::string& key, const std::string& text) {
  std::string backup = key + ".unreadable";
  for (int n = 2; HasKey(backup) && GetString(backup, "") != text; ++n) {
    backup = key + ".unreadable." + std::to_string(n);
  }
  SetString(backup, text);
  return backup;
}

int ISaveController::IncrementCounter(const std::string& counter, int defaultValue) {
  int v = GetInt(counter, defaultValue);
  if (v < std::numeric_limits<int>::max()) ++v;  // a counter at the limit stays there
  SetInt(counter, v);
  return v;
}

std::int64_t ISaveController::ToBinary(TimePoint time) {
  const auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
          time.time_since_epoch())
          .count() +
      kUnixEpochTicks;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(ticks) & kTicksMask) | kKindUtc);
}

std::optional<ISaveController::TimePoint> ISaveController::FromBinary(std::int64_t packed) {
  // Local-kind values carry UTC ticks plus the writer's offset; without that
  // offset they are read like the other kinds.
  const std::int64_t ticks = packed & kTicksMask;
  if (ticks <= 0 || ticks > 3155378975999999999LL) return std::nullopt;
  const std::chrono::duration<std::int64_t, std::ratio<1, 10000000>> since(ticks - kUnixEpochTicks);
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(since));
}

void ISaveController::WriteTimestamp(const std::string& key, TimePoint time) {
  SetString(key, std::to_string(ToBinary(time)));
}

ISaveController::TimePoint ISaveController::ReadTimestamp(const std::string& key,
                                                          TimePoint defaultValue) {
  const std::string text = GetString(key, "0");
  std::int64_t packed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), packed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || packed == 0)
    return defaultValue;
  return FromBinary(packed).value_or(defaultValue);
}

bool ISaveController::GetBool(const std::string& key, bool defaultValue) {
  const int v = GetInt(key, -1);
  if (v == 0) return false;
  if (v == 1) return true;
  return defaultValue;
}

void ISaveController::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

}  // namespace qv
