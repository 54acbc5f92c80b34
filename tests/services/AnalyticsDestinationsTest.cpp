// The three analytics destinations behind the fan-out: which calls each
// passes on and in what shape, the attribution duplicate filter and its
// bounded stored set, the product-analytics platform switch and key, the
// attribution callbacks' link check, and the crash reporter's keys and
// exceptions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreFixtures.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/device/Application.h"
#include "platform/serial/Json.h"
#include "platform/storage/DataFolder.h"
#include "services/ServicesFixtures.h"
#include "services/analytics/AmplitudeSettings.h"
#include "services/analytics/AnalyticsDestinations.h"
#include "services/analytics/AnalyticsOutbox.h"
#include "services/analytics/QV_Analytics.h"
#include "services/consent/CheckForGDPR.h"
#include "services/startup/AnalyticsCrashlytics.h"
#include "support/SceneFixture.h"

namespace {

using qv::AnalyticPlatforms;
using qv::AnalyticsAmplitude;
using qv::AnalyticsAppsFlyer;
using qv::AnalyticsFirebase;
using qv::BaseAnalytics;
using qv::HashHelper;

// Analytics whose save store is supplied by the test. The pointer is not owned, and Launch sets it
// before calling Start so that SaveGame has something to return while Initialize runs. Start
// passes a null controller, with the cast giving the null a definite pointer type.
class StoredAnalytics : public qv::QV_Analytics {
 public:
  coretest::MemoryStore* store = nullptr;
  qv::ISaveController* SaveGame() const override { return store; }
  void Start() { Initialize(static_cast<qv::GameController*>(nullptr)); }
};

// The expected numbers are fixed on purpose. Attribution saves these hashes in the player's store,
// so a change to the hashing would make events that were already sent look new.
TEST(HashHelper, HashesTheUtf16CodeUnitsOfTheText) {
  const std::map<std::string, unsigned long long> cases = {
      {"", 3074457345618258791ull},
      {"abc", 5237964368772089671ull},
      {"\xC3\xA9", 7173733806442686128ull},          // one unit
      {"\xF0\x9F\x8E\x81", 1366425489093736946ull},  // two units (a surrogate pair)
      {"25_rv_watched\n", 8793431073702219260ull},
  };
  for (const auto& [text, hash] : cases) {
    // The text is added to the failure output, because the hash alone would not tell which row
    // failed.
    SCOPED_TRACE(text);
    EXPECT_EQ(HashHelper::GetHashValue(text), hash);
  }
  // The empty text behaves differently in the two forms: the object has length 0 and hash 0, while
  // the static GetHashValue returns 3074457345618258791 for it in the table above.
  EXPECT_EQ(HashHelper("").length, 0);
  EXPECT_EQ(HashHelper("").hash, 0u);
  EXPECT_EQ(HashHelper("abc").ToString(), "Length:3, Hash:5237964368772089671");
  // Length counts UTF-16 units, not bytes or characters: this one symbol is four bytes in UTF-8
  // and has length 2.
  EXPECT_EQ(HashHelper("\xF0\x9F\x8E\x81").length, 2);
  EXPECT_TRUE(HashHelper("abc").Equals(HashHelper("abc")));
  EXPECT_FALSE(HashHelper("abc").Equals(HashHelper("abd")));
  // The event's text: its name, then "key:value" per parameter, each line ended.
  EXPECT_EQ(AnalyticsAppsFlyer::GetEventHash("25_rv_watched", nullptr), 8793431073702219260ull);
  const qv::Dic params{{"world", 2}, {"quit", true}};
  EXPECT_EQ(AnalyticsAppsFlyer::GetEventHash("run_end", &params), 7250790936970253571ull);
}

TEST(HashFilter, KeepsItsSetInTheStoreAndDropsTheOldestPastItsBound) {
  coretest::MemoryStore store;
  {
    qv::HashFilter filter(&store, "AppsFlyerFilter", 3);
    // With a bound of 3, adding 4 drops 1 and adding 5 drops 2, which leaves 3, 4 and 5. The
    // second 4 is already held, so it takes no new place; if it did, 3 would be pushed out and the
    // check for it below would fail.
    for (std::uint64_t h : {1u, 2u, 3u, 4u, 5u, 4u}) filter.Add(h);
    EXPECT_EQ(filter.Count(), 3u);
    EXPECT_FALSE(filter.Contains(2));
    EXPECT_TRUE(filter.Contains(3));
  }
  // After a restart the same set comes back from the store.
  qv::HashFilter again(&store, "AppsFlyerFilter", 3);
  EXPECT_EQ(again.Count(), 3u);
  EXPECT_TRUE(again.Contains(5));
  EXPECT_FALSE(again.Contains(1));
  // A set stored larger than the bound keeps its newest hashes.
  qv::HashFilter smaller(&store, "AppsFlyerFilter", 2);
  EXPECT_FALSE(smaller.Contains(3));
  EXPECT_TRUE(smaller.Contains(4) && smaller.Contains(5));

  // The game's bound: about ten thousand hashes, however long it is played.
  qv::HashFilter bounded(&store, "Big");
  // The loop adds 50 hashes more than the bound, numbered from 0. The oldest 50, which are 0 to
  // 49, are dropped, so 50 is the first one still held.
  for (std::uint64_t h = 0; h < qv::HashFilter::kMaxHashes + 50; ++h) bounded.Add(h);
  EXPECT_EQ(bounded.Count(), qv::HashFilter::kMaxHashes);
  EXPECT_FALSE(bounded.Contains(49));
  EXPECT_TRUE(bounded.Contains(50));
  // A second filter over the same key reads back the full count, so the stored set is held to the
  // same bound as the one in memory.
  EXPECT_EQ(qv::HashFilter(&store, "Big").Count(), qv::HashFilter::kMaxHashes);

  // Stored text that cannot be decoded gives an empty filter and no exception, so a spoilt save
  // does not stop the start. Every event then counts as new again.
  store.values["Damaged"] = "not base64 at all";
  qv::HashFilter damaged(&store, "Damaged");
  EXPECT_EQ(damaged.Count(), 0u);
}

// The real destinations in the fan-out, their results caught on the way to
// the outbox.
class Destinations : public testsupport::SceneTest {
 protected:
  // The destinations and the fan-out keep static state that outlives a test, so the resets come
  // before the registration. The hub goes into the static gameController, with the settings
  // attached to it, because Launch starts analytics with a null controller. The remote payload
  // must be in place before Launch, since attribution reads it while initialising.
  void SetUp() override {
    BaseAnalytics::ResetForTesting();
    BaseAnalytics::clockForTesting = [] { return platform::DateTime(2026, 12, 27, 10, 0, 0, platform::DateTimeKind::Utc); };
    AnalyticsAmplitude::Instance().ResetForTesting();
    AnalyticsFirebase::ResetForTesting();
    AnalyticsAppsFlyer::Instance().ResetForTesting();
    qv::RegisterAnalyticsDestinations();
    // The sink holds a pointer to this fixture, so TearDown has to clear it before the fixture is
    // destroyed.
    qv::SetDestinationSinkForTesting(
        [this](const std::string& to, nlohmann::ordered_json result) { sent_.emplace_back(to, result); });
    hub_ = scene().CreateGameObject("Hub")->AddComponent<qv::GameController>();
    hub_->SetEnabled(false);
    settings_ = scene().CreateGameObject("Settings")->AddComponent<qv::GameSettings>();
    settings_->amplitude->android = true;
    settings_->amplitude->keyRelease = "test-key";
    hub_->gameSettings.Reset(settings_);
    previous_ = qv::BaseGameController::gameController;
    qv::BaseGameController::gameController = hub_;
    remote_.texts["appsflyer_config"] = R"({"enable": true, "sendEvents": true})";
    qv::CheckForGDPR::SetConsent(true);
  }
  // Everything static that points into this test is undone here: the sink that captured the
  // fixture, the hub that belongs to the scene, and the state of the three destinations. Whatever
  // is left out here would carry over into the next test.
  void TearDown() override {
    qv::SetDestinationSinkForTesting(nullptr);
    qv::BaseGameController::gameController = previous_;
    BaseAnalytics::ResetForTesting();
    AnalyticsAmplitude::Instance().ResetForTesting();
    AnalyticsFirebase::ResetForTesting();
    AnalyticsAppsFlyer::Instance().ResetForTesting();
  }
  // Analytics started as the game starts it; attribution over the test's
  // store and remote payloads.
  void Launch() {
    auto* analytics = scene().CreateGameObject("Analytics")->AddComponent<StoredAnalytics>();
    analytics->store = &store_;
    analytics->Start();
    // Attribution is given its store and remote payloads directly. A test that needs another
    // payload changes remote_ before this call.
    AnalyticsAppsFlyer::Instance().Initialize(&store_, &remote_);
  }
  // Names are listed in order of arrival, so comparing the result checks the calling order as well
  // as who received the call.
  std::vector<std::string> Receivers() const {
    std::vector<std::string> to;
    for (const auto& [name, result] : sent_) to.push_back(name);
    return to;
  }

