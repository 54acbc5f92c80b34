/*
 * Filters analytics calls for three services and shapes the ones that pass into the JSON each
 * service would receive. A call reaches a destination through the fan-out set up by
 * RegisterAnalyticsDestinations(), meets that destination's DoNotSend() first, and leaves through
 * HandToStandIn(), which feeds either a test sink or the local outbox. The destinations are
 * singletons whose state outlives a single call, so each must be initialized before it passes
 * anything on: Amplitude and AppsFlyer through Initialize(), Firebase through
 * FirebaseInitialize(). AppsFlyer also rereads its remote settings and filters out repeated
 * events.
 */
#include "services/analytics/AnalyticsDestinations.h"

#include <stdexcept>
#include <type_traits>

#include "core/BaseGameController.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/IRemoteController.h"
#include "platform/device/Application.h"
#include "services/analytics/AmplitudeSettings.h"
#include "services/analytics/AnalyticsOutbox.h"
#include "services/analytics/BaseAnalytics.h"
#include "services/consent/CheckForGDPR.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteData.h"
#include "services/startup/FirebaseCore.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// The "appsflyer_config" payload as the remote controller reads it.
RemoteConfigAppsFlyer ReadAppsFlyer(IRemoteController& remote) {
  // The remote controller's own record is passed as the target and then copied out, so callers get
  // a snapshot that later reads do not change.
  remote.ReadFromJSON("appsflyer_config", false, remote.Data().appsFlyer);
  return remote.Data().appsFlyer;
}

// A function-local static, so the sink is built on first use and the setter and HandToStandIn()
// share one object.
DestinationSink& SinkForTesting() {
  static DestinationSink sink;
  return sink;
}

// Keeps the value's own JSON type, so a number stays a number and an unset value becomes null.
// Firebase and AppsFlyer send text instead.
nlohmann::ordered_json Typed(const DicValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::ordered_json {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
          return nullptr;
        else
          return v;
      },
      value);
}

// Falls back to the global controller when none is given. The result can still be null, so callers
// check it.
GameController* HubOr(GameController* gc) { return gc ? gc : BaseGameController::gameController; }

}  // namespace

// Passing an empty function restores delivery to the outbox, since HandToStandIn() tests whether
// the sink is callable.
void SetDestinationSinkForTesting(DestinationSink sink) { SinkForTesting() = std::move(sink); }

// A test sink replaces the outbox rather than adding to it. Without a sink, the result is kept
// only if the local outbox is an AnalyticsOutbox; otherwise the cast gives null and the result is
// dropped.
void HandToStandIn(const std::string& destination, nlohmann::ordered_json result) {
  if (SinkForTesting()) {
    SinkForTesting()(destination, std::move(result));
    return;
  }
  if (auto* outbox = dynamic_cast<AnalyticsOutbox*>(BaseAnalytics::LocalOutbox()))
    outbox->Deliver(destination, std::move(result));
}

// ---- Amplitude ---------------------------------------------------------------------

AnalyticsAmplitude& AnalyticsAmplitude::Instance() {
  static AnalyticsAmplitude instance;
  return instance;
}

void AnalyticsAmplitude::PlanCompatibileV1() { throw std::logic_error("PlanCompatibileV1 is not implemented"); }

void AnalyticsAmplitude::Initialize(GameController* gc) {
  gameController_ = HubOr(gc);
  InitializeAmplitude();
}

// Can be called again, as it looks up the hub afresh: a global controller that appeared after
// Initialize() found none is picked up here. The settings are copied before the platform check, so
// Settings() shows them even when no client is made. With the default settings, android is false
// and the running platform is Android, so it stops at that check.
void AnalyticsAmplitude::InitializeAmplitude() {
  GameController* hub = HubOr(gameController_);
  if (!hub) return;
  const GameSettings* game = hub->gameSettings.get();
  if (!game) return;
  settings_ = game->amplitude;
  // Switched off for the platform the game runs on: no client, silently.
  if (!settings_.TracksOn(runningPlatform)) return;
  // The platform check has already passed, so a missing key here can only mean that the release
  // key is empty. That case is worth a warning, unlike a deliberate switch-off.
  const std::optional<std::string> key = settings_.ApiKey(runningPlatform);
  if (!key) {
    DevLog::LogWarning(nullptr, "[Amplitude] no key, no tracking");
    return;
  }
  // An existing client is kept as it is, so a second initialization does not clear an opt-out set
  // through SetGDPR().
  if (client_) return;
  Client client;
  client.logging = settings_.logging;
  client.trackSessions = settings_.trackSessions;
  client.key = *key;
  client_ = std::move(client);
}

