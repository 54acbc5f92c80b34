/*
 * Drives a remote-configuration service for a controller and turns its text values into typed
 * ones. RequestUpdate starts a fetch, FetchComplete sorts the outcome, and on success the values
 * are activated, the status is set and the controller is told to read them. The typed getters take
 * the caller's current value as the fallback, so an absent or unreadable key leaves a setting
 * essentially as it was. The ready and blocked flags are static and so shared by all instances,
 * while status and controller belong to each one.
 */
#include "services/remote/BaseRemoteConfigFirebase.h"

#include <strings.h>

#include <charconv>
#include <climits>
#include <map>

#include "core/BigValue.h"
#include "core/IRemoteController.h"
#include "platform/assets/ContentRoot.h"
#include "toolkit/MinMaxFloat.h"
#include "toolkit/Percentage.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Engine.h"
#include "platform/serial/Json.h"
#include "platform/storage/DataFolder.h"
#include "services/remote/RemoteData.h"
#include "services/startup/FirebaseCore.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
std::string TimeText(const platform::DateTime& t) { return t.ToString("O"); }

// Succeeds only when the whole text is used: "12" converts to an int, "12a" does not, and a bool
// must be spelled as below, so "1" fails. On failure `out` may already be overwritten, as with
// "1.5x" for a float, so callers pass a scratch variable.
template <class T>
bool ConvertText(const std::string& text, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (text == "true" || text == "True") return out = true, true;
    if (text == "false" || text == "False") return out = false, true;
    return false;
  } else if constexpr (std::is_same_v<T, float>) {
    try {
      std::size_t used = 0;
      out = std::stof(text, &used);
      return used == text.size();
    } catch (const std::exception&) {
      // std::stof throws when there is no number or it is out of range; both count as unreadable
      // text.
      return false;
    }
  } else {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
  }
}

template <class T>
const char* TypeName() {
  if constexpr (std::is_same_v<T, bool>) return "Boolean";
  if constexpr (std::is_same_v<T, float>) return "Single";
  return "Int32";
}
}  // namespace

// The service must not be null, as it is used without a check from here on.
BaseRemoteConfigFirebase::BaseRemoteConfigFirebase(std::unique_ptr<RemoteConfigService> service)
    : service_(std::move(service)) {}

BaseRemoteConfigFirebase::~BaseRemoteConfigFirebase() = default;

void BaseRemoteConfigFirebase::FirebaseInitialize() {
  // The release store pairs with the acquire load in Initialized(), so a thread that sees true
  // also sees what was written before it.
  initialized_.store(true, std::memory_order_release);
  DebugLog("RemoteConfig configured and ready!");
}

void BaseRemoteConfigFirebase::DebugLog(const std::string& text) {
  FirebaseCore::DebugLog(Subsystem, text);
}

bool BaseRemoteConfigFirebase::CanInitialize() const { return FirebaseCore::FirebaseReady(); }

void BaseRemoteConfigFirebase::Initialize(IRemoteController* remoteController) {
  // Kept as a plain pointer that is not owned. Null is allowed: the defaults are then not set up
  // and later results are not passed on.
  controller = remoteController;
  status = Initialized() ? RemoteDataStatus::Initialized : RemoteDataStatus::NotInitialized;
  if (controller) SetupDefaults(controller->Data());
}

void BaseRemoteConfigFirebase::RequestUpdate(bool forced) {
  // `forced` affects only the status, and only while not blocked; the fetch below starts either
  // way and with the same cache age.
  if (forced && !Blocked()) status = RemoteDataStatus::ForceUpdate;
  FetchDataAsync();
}

void BaseRemoteConfigFirebase::TimedOut() {
  // Depends on the declaration order of RemoteDataStatus: a status declared before
  // TimedOut_NoCache is replaced, while that one and those after it stay.
  if (status < RemoteDataStatus::TimedOut_NoCache) status = RemoteDataStatus::TimedOut_NoCache;
}

