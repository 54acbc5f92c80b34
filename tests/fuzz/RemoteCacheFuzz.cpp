// The remote cache file: any text reads as a cache (what is damaged named and
// left at its default), and the cache written from it is within its limit,
// reads back with nothing damaged and the same values, and writes the same
// text again, so one rewrite mends a damaged cache for good.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "services/remote/RemoteCache.h"

namespace {
bool SameInfo(const qv::RemoteFetchInfo& a, const qv::RemoteFetchInfo& b) {
  return a.fetchTime.Ticks() == b.fetchTime.Ticks() && a.throttledEndTime.Ticks() == b.throttledEndTime.Ticks() &&
         a.lastFetchStatus == b.lastFetchStatus && a.lastFetchFailureReason == b.lastFetchFailureReason;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> damaged;
  const qv::RemoteCache cache = qv::RemoteCache::Read(text, damaged);
  // A start never finds a fetch in flight.
  if (cache.info.lastFetchStatus == qv::LastFetchStatus::Pending) std::abort();

  std::vector<std::string> dropped;
  const std::string written = cache.Write(&dropped);
  if (written.size() > qv::kMaxRemoteCacheBytes) std::abort();
  std::vector<std::string> again;
  const qv::RemoteCache back = qv::RemoteCache::Read(written, again);
  if (!again.empty()) std::abort();
  if (!SameInfo(back.info, cache.info)) std::abort();
  if (dropped.empty() && (back.fetched != cache.fetched || back.activated != cache.activated)) std::abort();
  if (back.Write() != written) std::abort();
  return 0;
}