// Every sending method calls this first, which also guarantees that client_ holds a value when
// SetGDPR() dereferences it. FB_AMP is 3 and 3 & 2 is 2, so it passes; Firebase alone is 1 and 1 &
// 2 is 0, so it is dropped.
bool AnalyticsAmplitude::DoNotSend(AnalyticPlatforms sendTo) const {
  return !IsInitialized() || !HasFlag(sendTo, AnalyticPlatforms::Amplitude);
}

// Consent and opt-out are opposites: state true stores optOut false.
void AnalyticsAmplitude::SetGDPR(bool state, AnalyticPlatforms sendTo) {
  if (DoNotSend(sendTo)) return;
  client_->optOut = !state;
  HandToStandIn(kTag, {{"optOut", !state}});
}

void AnalyticsAmplitude::SendEvent(const std::string& name, const Dic* parameters, AnalyticPlatforms sendTo) {
  if (DoNotSend(sendTo)) return;
  nlohmann::ordered_json result;
  result["event"] = name;
  // A null parameter list leaves the "parameters" key out, while an empty list is sent as an empty
  // object.
  if (parameters) {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    for (const Dic::Entry& entry : *parameters) map[entry.first] = Typed(entry.second);
    result["parameters"] = std::move(map);
  }
  HandToStandIn(kTag, std::move(result));
}

void AnalyticsAmplitude::SetProperty(const std::string& name, const DicValue& value, AnalyticPlatforms sendTo) {
  if (DoNotSend(sendTo)) return;
  // By the value's kind; a list is not a property the service takes.
  const char* kind = std::visit(
      [](const auto& v) -> const char* {
        using T = std::decay_t<decltype(v)>;
        // The tests compare exact types, so int and std::int64_t are told apart as "int" and
        // "long". A type that matches none of them reaches the final nullptr, and the property is
        // then dropped without a message.
        if constexpr (std::is_same_v<T, std::monostate>) return "unset";
        if constexpr (std::is_same_v<T, bool>) return "bool";
        if constexpr (std::is_same_v<T, int>) return "int";
        if constexpr (std::is_same_v<T, std::int64_t>) return "long";
        if constexpr (std::is_same_v<T, float>) return "float";
        if constexpr (std::is_same_v<T, double>) return "double";
        if constexpr (std::is_same_v<T, std::string>) return "text";
        return nullptr;
      },
      value);
  if (!kind) return;
  nlohmann::ordered_json result;
  result["property"] = name;
  result["as"] = kind;
  // An unset value is reported by its kind alone, with no "value" key, so it can be told from a
  // property that carries a value.
  if (!std::holds_alternative<std::monostate>(value)) result["value"] = Typed(value);
  HandToStandIn(kTag, std::move(result));
}

void AnalyticsAmplitude::ResetForTesting() {
  client_.reset();
  settings_ = {};
  gameController_ = nullptr;
  runningPlatform = RunningPlatform::Android;
}

// ---- Firebase ----------------------------------------------------------------------

AnalyticsFirebase& AnalyticsFirebase::Instance() {
  static AnalyticsFirebase instance;
  return instance;
}

// Opens the gate that IsActive() checks; until it has run, DoNotSend() drops every Firebase call.
// Its release stores pair with the acquire loads in Initialized() and CollectionEnabled(), so a
// thread that sees initialized_ as true also sees the collection switch already set.
void AnalyticsFirebase::FirebaseInitialize() {
  DevLog::Log(nullptr, "[Firebase] Analytics: Initializing");
  collection_.store(true, std::memory_order_release);
  DevLog::Log(nullptr, "[Firebase] Analytics: Initialized");
  // Published after the collection switch, for the main thread to see both.
  initialized_.store(true, std::memory_order_release);
}

bool AnalyticsFirebase::Blocked() { return FirebaseCore::AnalyticsBlocked(); }

void AnalyticsFirebase::PlanCompatibileV1() { throw std::logic_error("PlanCompatibileV1 is not implemented"); }

void AnalyticsFirebase::SetGDPR(bool state, AnalyticPlatforms sendTo) {
  if (DoNotSend(sendTo)) return;
  collection_.store(state, std::memory_order_release);
  HandToStandIn(kTag, {{"collection", state}});
}

void AnalyticsFirebase::SendEvent(const std::string& name, const Dic* parameters, AnalyticPlatforms sendTo) {
  if (DoNotSend(sendTo)) return;
  nlohmann::ordered_json result;
  result["event"] = name;
  // Null and empty parameter lists are treated alike here: neither adds a "parameters" key.
  // Otherwise each parameter becomes a two-element array of key and text, which keeps their order.
  if (parameters && parameters->Count() > 0) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [key, text] : parameters->ToParameters()) list.push_back({key, text});
    result["parameters"] = std::move(list);
  }
  HandToStandIn(kTag, std::move(result));
}

