#include "services/remote/RemoteConfigService.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/Core.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
// Seconds from a backend or a setting: never negative, never past the cap.
std::chrono::seconds ThrottleLength(long long seconds) {
  return std::chrono::seconds(std::clamp<long long>(seconds, 0, kMaxRemoteThrottle.count()));
}

// t + span, held at the calendar's end rather than throwing past it.
platform::DateTime Later(const platform::DateTime& t, std::chrono::seconds span) {
  const std::int64_t room = platform::DateTime::MaxValue().Ticks() - t.Ticks();
  const std::int64_t ticks = span.count() * platform::kTicksPerSecond;
  return platform::DateTime(ticks >= room ? platform::DateTime::MaxValue().Ticks() : t.Ticks() + ticks,
                            platform::DateTimeKind::Utc);
}
}  // namespace

RemoteConfigService::RemoteConfigService(RemoteServiceSettings settings,
                                         std::filesystem::path document,
                                         std::filesystem::path cacheFile)
    : settings_(std::move(settings)),
      document_(std::move(document)),
      cacheFile_(std::move(cacheFile)),
      now_([] { return Core::CurrentTime(); }) {
  LoadCache();
}

void RemoteConfigService::SetDefaults(const std::map<std::string, std::string>& defaults) {
  defaults_ = defaults;
}

std::string RemoteConfigService::GetValue(const std::string& key) const {
  if (activated_) {
    if (auto it = activated_->find(key); it != activated_->end()) return it->second;
  }
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return {};
}

bool RemoteConfigService::HasValue(const std::string& key) const {
  return (activated_ && activated_->count(key)) || defaults_.count(key);
}

void RemoteConfigService::Finish(std::function<void(FetchTask)> done, FetchTask task) {
  if (done) due_.push_back([done = std::move(done), task = std::move(task)] { done(task); });
}

void RemoteConfigService::Failed(FetchFailureReason reason) {
  info_.lastFetchStatus = LastFetchStatus::Failure;
  info_.lastFetchFailureReason = reason;
  SaveCache();
}

void RemoteConfigService::Refused(const std::string& why) {
  DevLog::LogWarning(nullptr, "[RemoteSettings] The remote answer is refused: {0}", why);
  Failed(FetchFailureReason::Error);
}

bool RemoteConfigService::IsThrottled() {
  if (info_.lastFetchStatus != LastFetchStatus::Failure ||
      info_.lastFetchFailureReason != FetchFailureReason::Throttled)
    return false;
  const TimePoint now = now_();
  if (info_.throttledEndTime > Later(now, kMaxRemoteThrottle)) {
    // Not from a backend this build listens to: the backend is asked again
    // and says for itself whether it still throttles.
    DevLog::LogWarning(nullptr, "[RemoteSettings] A throttle until {0} is further off than a throttle can be; it is dropped",
                       info_.throttledEndTime.ToString("O"));
    info_.throttledEndTime = now;
    SaveCache();
  }
  return info_.throttledEndTime > now;
}

void RemoteConfigService::Succeeded(std::map<std::string, std::string> values) {
  fetched_ = std::move(values);
  hasFetched_ = true;
  info_.fetchTime = now_();
  info_.lastFetchStatus = LastFetchStatus::Success;
  info_.lastFetchFailureReason = FetchFailureReason::Invalid;
  SaveCache();
}

