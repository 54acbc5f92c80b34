#pragma once
// The texts the remote-configuration service reads and writes: the answer
// (an object of key -> value) and the cache file that keeps fetched values,
// activated values and the fetch information between starts. Both are read
// through the content reader, with its nesting limit, and both are bounded in
// size, so no answer and no cache file can crash the game, stall its start or
// fill the disk. Nothing here touches a file or the clock.
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/Fields.h"
#include "platform/time/DateTime.h"

namespace qv {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

// An answer longer than this is refused whole.
inline constexpr std::size_t kMaxRemoteAnswerBytes = std::size_t{1} << 20;
// A written cache never grows past this (a value can take more room written
// than it did in the answer: escapes, numbers spelled out).
inline constexpr std::size_t kMaxRemoteCacheBytes = std::size_t{4} << 20;
// No backend's throttle is believed for longer than this.
inline constexpr std::chrono::seconds kMaxRemoteThrottle = std::chrono::hours(24);

using RemoteValues = std::map<std::string, std::string>;

struct RemoteFetchInfo {
  platform::DateTime fetchTime{};  // of the last successful fetch, UTC
  LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  platform::DateTime throttledEndTime{};
};

// Reads an answer into key -> text: strings as they are, any other value as
// its JSON. False, with why in `error` and `out` untouched, for a text longer
// than kMaxRemoteAnswerBytes, one that does not parse (nesting past the
// content limit included) or one that is not an object.
bool ReadRemoteDocument(std::string_view text, RemoteValues& out, std::string& error);

struct RemoteCache {
  std::optional<RemoteValues> fetched;
  std::optional<RemoteValues> activated;
  RemoteFetchInfo info;

  // Reads a cache file's text. A field that is missing or damaged keeps its
  // default and is named in `damaged` (a value set with one bad entry is
  // dropped whole: it is no longer the answer that was fetched); a text that
  // is too long or not an object reads as an empty cache. A start never finds
  // a fetch in flight: a pending status reads as a success.
  static RemoteCache Read(std::string_view text, std::vector<std::string>& damaged);

  // The text to write, at most kMaxRemoteCacheBytes long. When all of it
  // would be longer, the older values go first (the activated ones, then the
  // fetched ones); `dropped` names what was left out.
  std::string Write(std::vector<std::string>* dropped = nullptr) const;
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::LastFetchStatus, {Success, "Success"}, {Failure, "Failure"},
                   {Pending, "Pending"});
GATERUN_ENUM_NAMES(qv::FetchFailureReason, {Invalid, "Invalid"}, {Throttled, "Throttled"},
                   {Error, "Error"});