// Firebase takes properties as text, so an unset value throws, whereas Amplitude reports it as
// "unset". The check comes after DoNotSend(), so nothing is thrown while Firebase is inactive or
// not addressed.
void AnalyticsFirebase::SetProperty(const std::string& name, const DicValue& value, AnalyticPlatforms sendTo) {
  if (DoNotSend(sendTo)) return;
  if (std::holds_alternative<std::monostate>(value))
    throw std::invalid_argument("the user property " + name + " has no value to turn into text");
  HandToStandIn(kTag, {{"property", name}, {"value", Dic::Text(value)}});
}

void AnalyticsFirebase::ResetForTesting() {
  initialized_.store(false);
  collection_.store(false);
}

// ---- AppsFlyer ---------------------------------------------------------------------

AnalyticsAppsFlyer& AnalyticsAppsFlyer::Instance() {
  static AnalyticsAppsFlyer instance;
  return instance;
}

std::string AnalyticsAppsFlyer::AppID() {
  return appIdForTesting ? appIdForTesting() : platform::Application::identifier();
}

void AnalyticsAppsFlyer::LogDebug(const std::string& message) { DevLog::Log(nullptr, TaggedAppsFlyer + message); }
void AnalyticsAppsFlyer::LogError(const std::string& message) { DevLog::Log(nullptr, TaggedAppsFlyer + message); }

void AnalyticsAppsFlyer::PlanCompatibileV1() { throw std::logic_error("PlanCompatibileV1 is not implemented"); }

// With no hub at all, both arguments are null and the overload below throws, unless the
// application identifier stops it first.
void AnalyticsAppsFlyer::Initialize(GameController* gc) {
  GameController* hub = HubOr(gc);
  Initialize(hub ? hub->saveGame : nullptr, hub ? hub->remoteSettings.get() : nullptr);
}

// The identifier is checked before the arguments, so an unfilled iTunes identifier logs an error
// and returns even when the store or remote controller is missing. The remote controller is kept
// as a plain pointer and read on later calls, so it must outlive this object's use of it.
void AnalyticsAppsFlyer::Initialize(ISaveController* store, IRemoteController* remote) {
  if (AppID().starts_with("itunes")) {
    DevLog::LogError(nullptr, "[AppsFlyer] You still need to fill in the iTunes ID of the application");
    return;
  }
  if (!store || !remote)
    throw std::invalid_argument("[AppsFlyer] analytics requires access to savegame & remote config");
  // The filter and the remote pointer are set before connecting because ConnectAppsflyer()
  // dereferences the pointer. Each successful pass through here replaces the filter.
  eventFilter_ = std::make_unique<HashFilter>(store, filterStorage);
  remoteSettings_ = remote;
  ConnectAppsflyer();
}

// A remote switch-off leaves isInitialized_ as it was, so a later Initialize() can still connect
// once the payload enables it. Consent is read only on the first connection; after that, SetGDPR()
// changes the tracking state.
void AnalyticsAppsFlyer::ConnectAppsflyer() {
  if (!ReadAppsFlyer(*remoteSettings_).enable) {
    LogDebug("was disabled remotely");
    return;
  }
  if (isInitialized_) {
    LogDebug("was already initialized");
    return;
  }
  LogDebug("Initialize");
  // The SDK would take the developer key, AppID(), SecondsBetweenSessions
  // and CallbackObjectName here.
  trackingDisabled_ = !CheckForGDPR::Consent();
  isInitialized_ = true;
}

bool AnalyticsAppsFlyer::DoNotSend(AnalyticPlatforms sendTo) {
  if (!isInitialized_ || !HasFlag(sendTo, AnalyticPlatforms::AppsFlyer)) return true;
  // Read afresh each call: the remote payload can stop the events at any time.
  return !remoteSettings_ || !ReadAppsFlyer(*remoteSettings_).SendEvents();
}

void AnalyticsAppsFlyer::SetGDPR(bool state, AnalyticPlatforms sendTo) {
  if (DoNotSend(sendTo)) return;
  trackingDisabled_ = !state;
  HandToStandIn(TagAppsFlyer, {{"deviceTrackingDisabled", !state}});
}

// Builds one text from the name and parameters, then hashes it: event "win" with level 3 gives
// "win\nlevel:3\n". A different value or parameter order therefore gives a different text, while
// null and empty parameters give the same one.
std::uint64_t AnalyticsAppsFlyer::GetEventHash(const std::string& name, const Dic* parameters) {
  std::string text = name + "\n";
  if (parameters)
    for (const auto& [key, value] : parameters->ToParameters()) text += key + ":" + value + "\n";
  return HashHelper::GetHashValue(text);
}

