#pragma once
// The local stand-in of the remote-configuration service: default values,
// fetched values (from the local document, or over HTTP when an endpoint is
// configured), the activated values the game reads, the fetch information
// (time, status, failure reason, throttle end) and a cache file that keeps
// all of it between starts. Results are handed back on the main thread.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/Fields.h"
#include "platform/time/DateTime.h"
#include "services/remote/RemoteCache.h"

namespace qv {

struct RemoteServiceSettings {
  // Empty: values come from the local document.
  std::string endpoint;
  float requestTimeout = 5;  // seconds, one HTTP request
  // When the backend throttles without saying for how long; like the
  // backend's own figure, at most kMaxRemoteThrottle.
  int defaultThrottleSeconds = 60;
  template <class V>
  void Fields(V& v) {
    v("endpoint", endpoint);
    v("requestTimeout", requestTimeout);
    v("defaultThrottleSeconds", defaultThrottleSeconds);
  }
};

class RemoteConfigService {
 public:
  using TimePoint = platform::DateTime;  // UTC

  using ConfigInfo = RemoteFetchInfo;

  enum class TaskState { Completed, Canceled, Faulted };
  struct FetchTask {
    TaskState state = TaskState::Completed;
    std::string exception;
  };

  struct HttpResult {
    int status = 0;  // 0: no answer
    std::string body;
    std::string error;
    int retryAfterSeconds = -1;
    bool tooLarge = false;  // the client stopped reading past kMaxRemoteAnswerBytes
  };
  // Delivers the result on the main thread.
  using HttpGet = std::function<void(const std::string& url, float timeoutSeconds,
                                     std::function<void(HttpResult)> done)>;

  RemoteConfigService(RemoteServiceSettings settings, std::filesystem::path document,
                      std::filesystem::path cacheFile);

  void SetClock(std::function<TimePoint()> now) { now_ = std::move(now); }
  void SetHttp(HttpGet http) { http_ = std::move(http); }
  TimePoint Now() const { return now_(); }

  void SetDefaults(const std::map<std::string, std::string>& defaults);
  // The activated value, else the default, else empty.
  std::string GetValue(const std::string& key) const;
  bool HasValue(const std::string& key) const;
  const ConfigInfo& Info() const { return info_; }
  // The last fetch was throttled and its end lies ahead. An end further
  // ahead than kMaxRemoteThrottle (a damaged cache, a clock set back) is
  // dropped with a line, so no throttle lasts for good.
  bool IsThrottled();

  // Values younger than cacheAge are answered from the cache without asking
  // the backend. `done` runs from Pump, on the main thread.
  void FetchAsync(std::chrono::seconds cacheAge, std::function<void(FetchTask)> done);
  // The fetched values become the ones GetValue answers.
  bool Activate();
  // Runs the results that are due; called once per frame.
  void Pump();

  const RemoteServiceSettings& Settings() const { return settings_; }

 private:
  void Finish(std::function<void(FetchTask)> done, FetchTask task);
  void Failed(FetchFailureReason reason);
  void Succeeded(std::map<std::string, std::string> values);
  // A refused answer: a line saying why, and the fetch has failed.
  void Refused(const std::string& why);
  void LoadCache();
  void SaveCache() const;

  RemoteServiceSettings settings_;
  std::filesystem::path document_;
  std::filesystem::path cacheFile_;
  std::function<TimePoint()> now_;
  HttpGet http_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> fetched_;
  std::optional<std::map<std::string, std::string>> activated_;
  bool hasFetched_ = false;
  ConfigInfo info_;
  std::vector<std::function<void()>> due_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace qv