void RemoteConfigService::FetchAsync(std::chrono::seconds cacheAge,
                                     std::function<void(FetchTask)> done) {
  const TimePoint now = now_();
  if (hasFetched_ && now - info_.fetchTime < cacheAge) {
    // Young enough: answered from the cache, the fetch time stays.
    info_.lastFetchStatus = LastFetchStatus::Success;
    Finish(std::move(done), {});
    return;
  }
  if (settings_.endpoint.empty()) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(document_, ec);
    std::ifstream in(document_, std::ios::binary);
    RemoteValues values;
    std::string error;
    if (!ec && size > kMaxRemoteAnswerBytes) {
      // Not even read: a document this long is refused whole.
      Refused(document_.string() + " is " + std::to_string(size) + " bytes, longer than " +
              std::to_string(kMaxRemoteAnswerBytes));
      Finish(std::move(done), {TaskState::Faulted, "cannot read " + document_.string() + ": too long"});
      return;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in && ReadRemoteDocument(text.str(), values, error)) {
      Succeeded(std::move(values));
      Finish(std::move(done), {});
    } else {
      if (in) {
        Refused(document_.string() + ": " + error);
      } else {
        Failed(FetchFailureReason::Error);
      }
      Finish(std::move(done), {TaskState::Faulted, "cannot read " + document_.string() +
                                                       (error.empty() ? "" : ": " + error)});
    }
    return;
  }
  if (!http_) {
    Failed(FetchFailureReason::Error);
    Finish(std::move(done), {TaskState::Faulted, "no HTTP client"});
    return;
  }
  info_.lastFetchStatus = LastFetchStatus::Pending;
  http_(settings_.endpoint, settings_.requestTimeout,
        [this, life = std::weak_ptr<int>(life_), done = std::move(done)](HttpResult result) mutable {
          if (life.expired()) return;  // the service went away while the request ran
          FetchTask task;
          RemoteValues values;
          std::string error;
          if (result.tooLarge || result.body.size() > kMaxRemoteAnswerBytes) {
            Refused("longer than " + std::to_string(kMaxRemoteAnswerBytes) + " bytes");
            task = {TaskState::Faulted, "the answer is too long"};
          } else if (result.status == 200 && ReadRemoteDocument(result.body, values, error)) {
            Succeeded(std::move(values));
          } else if (result.status == 429) {
            const long long asked =
                result.retryAfterSeconds >= 0 ? result.retryAfterSeconds : settings_.defaultThrottleSeconds;
            const std::chrono::seconds length = ThrottleLength(asked);
            if (length.count() != asked)
              DevLog::Log(nullptr, "[RemoteSettings] Throttled for {0} s instead of the {1} s asked",
                          static_cast<long long>(length.count()), asked);
            info_.throttledEndTime = Later(now_(), length);
            Failed(FetchFailureReason::Throttled);
          } else {
            if (result.status == 200) Refused(error);
            task.state = TaskState::Faulted;
            task.exception = result.status == 0 ? result.error
                                                : "HTTP " + std::to_string(result.status) +
                                                      (error.empty() ? "" : ": " + error);
            Failed(FetchFailureReason::Error);
          }
          Finish(std::move(done), std::move(task));
        });
}

bool RemoteConfigService::Activate() {
  if (!hasFetched_) return false;
  activated_ = fetched_;
  SaveCache();
  return true;
}

void RemoteConfigService::Pump() {
  // A result may start another fetch; that one waits for the next frame.
  std::vector<std::function<void()>> due;
  due.swap(due_);
  for (auto& run : due) run();
}

void RemoteConfigService::LoadCache() {
  if (cacheFile_.empty()) return;
  std::error_code ec;
  const auto size = std::filesystem::file_size(cacheFile_, ec);
  if (ec) return;  // no cache yet
  std::vector<std::string> damaged;
  RemoteCache cache;
  if (size > kMaxRemoteCacheBytes) {
    damaged.push_back("size of " + std::to_string(size) + " bytes");  // not even read
  } else {
    std::ifstream in(cacheFile_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    cache = RemoteCache::Read(text.str(), damaged);
  }
  if (cache.fetched) {
    fetched_ = std::move(*cache.fetched);
    hasFetched_ = true;
  }
  activated_ = std::move(cache.activated);
  info_ = cache.info;
  if (damaged.empty()) return;
  // Rewritten at once, so the damage is met once and not at every start.
  std::string fields;
  for (const std::string& field : damaged) fields += (fields.empty() ? "" : ", ") + field;
  DevLog::LogWarning(nullptr, "[RemoteSettings] The cache {0} is damaged ({1}); what is left of it is kept and it is rewritten",
                     cacheFile_.string(), fields);
  SaveCache();
}

void RemoteConfigService::SaveCache() const {
  if (cacheFile_.empty()) return;
  RemoteCache cache;
  if (hasFetched_) cache.fetched = fetched_;
  cache.activated = activated_;
  cache.info = info_;
  std::vector<std::string> dropped;
  const std::string text = cache.Write(&dropped);
  for (const std::string& values : dropped)
    DevLog::LogWarning(nullptr, "[RemoteSettings] The cache would be longer than {0} bytes: the {1} values are left out of it",
                       static_cast<long long>(kMaxRemoteCacheBytes), values);
  std::error_code ec;
  std::filesystem::create_directories(cacheFile_.parent_path(), ec);
  // Written beside and renamed, so a crash never leaves half a cache.
  const std::filesystem::path temporary = cacheFile_.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc | std::ios::binary);
    if (!out) return;
    out << text;
    if (!out) return;
  }
  std::filesystem::rename(temporary, cacheFile_, ec);
}

}  // namespace qv