// An event whose name and parameter text match one still held by the filter is dropped, so a
// repeat meant to be counted needs a parameter that differs. The hash is added only after
// DoNotSend() passes, so a blocked event does not use up its one chance.
void AnalyticsAppsFlyer::SendEvent(const std::string& name, const Dic* parameters, AnalyticPlatforms sendTo) {
  if (DoNotSend(sendTo)) return;
  const std::uint64_t hash = GetEventHash(name, parameters);
  if (!eventFilter_) eventFilter_ = std::make_unique<HashFilter>(nullptr, filterStorage);
  if (eventFilter_->Contains(hash)) {
    LogDebug("Filter rejected this event");
    return;
  }
  eventFilter_->Add(hash);
  // Starts as an object so that an event without parameters carries an empty object rather than
  // null.
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  if (parameters)
    for (const auto& [key, text] : parameters->ToParameters()) values[key] = text;
  nlohmann::ordered_json result;
  result["richEvent"] = name;
  result["values"] = std::move(values);
  HandToStandIn(TagAppsFlyer, std::move(result));
}

void AnalyticsAppsFlyer::ResetForTesting() {
  isInitialized_ = false;
  trackingDisabled_ = false;
  eventFilter_.reset();
  remoteSettings_ = nullptr;
  appIdForTesting = nullptr;
}

// ---- attribution callbacks -----------------------------------------------------------

QV_AppsFlyerCallbacks::QV_AppsFlyerCallbacks() { AnalyticsAppsFlyer::LogDebug("QV_AppsFlyerCallbacks on Start"); }

// This and the other conversion, attribution and invite callbacks only log their text; none of it
// is parsed or stored.
void QV_AppsFlyerCallbacks::didReceiveConversionData(const std::string& conversionData) {
  AnalyticsAppsFlyer::LogDebug("didReceiveConversionData = " + conversionData);
}
void QV_AppsFlyerCallbacks::didReceiveConversionDataWithError(const std::string& error) {
  AnalyticsAppsFlyer::LogError("didReceiveConversionDataWithError = " + error);
}
void QV_AppsFlyerCallbacks::onAppOpenAttribution(const std::string& validateResult) {
  AnalyticsAppsFlyer::LogDebug("onAppOpenAttribution  = " + validateResult);
}
void QV_AppsFlyerCallbacks::onAppOpenAttributionFailure(const std::string& error) {
  AnalyticsAppsFlyer::LogError("onAppOpenAttributionFailure = " + error);
}
void QV_AppsFlyerCallbacks::onInviteLinkGenerated(const std::string& link) {
  AnalyticsAppsFlyer::LogDebug("generated userInviteLink " + link);
}

// Accepts a link only if it starts with a listed prefix and has something after it, so a bare
// prefix is refused. The comparison is case-sensitive.
bool QV_AppsFlyerCallbacks::IsStoreLink(const std::string& link) {
  // Spaces and control characters reject the whole link. The unsigned type matters: as a signed
  // char, a byte such as 0xC3 would be negative and be rejected by the first comparison.
  for (unsigned char c : link)
    if (c <= 0x20 || c == 0x7F) return false;
  for (const char* prefix : {"market://details?", "https://play.google.com/store/apps/", "itms-apps://",
                             "https://apps.apple.com/", "https://itunes.apple.com/"})
    if (link.starts_with(prefix) && link.size() > std::char_traits<char>::length(prefix)) return true;
  return false;
}

void QV_AppsFlyerCallbacks::onOpenStoreLinkGenerated(const std::string& link) {
  AnalyticsAppsFlyer::LogDebug("onOpenStoreLinkGenerated: " + link);
  if (!IsStoreLink(link)) {
    DevLog::LogWarning(nullptr, "[AppsFlyer] The generated link {0} is not a store link; it is not opened", link);
    return;
  }
  platform::Application::OpenURL(link);
}

// Registers pointers to function-local statics, which stay valid until the program ends.
// Registering does not initialize them, so calls are dropped until each one has been started.
void RegisterAnalyticsDestinations() {
  BaseAnalytics::SetDestination(AnalyticPlatforms::Amplitude, &AnalyticsAmplitude::Instance());
  BaseAnalytics::SetDestination(AnalyticPlatforms::Firebase, &AnalyticsFirebase::Instance());
  BaseAnalytics::SetDestination(AnalyticPlatforms::AppsFlyer, &AnalyticsAppsFlyer::Instance());
}

}  // namespace qv