  qv::GameController* hub_ = nullptr;
  qv::GameSettings* settings_ = nullptr;
  qv::GameController* previous_ = nullptr;
  coretest::MemoryStore store_;
  servicestest::TextController remote_;
  // One entry for each result that reached the sink: the destination's name and the JSON it
  // shaped. Tests clear it between steps so that indices start from 0 again.
  std::vector<std::pair<std::string, nlohmann::ordered_json>> sent_;
};

// Firebase is started by its own static call before Launch, while the other two are ready once
// Launch returns, as the two assertions confirm.
TEST_F(Destinations, EachDestinationTakesTheCallsMeantForItInTheFanOutsOrder) {
  AnalyticsFirebase::FirebaseInitialize();
  Launch();
  ASSERT_TRUE(AnalyticsAmplitude::Instance().IsInitialized());
  ASSERT_TRUE(AnalyticsAppsFlyer::Instance().IsInitialized());
  EXPECT_EQ(AnalyticsAmplitude::Instance().GetClient()->key, "test-key") << "the key comes from the settings";

  struct Case {
    AnalyticPlatforms to;
    std::vector<std::string> receivers;
  };
  int n = 0;
  // Receivers are expected in the fan-out's fixed order, Amplitude, then FireBase, then AppsFlyer,
  // whichever flags are combined.
  for (const Case& c : {Case{AnalyticPlatforms::FB_AMP, {"Amplitude", "FireBase"}},
                        Case{AnalyticPlatforms::AppsFlyer, {"AppsFlyer"}},
                        Case{AnalyticPlatforms::ALL, {"Amplitude", "FireBase", "AppsFlyer"}},
                        Case{AnalyticPlatforms::NONE, {}}}) {
    sent_.clear();
    // The counter makes the parameters differ in every round. Without it the AppsFlyer round would
    // store the hash of this event, and the ALL round, sending the same name and values, would be
    // rejected as a duplicate and reach only two destinations.
    const qv::Dic params{{"world", 2}, {"quit", true}, {"n", n++}};
    BaseAnalytics::SendEvent("run_end", &params, c.to);
    EXPECT_EQ(Receivers(), c.receivers);
  }

  // What each shapes: typed values, texts, a text map.
  sent_.clear();
  // These parameters have no "n", so their hash differs from those of the rounds above and
  // attribution lets the event through.
  const qv::Dic params{{"world", 2}, {"quit", true}};
  BaseAnalytics::SendEvent("run_end", &params, AnalyticPlatforms::ALL);
  ASSERT_EQ(sent_.size(), 3u);
  // The indices follow the calling order: 0 is Amplitude, 1 is Firebase and 2 is attribution.
  // World stays the number 2 for Amplitude and becomes the text "2" for attribution, while
  // Firebase holds a list of pairs in which quit is the second.
  EXPECT_EQ(sent_[0].second["parameters"]["world"], 2);
  EXPECT_EQ(sent_[0].second["parameters"]["quit"], true);
  EXPECT_EQ(sent_[1].second["parameters"][1], (nlohmann::json{"quit", "True"}));
  EXPECT_EQ(sent_[2].second["richEvent"], "run_end");
  EXPECT_EQ(sent_[2].second["values"]["world"], "2");

  // User properties: a list goes to Firebase as text and not to Amplitude.
  sent_.clear();
  BaseAnalytics::SetUserProperty("current_events", std::vector<std::string>{"a", "b"}, AnalyticPlatforms::FB_AMP);
  ASSERT_EQ(Receivers(), (std::vector<std::string>{"FireBase"}));
  EXPECT_EQ(sent_[0].second["value"], "a,b");
  sent_.clear();
  BaseAnalytics::SetUserProperty("currency", 120, AnalyticPlatforms::ALL);
  ASSERT_EQ(Receivers(), (std::vector<std::string>{"Amplitude", "FireBase"})) << "attribution takes no property";
  EXPECT_EQ(sent_[0].second["as"], "int");
  EXPECT_EQ(sent_[1].second["value"], "120");
  // An absent value unsets the Amplitude property; Firebase cannot turn it
  // into text, which the fan-out logs.
  sent_.clear();
  log_.Clear();
  BaseAnalytics::SetUserProperty("cohort", std::monostate{}, AnalyticPlatforms::FB_AMP);
  ASSERT_EQ(Receivers(), (std::vector<std::string>{"Amplitude"}));
  EXPECT_EQ(sent_[0].second["as"], "unset");
  EXPECT_TRUE(log_.Contains("[FireBase] : the user property cohort has no value"));

  // Consent reaches every destination that is running.
  sent_.clear();
  BaseAnalytics::Platforms();
  for (qv::IAnalyticsPlatform* p : BaseAnalytics::Platforms()) p->SetGDPR(true, AnalyticPlatforms::ALL);
  // Consent given reads as false in the two switches that are phrased as refusals, optOut and
  // DeviceTrackingDisabled, and as true in CollectionEnabled.
  EXPECT_FALSE(AnalyticsAmplitude::Instance().GetClient()->optOut);
  EXPECT_TRUE(AnalyticsFirebase::CollectionEnabled());
  EXPECT_FALSE(AnalyticsAppsFlyer::Instance().DeviceTrackingDisabled());
}

// An event is identified by the hash of its name together with its parameters, and the filter
// keeps that hash in the store. The same name may therefore pass again with other values.
TEST_F(Destinations, AttributionTakesEachDistinctEventOncePerInstall) {
  Launch();
  BaseAnalytics::SendEvent("25_rv_watched", nullptr, AnalyticPlatforms::AppsFlyer);
  ASSERT_EQ(Receivers(), (std::vector<std::string>{"AppsFlyer"}));
  log_.Clear();
  BaseAnalytics::SendEvent("25_rv_watched", nullptr, AnalyticPlatforms::AppsFlyer);
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_TRUE(log_.Contains("[AppsFlyer]: Filter rejected this event"));
  EXPECT_TRUE(store_.HasKey("AppsFlyerFilter"));

  // Other values are another event.
  const qv::Dic params{{"world", 3}};
  BaseAnalytics::SendEvent("25_rv_watched", &params, AnalyticPlatforms::AppsFlyer);
  EXPECT_EQ(sent_.size(), 2u);

  // A later start reads the same saved set.
  log_.Clear();
  // The instance is still initialised from Launch, so the second call only logs that. The repeated
  // event is rejected afterwards as well, and the count stays at 2.
  AnalyticsAppsFlyer::Instance().Initialize(&store_, &remote_);
  EXPECT_TRUE(log_.Contains("[AppsFlyer]: was already initialized"));
  BaseAnalytics::SendEvent("25_rv_watched", nullptr, AnalyticPlatforms::AppsFlyer);
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(Destinations, TheRemotePayloadAndTheAppIdentifierGateAttribution) {
  // Events off: connected, but no event and no consent change.
  remote_.texts["appsflyer_config"] = R"({"enable": true, "sendEvents": false})";
  Launch();
  EXPECT_TRUE(AnalyticsAppsFlyer::Instance().IsInitialized());
  BaseAnalytics::SendEvent("level_up", nullptr, AnalyticPlatforms::AppsFlyer);
  // The call goes straight to the destination. Refused consent would turn device tracking off, so
  // the flag still being false shows that the call was ignored while events are off.
  AnalyticsAppsFlyer::Instance().SetGDPR(false, AnalyticPlatforms::ALL);
  EXPECT_TRUE(sent_.empty());
  EXPECT_FALSE(AnalyticsAppsFlyer::Instance().DeviceTrackingDisabled());

  // Disabled: never connected.
  AnalyticsAppsFlyer::Instance().ResetForTesting();
  remote_.texts["appsflyer_config"] = R"({"enable": false})";
  log_.Clear();
  AnalyticsAppsFlyer::Instance().Initialize(&store_, &remote_);
  EXPECT_FALSE(AnalyticsAppsFlyer::Instance().IsInitialized());
  EXPECT_TRUE(log_.Contains("[AppsFlyer]: was disabled remotely"));

  // No store or remote controller: an error the fan-out logs.
  EXPECT_THROW(AnalyticsAppsFlyer::Instance().Initialize(nullptr, &remote_), std::invalid_argument);

  // An identifier still holding the iTunes placeholder: one error, no connection.
  remote_.texts["appsflyer_config"] = R"({"enable": true})";
  // The identifier comes from a replaceable function, so the placeholder can be tried without
  // changing the application's own identifier.
  AnalyticsAppsFlyer::appIdForTesting = [] { return std::string("itunes-placeholder"); };
  log_.Clear();
  AnalyticsAppsFlyer::Instance().Initialize(&store_, &remote_);
  EXPECT_FALSE(AnalyticsAppsFlyer::Instance().IsInitialized());
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 1);
  EXPECT_TRUE(log_.Contains("You still need to fill in the iTunes ID of the application"));
}

// Each row overwrites the platform, both flags and the key, so nothing from SetUp or the row
// before decides the outcome. The two "off" rows set the other platform's flag, which shows that
// it has no influence. The last row has the right flag but an empty key: no tracking, and a
// warning.
TEST_F(Destinations, ProductAnalyticsTracksOnlyWhereTheRunningPlatformsFlagIsSet) {
  struct Case {
    const char* name;
    qv::RunningPlatform platform;
    bool android, ios;
    const char* key;
    bool tracks;
    bool warns;
  };
  const Case cases[] = {
      {"android on", qv::RunningPlatform::Android, true, false, "k1", true, false},
      {"android off", qv::RunningPlatform::Android, false, true, "k1", false, false},
      // iOS goes by its own flag, whatever the Android one says.
      {"ios on", qv::RunningPlatform::IOS, false, true, "k1", true, false},
      {"ios off", qv::RunningPlatform::IOS, true, false, "k1", false, false},
      {"no key", qv::RunningPlatform::Android, true, false, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyticsAmplitude& amplitude = AnalyticsAmplitude::Instance();
    // The instance is shared, so without this a row that tracks would leave it initialised for the
    // next one.
    amplitude.ResetForTesting();
    AnalyticsAmplitude::runningPlatform = c.platform;
    settings_->amplitude->android = c.android;
    settings_->amplitude->ios = c.ios;
    settings_->amplitude->keyRelease = c.key;
    log_.Clear();
    amplitude.Initialize(hub_);
    EXPECT_EQ(amplitude.IsInitialized(), c.tracks);
    EXPECT_EQ(log_.Contains("[Amplitude] no key, no tracking"), c.warns);
    sent_.clear();
    // The event bypasses the fan-out, so an uninitialised Amplitude has to drop it by itself.
    amplitude.SendEvent("run_started", nullptr, AnalyticPlatforms::Amplitude);
    EXPECT_EQ(sent_.size(), c.tracks ? 1u : 0u);
  }
}

// Reads the settings file the game ships with, not test data, so an edit to that content can fail
// this test. ApiKey holds a value only where product analytics is on and a key is set for the
// given platform.
TEST(AmplitudeSettings, TheGamesKeyAndSwitchesAreContent) {
  platform::serial::ReadContext ctx("settings/GameSettings.json");
  // Problems are still collected in the context and checked by HasErrors below; only their logging
  // is turned off.
  ctx.SetLogging(false);
  platform::serial::Json json;
  ASSERT_TRUE(platform::serial::LoadJsonFile(GATERUN_SOURCE_DIR "/content/settings/GameSettings.json", json, ctx));
  ASSERT_TRUE(json.contains("amplitude"));
  qv::AmplitudeSettings amplitude;
  ASSERT_TRUE(platform::serial::ReadJson(json["amplitude"], amplitude, ctx));
  EXPECT_FALSE(ctx.HasErrors());
  ASSERT_TRUE(amplitude.ApiKey(AnalyticsAmplitude::runningPlatform).has_value())
      << "the content turns product analytics on for the platform this build runs on";
  EXPECT_TRUE(amplitude.ApiKey(qv::RunningPlatform::IOS).has_value());
}

TEST(AppsFlyerCallbacks, OpenOnlyStoreLinks) {
  std::vector<std::string> opened;
  // The handler replaces the real opening of links and notes each one. It captures a local vector
  // by reference, so it must be removed before the test returns.
  platform::Application::SetOpenURLHandlerForTesting([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // The refused links each differ from a store link in one respect: a store path on another host,
  // a foreign scheme, extra text after a valid identifier, no identifier at all, and an empty
  // text.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"market://details?id=com.quorvane.gaterun", true},
      {"https://play.google.com/store/apps/details?id=com.quorvane.gaterun", true},
      {"itms-apps://itunes.apple.com/app/id123", true},
      {"https://apps.apple.com/app/id123", true},
      {"https://example.com/store/apps/details?id=x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x --new-window", false},
      {"market://details?", false},
      {"", false},
  };
  // The capture has to exist before the callbacks object, because constructing that object already
  // writes the line checked next.
  testsupport::LogCapture log;
  qv::QV_AppsFlyerCallbacks callbacks;
  EXPECT_TRUE(log.Contains("[AppsFlyer]: QV_AppsFlyerCallbacks on Start"));
  for (const auto& [link, store] : cases) {
    SCOPED_TRACE(link);
    opened.clear();
    callbacks.onOpenStoreLinkGenerated(link);
    EXPECT_EQ(opened.size(), store ? 1u : 0u);
    // The link is logged whether or not it is opened, so a refused link still leaves a trace.
    EXPECT_TRUE(log.Contains("[AppsFlyer]: onOpenStoreLinkGenerated: " + link));
  }
  callbacks.onAppOpenAttribution("{}");
  EXPECT_TRUE(log.Contains("[AppsFlyer]: onAppOpenAttribution  = {}"));
  platform::Application::SetOpenURLHandlerForTesting(nullptr);
}

class CrashReports : public testsupport::SceneTest {
 protected:
  // Returns the whole report file with its white space intact, or an empty text when the file
  // cannot be opened.
  std::string Report() {
    std::ifstream in(qv::AnalyticsCrashlytics::ReportFile());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Collection and the keys are static, so a test that ends early with collection off would
  // otherwise silence the reports of later tests.
  void TearDown() override {
    qv::AnalyticsCrashlytics::SetCollectionEnabled(true);
    qv::AnalyticsCrashlytics::ClearKeysForTesting();
  }
};

TEST_F(CrashReports, CarryTheirKeysAndAnExceptionsTrace) {
  // A report left from an earlier run could satisfy the searches below. Removing a file that does
  // not exist is not an error.
  std::filesystem::remove(qv::AnalyticsCrashlytics::ReportFile());
  qv::AnalyticsCrashlytics::SetKeyValue("world", "2");
  qv::AnalyticsCrashlytics::SetKeyValue("world", "3");  // replaced
  qv::AnalyticsCrashlytics::LogException(std::runtime_error("the floor could not be built"));
  qv::AnalyticsCrashlytics::LogError(nullptr, "[Level] no gateway");
  const std::string report = Report();
  EXPECT_NE(report.find("non-fatal exception: the floor could not be built"), std::string::npos) << report;
  EXPECT_NE(report.find("keys: world=3"), std::string::npos) << report;
  EXPECT_EQ(report.find("world=2"), std::string::npos) << report;
  EXPECT_NE(report.find("stack:"), std::string::npos) << "a trace was captured for the exception";
  EXPECT_NE(report.find("non-fatal: [Level] no gateway"), std::string::npos) << report;

  // Collection off: no key is set and nothing is written.
  qv::AnalyticsCrashlytics::SetCollectionEnabled(false);
  qv::AnalyticsCrashlytics::SetKeyValue("mode", "off");
  qv::AnalyticsCrashlytics::LogException(std::runtime_error("hidden"));
  // Collection is on again for one more report, so that a key or an exception merely held back
  // while it was off would have the chance to appear in the file.
  qv::AnalyticsCrashlytics::SetCollectionEnabled(true);
  qv::AnalyticsCrashlytics::LogError(nullptr, "after");
  const std::string later = Report();
  EXPECT_EQ(later.find("hidden"), std::string::npos);
  EXPECT_EQ(later.find("mode=off"), std::string::npos);
}

}  // namespace
