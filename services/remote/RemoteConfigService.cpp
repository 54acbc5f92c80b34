#include "services/remote/RemoteConfigService.h"

#include <fstream>
#include <sstream>

#include "core/Core.h"
#include "platform/serial/Json.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
using Json = platform::serial::Json;

std::int64_t ToTicks(const RemoteConfigService::TimePoint& t) { return t.Ticks(); }
RemoteConfigService::TimePoint FromTicks(std::int64_t ticks) {
  if (ticks < 0 || ticks > platform::DateTime::MaxValue().Ticks()) return {};
  return platform::DateTime(ticks, platform::DateTimeKind::Utc);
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

bool RemoteConfigService::ParseDocument(const std::string& text,
                                        std::map<std::string, std::string>& out,
                                        std::string& error) {
  const Json document = Json::parse(text, nullptr, false);
  if (!document.is_object()) {
    error = document.is_discarded() ? "not JSON" : "not a JSON object";
    return false;
  }
  out.clear();
  // A value is a text: strings as they are, anything else as its JSON.
  for (const auto& [key, value] : document.items())
    out[key] = value.is_string() ? value.get<std::string>() : value.dump();
  return true;
}

void RemoteConfigService::Finish(std::function<void(FetchTask)> done, FetchTask task) {
  if (done) due_.push_back([done = std::move(done), task = std::move(task)] { done(task); });
}

void RemoteConfigService::Failed(FetchFailureReason reason) {
  info_.lastFetchStatus = LastFetchStatus::Failure;
  info_.lastFetchFailureReason = reason;
  SaveCache();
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
    std::ifstream in(document_);
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, std::string> values;
    std::string error;
    if (in && ParseDocument(text.str(), values, error)) {
      Succeeded(std::move(values));
      Finish(std::move(done), {});
    } else {
      Failed(FetchFailureReason::Error);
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
          std::map<std::string, std::string> values;
          std::string error;
          if (result.status == 200 && ParseDocument(result.body, values, error)) {
            Succeeded(std::move(values));
          } else if (result.status == 429) {
            const int seconds =
                result.retryAfterSeconds >= 0 ? result.retryAfterSeconds : settings_.defaultThrottleSeconds;
            info_.throttledEndTime = now_() + std::chrono::seconds(seconds);
            Failed(FetchFailureReason::Throttled);
          } else {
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
  std::ifstream in(cacheFile_);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  const Json cache = Json::parse(text.str(), nullptr, false);
  auto readValues = [](const Json& j, std::map<std::string, std::string>& out) {
    if (!j.is_object()) return false;
    for (const auto& [key, value] : j.items())
      if (value.is_string()) out[key] = value.get<std::string>();
    return true;
  };
  if (!cache.is_object()) {
    DevLog::LogWarning(nullptr, "[RemoteSettings] The cache {0} is damaged and is not used",
                       cacheFile_.string());
    return;
  }
  if (cache.contains("fetched") && readValues(cache["fetched"], fetched_)) hasFetched_ = true;
  if (cache.contains("activated")) {
    std::map<std::string, std::string> values;
    if (readValues(cache["activated"], values)) activated_ = std::move(values);
  }
  info_.fetchTime = FromTicks(cache.value("fetchTime", std::int64_t{0}));
  info_.throttledEndTime = FromTicks(cache.value("throttledEndTime", std::int64_t{0}));
  const int status = cache.value("lastFetchStatus", 0);
  const int reason = cache.value("lastFetchFailureReason", 0);
  // A start never finds a fetch in flight.
  info_.lastFetchStatus = status == 1 ? LastFetchStatus::Failure : LastFetchStatus::Success;
  info_.lastFetchFailureReason =
      reason >= 0 && reason <= 2 ? static_cast<FetchFailureReason>(reason) : FetchFailureReason::Invalid;
}

void RemoteConfigService::SaveCache() const {
  if (cacheFile_.empty()) return;
  Json cache = Json::object();
  if (hasFetched_) cache["fetched"] = fetched_;
  if (activated_) cache["activated"] = *activated_;
  cache["fetchTime"] = ToTicks(info_.fetchTime);
  cache["throttledEndTime"] = ToTicks(info_.throttledEndTime);
  cache["lastFetchStatus"] = static_cast<int>(info_.lastFetchStatus);
  cache["lastFetchFailureReason"] = static_cast<int>(info_.lastFetchFailureReason);
  std::error_code ec;
  std::filesystem::create_directories(cacheFile_.parent_path(), ec);
  // Written beside and renamed, so a crash never leaves half a cache.
  const std::filesystem::path temporary = cacheFile_.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    if (!out) return;
    out << cache.dump(2);
    if (!out) return;
  }
  std::filesystem::rename(temporary, cacheFile_, ec);
}

}  // namespace qv
