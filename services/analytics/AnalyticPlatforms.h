#pragma once
// The destinations an event or property is meant for, and the states of a
// "thing" that state events report.
#include <cstdint>

#include "platform/serial/Fields.h"

namespace qv {

enum class AnalyticPlatforms : std::uint32_t {
  NONE = 0,
  Firebase = 1,
  Errors = 1,
  Amplitude = 2,
  FB_AMP = 3,
  Bugsee = 0x10000,     // no adapter: reaches nobody
  AppsFlyer = 0x40000000,
  Tenjin = 0x80000000,  // no adapter: reaches nobody
  ALL = 0xFFFFFFFF
};

constexpr AnalyticPlatforms operator|(AnalyticPlatforms a, AnalyticPlatforms b) {
  return static_cast<AnalyticPlatforms>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr AnalyticPlatforms operator&(AnalyticPlatforms a, AnalyticPlatforms b) {
  return static_cast<AnalyticPlatforms>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
// A destination takes a call only when its own flag is set in the call's value.
constexpr bool HasFlag(AnalyticPlatforms value, AnalyticPlatforms flag) {
  return (value & flag) == flag && flag != AnalyticPlatforms::NONE;
}

enum class EventState : std::int32_t { Offered = 0, Started = 1, Completed = 2, Lost = 3, Won = 4 };

}  // namespace qv

GATERUN_ENUM_NAMES(qv::EventState, {Offered, "Offered"}, {Started, "Started"},
                   {Completed, "Completed"}, {Lost, "Lost"}, {Won, "Won"});
