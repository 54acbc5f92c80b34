// The remote answer: any text is read into key -> text or refused with a
// reason, never past the size limit, and what is read survives the cache:
// written within the cache's limit, it reads back unchanged and undamaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "services/remote/RemoteCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qv::RemoteValues values;
  std::string error;
  if (!qv::ReadRemoteDocument(text, values, error)) {
    if (error.empty() || !values.empty()) std::abort();
    return 0;
  }
  if (size > qv::kMaxRemoteAnswerBytes) std::abort();

  // Fetched and activated, as after a fetch; and fetched over older values.
  for (const bool same : {true, false}) {
    qv::RemoteCache cache;
    cache.fetched = values;
    cache.activated = same ? values : qv::RemoteValues{{"older", "text"}};
    cache.info.lastFetchStatus = qv::LastFetchStatus::Success;
    std::vector<std::string> dropped;
    const std::string written = cache.Write(&dropped);
    if (written.size() > qv::kMaxRemoteCacheBytes) std::abort();
    std::vector<std::string> damaged;
    const qv::RemoteCache back = qv::RemoteCache::Read(written, damaged);
    if (!damaged.empty()) std::abort();
    if (dropped.empty() && (back.fetched != cache.fetched || back.activated != cache.activated)) std::abort();
  }
  return 0;
}