void BaseRemoteConfigFirebase::FetchDataAsync() {
  DebugLog("Fetching data...");
  const RemoteConfigService::ConfigInfo& info = service_->Info();
  if (service_->IsThrottled()) {
    // No fetch and no answer: the controller's time-out ends the wait.
    DebugLog("Trottled until " + TimeText(info.throttledEndTime));
    return;
  }
  // The cache age is passed in seconds, so 15 minutes becomes 900.
  service_->FetchAsync(std::chrono::duration_cast<std::chrono::seconds>(RefetchDataAfter),
                       [this](RemoteConfigService::FetchTask task) { FetchComplete(task); });
}

// The task's own state is only logged; the service's last fetch status decides what happens. A
// pending fetch tells the controller nothing.
void BaseRemoteConfigFirebase::FetchComplete(const RemoteConfigService::FetchTask& task) {
  if (task.state == RemoteConfigService::TaskState::Canceled) DebugLog("Fetch canceled.");
  if (task.state == RemoteConfigService::TaskState::Faulted)
    DebugLog("Fetch encountered an error." + task.exception);
  const RemoteConfigService::ConfigInfo& info = service_->Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Pending:
      DebugLog("Latest Fetch call still pending.");
      return;
    case LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
        DebugLog("Fetch throttled until " + TimeText(info.throttledEndTime));
      else if (info.lastFetchFailureReason == FetchFailureReason::Error)
        DebugLog("Fetch failed for unknown reason");
      OnRemoteFetchFailed();
      return;
    case LastFetchStatus::Success:
      // Activation comes first because the controller may read values as soon as it is notified.
      service_->Activate();
      OnRemoteChanges();
      return;
  }
}

void BaseRemoteConfigFirebase::OnRemoteChanges() {
  const auto fetchTime = service_->Info().fetchTime;
  // A successful fetch may be answered from the cache, so age tells the two apart: fetched 30
  // seconds ago counts as updated, two minutes ago as loaded from cache.
  const bool fresh = fetchTime > service_->Now() - std::chrono::minutes(1);
  DebugLog(std::string(fresh ? "Successfully updated remote data." : "Loaded data from cache") +
           " (last fetch time " + TimeText(fetchTime) + ").");
  // Set before the controller is called, so that it sees the new status.
  status = fresh ? RemoteDataStatus::Updated : RemoteDataStatus::LoadedFromCache;
  if (controller) controller->OnRemoteChanges();
}

void BaseRemoteConfigFirebase::OnRemoteFetchFailed() {
  DevLog::Log(nullptr, "[RemoteSettings] Fetch failed.");
  // Unlike TimedOut, this replaces whatever status was there.
  status = RemoteDataStatus::TimedOut_NoCache;
  if (controller) controller->OnRemoteFailed();
}

// Overwrites the text with whatever the service returns, even an empty string, and does not wait
// for the ready flag.
void BaseRemoteConfigFirebase::GetString(const std::string& key, std::string& text) {
  text = service_->GetValue(key);
}

// Falls back to defaultValue when the service is not ready, the text is empty or it does not
// parse; only the last case is logged. The template is defined here, so other source files cannot
// instantiate it.
template <class T>
T BaseRemoteConfigFirebase::GetValue(const std::string& key, T defaultValue) {
  if (!Initialized()) return defaultValue;
  const std::string text = service_->GetValue(key);
  if (text.empty()) return defaultValue;
  T value{};
  if (ConvertText(text, value)) return value;
  DevLog::LogError(nullptr, "[RemoteSettings] key: {0}, error parsing as {2}\n{1}", key, text,
                   std::string(TypeName<T>()));
  return defaultValue;
}

void BaseRemoteConfigFirebase::GetInt(const std::string& key, int& value) {
  value = GetValue<int>(key, value);
}
void BaseRemoteConfigFirebase::GetFloat(const std::string& key, float& value) {
  value = GetValue<float>(key, value);
}
void BaseRemoteConfigFirebase::GetBool(const std::string& key, bool& value) {
  value = GetValue<bool>(key, value);
}

