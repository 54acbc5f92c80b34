/*
 * Keeps the persisted record of a player's sessions and passes analytics calls on to a shared,
 * static list of destinations. Destinations are registered through SetDestination and
 * SetLocalOutbox; OnInitialize then loads the record, applies the session rule and builds the
 * list, so one registered later gets no calls until the next OnInitialize. Events and user
 * properties go through CallIsolated, which turns a thrown exception into a log entry. Times come
 * from Now, so a test clock governs the session rule as well as the record.
 */
#include "services/analytics/BaseAnalytics.h"

#include <cctype>
#include <chrono>
#include <stdexcept>

#include "core/Core.h"
#include "core/GameSettings.h"
#include "services/analytics/AnalyticsSettings.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
// The positions here are also the indices into destinations, so both must keep the same length and
// order; reordering this list changes the order in which destinations are called.
constexpr AnalyticPlatforms kOrder[] = {AnalyticPlatforms::Amplitude, AnalyticPlatforms::Firebase,
                                        AnalyticPlatforms::AppsFlyer};
}  // namespace

platform::DateTime BaseAnalytics::Now() {
  return clockForTesting ? clockForTesting() : Core::CurrentTime();
}

void BaseAnalytics::ResetForTesting() {
  isFirstSession = true;
  platforms.clear();
  destinations = {};
  localOutbox = nullptr;
  clockForTesting = nullptr;
}

void BaseAnalytics::TestSaveLoad() { throw std::logic_error("TestSaveLoad is not implemented"); }

const AnalyticsSettings* BaseAnalytics::Settings() const {
  qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  return settings ? settings->analytics.get() : nullptr;
}

void BaseAnalytics::InitializeData() {
  PersistedGameBehaviour::InitializeData();
  AnalyticsSaveData& record = State();
  record.firstSeen = Now();
  record.sessionStart = Now();
  record.lastSeen = Now();
}

void BaseAnalytics::SetDestination(AnalyticPlatforms which, IAnalyticsPlatform* platform) {
  for (std::size_t i = 0; i < std::size(kOrder); ++i)
    if (kOrder[i] == which) destinations[i] = platform;
}

void BaseAnalytics::OnInitialize() {
  LoadData();
  CheckSession();
  // A desktop build has no store installer.
  DevLog::Log(this, "[App] mode DeveloperBuild");
  DevLog::Log(this, "[App] name none");
  // The list is static and outlives one instance, so without this a second initialization would
  // leave each destination in it twice.
  platforms.clear();
  for (std::size_t i = 0; i < std::size(kOrder); ++i)
    if (HasFlag(initialize, kOrder[i]) && destinations[i]) platforms.push_back(destinations[i]);
  if (localOutbox) platforms.push_back(localOutbox);
  for (IAnalyticsPlatform* platform : platforms)
    CallIsolated(platform, [&] { platform->Initialize(gameController); });
}

// The gap since lastSeen picks the case: 2 min 59 s continues the session, while exactly 3 min
// starts a new one and stores its start time.
void BaseAnalytics::CheckSession() {
  const platform::DateTime now = Now();
  const platform::DateTime lastSeen = LastSeen();
  const auto flag = [] { return std::string(isFirstSession ? "True" : "False"); };
  if (lastSeen == now) {
    DevLog::Log(this, "Player started its first session (first session: " + flag() + ")");
  } else if (now - lastSeen < std::chrono::minutes(3)) {
    DevLog::Log(this, "Player continues last session (first session: " + flag() + ")");
  } else {
    SessionStart(now);
    // Cleared before the log line because flag reads the static when it is called, so that line
    // reports False.
    isFirstSession = false;
    DevLog::Log(this, "Player started a new session (first session: " + flag() + ")");
  }
}

void BaseAnalytics::SendEvent(const std::string& name, const Dic* data, AnalyticPlatforms sendTo) {
  for (IAnalyticsPlatform* platform : platforms)
    CallIsolated(platform, [&] { platform->SendEvent(name, data, sendTo); });
}

void BaseAnalytics::SetUserProperty(const std::string& property, const DicValue& value,
                                    AnalyticPlatforms sendTo) {
  for (IAnalyticsPlatform* platform : platforms)
    CallIsolated(platform, [&] { platform->SetProperty(property, value, sendTo); });
}

void BaseAnalytics::SendEventState(const std::string& thing, EventState state, const Dic* parameters,
                                   AnalyticPlatforms sendTo) {
  std::string name =
      DevLog::FormatSafely(EVENTS_TWO_PARTS, thing, std::string(platform::serial::EnumToName(state)));
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  SendEvent(name, parameters, sendTo);
}

namespace {
void LogPlatformFailure(const std::string& message, IAnalyticsPlatform* platform) {
  std::string tag;
  // TAG is the destination's own code and may throw as well; the failure is then still logged,
  // with an empty tag.
  try {
    tag = platform ? platform->TAG() : std::string();
  } catch (...) {
  }
  DevLog::LogError(nullptr, "[{0}] : {1}", tag, message);
  DevLog::TraceHelper();
}
}  // namespace

void BaseAnalytics::HandlePlatformException(const std::exception& exception,
                                            IAnalyticsPlatform* platform) {
  LogPlatformFailure(exception.what(), platform);
}

void BaseAnalytics::CallIsolated(IAnalyticsPlatform* platform, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    HandlePlatformException(e, platform);
  } catch (const std::string& text) {
    LogPlatformFailure(text, platform);
  } catch (const char* text) {
    // Building a std::string from a null pointer is undefined, so a null text becomes an empty
    // one.
    LogPlatformFailure(text ? text : "", platform);
  } catch (...) {
    // An SDK may throw anything; one destination never stops the others.
    LogPlatformFailure("an exception of unknown type", platform);
  }
}

}  // namespace qv