std::unique_ptr<RemoteConfigFirebase> RemoteConfigFirebase::Create(
    const RemoteServiceSettings& settings) {
  auto service = std::make_unique<RemoteConfigService>(
      settings, platform::content::Path("remote/defaults.json"),
      platform::storage::DataFolder() / "remote-config-cache.json");
  service->SetHttp([](const std::string& url, float timeoutSeconds,
                      std::function<void(RemoteConfigService::HttpResult)> done) {
    // Looked up for each request, so the platform can be created before the engine has an HTTP
    // client; without one the request is answered at once with status 0.
    platform::HttpClient* http = platform::Engine::CurrentSystem<platform::HttpClient>();
    if (!http) {
      done({0, {}, "no engine", -1});
      return;
    }
    http->Get(
        url,
        [done](const platform::HttpResponse& response) {
          RemoteConfigService::HttpResult result;
          // A transport error gives status 0 whatever the response holds. An oversized answer does
          // too, and tooLarge sets it apart.
          result.status = response.error == platform::HttpError::None ? response.status : 0;
          result.tooLarge = response.error == platform::HttpError::TooLarge;
          result.body = response.body;
          result.error = response.errorText;
          for (const auto& [name, value] : response.headers) {
            // Header names ignore case. The length test is needed because comparing 11 characters
            // alone would also accept a longer name that starts the same way.
            if (name.size() != 11 || strncasecmp(name.c_str(), "Retry-After", 11) != 0) continue;
            // Seconds; more than an int holds is as long as the service allows anyway.
            int seconds = -1;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), seconds);
            // The value must be all digits and not empty, so a date is ignored. On overflow
            // from_chars still moves past the digits but leaves `seconds` alone, so 99999999999
            // arrives here and becomes INT_MAX.
            if (end == value.data() + value.size() && end != value.data()) {
              if (error == std::errc()) result.retryAfterSeconds = seconds;
              if (error == std::errc::result_out_of_range) result.retryAfterSeconds = INT_MAX;
            }
          }
          done(std::move(result));
        },
        timeoutSeconds, kMaxRemoteAnswerBytes);
  });
  return std::make_unique<RemoteConfigFirebase>(std::move(service));
}

// For the key "speed" this reads "speedMin" and "speedMax". Each end falls back by itself, so one
// may change without the other.
void BaseRemoteConfigFirebase::GetMinMax(const std::string& key, MinMaxFloat& range) {
  GetFloat(key + "Min", range.min);
  GetFloat(key + "Max", range.max);
}

void BaseRemoteConfigFirebase::GetPercentage(const std::string& key, Percentage& chance) {
  // The remote value is a whole percentage: 25 is stored as 0.25. The current chance is passed as
  // a percentage too, so the division fits both cases.
  chance.chance = static_cast<float>(GetValue<int>(key, chance.Percent())) / 100.0f;
}

void BaseRemoteConfigFirebase::GetBigValue(const std::string& key, BigValue& value) {
  // Read without the ready check, as texts are.
  const std::string text = service_->GetValue(key);
  std::int64_t number = 0;
  // Only a plain whole number is accepted: "1e6" stops at the "e", is logged and leaves the value
  // unchanged, while an empty text does so silently.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    if (!text.empty())
      DevLog::LogError(nullptr, "[RemoteSettings] key: {0}, error parsing as {2}\n{1}", key, text,
                       std::string("Int64"));
    return;
  }
  // A double holds whole numbers exactly up to 2^53; larger ones may be rounded.
  value = BigValue(static_cast<double>(number));
}

void RemoteConfigFirebase::SetupDefaults(RemoteData& /*data*/) {
  // The switch record is stored under the key that ReadRemoteSettings reads, so the two must stay
  // the same.
  const std::map<std::string, std::string> defaults{
      {RC_Systems, platform::serial::ToJsonText(FirebaseCore::EnabledSystems{}, -1)},
      {"Segment", "NoFirebase"},
  };
  Service().SetDefaults(defaults);
}

void RemoteConfigFirebase::ReadRemoteSettings(ReadDataTime /*time*/) {
  if (!controller) return;
  RemoteData& data = controller->Data();
  controller->ReadFromJSON(RC_Systems, false, data.enabledSystems);
  // Applied after the read, so the systems get the record as it now stands; this happens at either
  // read time, as `time` is not looked at.
  FirebaseCore::SetSystems(data.enabledSystems);
}

}  // namespace qv
