/*
 * Analytics is driven through a whole start here, with destinations that only note their calls, an
 * in-memory store and a clock the test sets. Events and properties go through static calls on
 * BaseAnalytics, which passes them to each registered destination in a fixed order and logs
 * whatever one throws. Registrations and the clock are static, so they are reset around each
 * fixture test, and destinations are registered before Launch so that the start initialises them.
 * The session record travels through the store from one start to the next. The last tests check
 * the tracking rules and the parameter list without starting anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "core/CoreFixtures.h"
#include "services/analytics/QV_Analytics.h"
#include "support/SceneFixture.h"

namespace {

using platform::DateTime;
using qv::AnalyticPlatforms;
using qv::BaseAnalytics;

// Analytics over an in-memory save-game store.
class StoredAnalytics : public qv::QV_Analytics {
 public:
  coretest::MemoryStore* store = nullptr;
  qv::ISaveController* SaveGame() const override { return store; }
  // SaveGame hands out the pointer above, so store has to be set first. The controller is null
  // because these tests need nothing from it.
  void Start() { Initialize(static_cast<qv::GameController*>(nullptr)); }
};

// A destination that notes what reaches it, or throws.
class Destination : public qv::IAnalyticsPlatform {
 public:
  explicit Destination(std::string tag) : tag_(std::move(tag)) {}
  // Makes SendEvent alone throw, with the tag inside the message. The log line therefore shows the
  // tag twice, once from the fan-out and once from the exception.
  bool throws = false;
  // Thrown from every call while set.
  std::function<void()> fail;
  std::vector<std::string> events;
  int initializations = 0;
  std::string TAG() const override { return tag_; }
  void PlanCompatibileV1() override { throw std::logic_error("not implemented"); }
  void Initialize(qv::GameController*) override {
    // Failing comes before counting or noting, here and in the calls below, so a destination that
    // throws records nothing.
    if (fail) fail();
    ++initializations;
  }
  void SetGDPR(bool, AnalyticPlatforms) override {
    if (fail) fail();
    events.push_back("consent");
  }
  // The flags are ignored on purpose. The destination notes every call that arrives, so a test
  // sees what the fan-out passes on and not what a real destination would pick from it.
  void SendEvent(const std::string& name, const qv::Dic*, AnalyticPlatforms) override {
    if (throws) throw std::runtime_error("[" + tag_ + "] failed to load, but is required to run properly");
    if (fail) fail();
    events.push_back(name);
  }
  void SetProperty(const std::string& name, const qv::DicValue&, AnalyticPlatforms) override {
    if (fail) fail();
    events.push_back("property " + name);
  }

 private:
  std::string tag_;
};

class Analytics : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    BaseAnalytics::ResetForTesting();
    // The clock reads now_ at each call, so a test moves time by assigning to it. It captures this
    // fixture, which is why TearDown must reset it.
    BaseAnalytics::clockForTesting = [this] { return now_; };
  }
  void TearDown() override { BaseAnalytics::ResetForTesting(); }
  // The returned component belongs to its game object in the scene, and tests that start more than
  // once destroy that object before the next start.
  StoredAnalytics* Launch() {
    auto* analytics = scene().CreateGameObject("Analytics")->AddComponent<StoredAnalytics>();
    analytics->store = &store_;
    analytics->Start();
    return analytics;
  }

  coretest::MemoryStore store_;
  DateTime now_ = DateTime(2026, 12, 27, 10, 0, 0, platform::DateTimeKind::Utc);
};

TEST_F(Analytics, AFirstStartCreatesTheRecordAtTheStartTime) {
  StoredAnalytics* analytics = Launch();
  EXPECT_EQ(analytics->FirstSeen(), now_);
  EXPECT_EQ(analytics->SessionStart(), now_);
  EXPECT_EQ(analytics->LastSeen(), now_);
  // A start does not count as a launch; the count goes up when the game resumes, through
  // OnPause(false).
  EXPECT_EQ(analytics->LaunchCount(), 0);
  EXPECT_TRUE(BaseAnalytics::IsFirstSession());
  EXPECT_TRUE(log_.Contains("Player started its first session (first session: True)"));
  analytics->SaveData();
  EXPECT_TRUE(store_.HasKey("AnalyticData"));
}

// The limit itself is excluded: after 179 seconds the session goes on and keeps its old start
// time, and after 180 a new one begins at the current time. Both starts measure from the same
// stored pause, because the first saves no later time. Had it done so, the second would see a gap
// of only one second and continue the session.
TEST_F(Analytics, AStartWithinThreeMinutesOfTheLastPauseContinuesTheSession) {
  StoredAnalytics* first = Launch();
  first->TotalRunsPlayed(4);
  first->OnPause(true);  // last seen now; the record is stored
  scene().Destroy(first->gameObject(), true);

  struct Case {
    std::chrono::seconds after;
    bool firstSession;
    const char* logged;
  };
  const DateTime paused = now_;
  for (const Case& c : {Case{std::chrono::seconds(179), true, "Player continues last session"},
                        Case{std::chrono::seconds(180), false, "Player started a new session"}}) {
    SCOPED_TRACE(c.after.count());
    now_ = paused + c.after;
    StoredAnalytics* again = Launch();
    EXPECT_TRUE(log_.Contains(c.logged));
    EXPECT_EQ(BaseAnalytics::IsFirstSession(), c.firstSession);
    // The clock did not move between the first start and the pause, so paused is also the time the
    // first session began.
    EXPECT_EQ(again->SessionStart(), c.firstSession ? paused : now_);
    EXPECT_EQ(again->TotalRunsPlayed(), 4) << "the record came back from the store";
    scene().Destroy(again->gameObject(), true);
  }
}

TEST_F(Analytics, AThrowingDestinationIsLoggedAndTheOthersStillReceive) {
  Destination amplitude("Amplitude"), firebase("FireBase"), appsFlyer("AppsFlyer");
  // Registered out of calling order on purpose: Amplitude comes last here and is still first in
  // Platforms().
  BaseAnalytics::SetDestination(AnalyticPlatforms::Firebase, &firebase);
  BaseAnalytics::SetDestination(AnalyticPlatforms::AppsFlyer, &appsFlyer);
  BaseAnalytics::SetDestination(AnalyticPlatforms::Amplitude, &amplitude);
  Launch();
  ASSERT_EQ(BaseAnalytics::Platforms().size(), 3u);
  EXPECT_EQ(BaseAnalytics::Platforms()[0], &amplitude);  // calling order
  EXPECT_EQ(firebase.initializations, 1);

  amplitude.throws = true;
  log_.Clear();
  BaseAnalytics::SendEvent("run_started", nullptr, AnalyticPlatforms::FB_AMP);
  EXPECT_EQ(firebase.events, (std::vector<std::string>{"run_started"}));
  // The flags name only Firebase and Amplitude, yet this destination is called too, since choosing
  // by flag is left to the destinations.
  EXPECT_EQ(appsFlyer.events, (std::vector<std::string>{"run_started"}));
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 1);
  EXPECT_TRUE(log_.Contains("[Amplitude] : [Amplitude] failed to load, but is required to run properly"));

  // Every destination is called, even for NONE; each decides from the flags.
  amplitude.throws = false;
  BaseAnalytics::SendEvent("nobody", nullptr, AnalyticPlatforms::NONE);
  EXPECT_EQ(amplitude.events.back(), "nobody");
  EXPECT_FALSE(qv::HasFlag(AnalyticPlatforms::NONE, AnalyticPlatforms::Firebase));
  EXPECT_FALSE(qv::HasFlag(AnalyticPlatforms::Bugsee, AnalyticPlatforms::AppsFlyer));
  EXPECT_TRUE(qv::HasFlag(AnalyticPlatforms::ALL, AnalyticPlatforms::AppsFlyer));

  // This object is never started. The event still arrives because it goes through the static
  // registrations, under a name joined from "RV" and the state in lower case.
  qv::QV_Analytics state;
  state.SendEventState("RV", qv::EventState::Completed, nullptr, AnalyticPlatforms::ALL);
  EXPECT_EQ(firebase.events.back(), "rv_completed");
  BaseAnalytics::SetUserProperty("level", 3, AnalyticPlatforms::ALL);
  EXPECT_EQ(firebase.events.back(), "property level");
}

TEST_F(Analytics, WhateverADestinationThrowsIsLoggedAndTheNextDestinationStillCalled) {
  struct NotAnException {};
  struct Case {
    const char* kind;
    std::function<void()> fail;
    const char* logged;
  };
  // Texts thrown as a string or a literal are logged word for word like a standard exception's
  // message. A number or other object has no text to show, so the log gives a general phrase.
  const Case cases[] = {
      {"standard exception", [] { throw std::runtime_error("quota exceeded"); }, "[Amplitude] : quota exceeded"},
      {"text", [] { throw std::string("bad key"); }, "[Amplitude] : bad key"},
      {"literal", [] { throw "no network"; }, "[Amplitude] : no network"},
      {"number", [] { throw 42; }, "[Amplitude] : an exception of unknown type"},
      {"other object", [] { throw NotAnException{}; }, "[Amplitude] : an exception of unknown type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The destinations are locals of the loop and are registered by pointer, so the registrations
    // of the previous round must go before anything is sent. The clock is set again after the
    // reset, as in SetUp.
    BaseAnalytics::ResetForTesting();
    BaseAnalytics::clockForTesting = [this] { return now_; };
    Destination amplitude("Amplitude"), firebase("FireBase");
    amplitude.fail = c.fail;
    BaseAnalytics::SetDestination(AnalyticPlatforms::Amplitude, &amplitude);
    BaseAnalytics::SetDestination(AnalyticPlatforms::Firebase, &firebase);
    log_.Clear();
    StoredAnalytics* analytics = Launch();  // initialising: the first call that throws
    EXPECT_EQ(firebase.initializations, 1);
    BaseAnalytics::SendEvent("run_started", nullptr, AnalyticPlatforms::FB_AMP);
    BaseAnalytics::SetUserProperty("level", 3, AnalyticPlatforms::FB_AMP);
    analytics->SetGDPR(true);
    // Initialising is counted separately, so only three of the four calls appear here. Amplitude
    // is still called after its failed start, which is why four errors are expected below.
    EXPECT_EQ(firebase.events, (std::vector<std::string>{"run_started", "property level", "consent"}));
    EXPECT_TRUE(amplitude.events.empty());
    // One error for each of the four calls, each naming the destination.
    EXPECT_EQ(log_.Count(platform::LogLevel::Error), 4);
    EXPECT_TRUE(log_.Contains(c.logged));
    scene().Destroy(analytics->gameObject(), true);
  }
}

TEST_F(Analytics, PlayTimeIsHandledOncePerNewWholeMinuteAndResumesCountLaunches) {
  Destination firebase("FireBase");
  BaseAnalytics::SetDestination(AnalyticPlatforms::Firebase, &firebase);
  StoredAnalytics* analytics = Launch();
  // 70 times 60 frames of a sixtieth of a second make 70 seconds and cross two whole minutes.
  // Minute 0 sets game_time but sends no minutes_played; minute 1 does both. That gives one event,
  // two property changes and 2 as the next minute.
  for (int frame = 0; frame < 70 * 60; ++frame) analytics->HandlePlayTime(1.0f / 60.0f);
  EXPECT_TRUE(log_.Contains("Minute '0' is not logged for MinutesPlayed user event."));
  EXPECT_EQ(std::count(firebase.events.begin(), firebase.events.end(), "minutes_played"), 1);
  EXPECT_EQ(std::count(firebase.events.begin(), firebase.events.end(), "property game_time"), 2);
  EXPECT_EQ(analytics->NextLoggedMinute(), 2);
  // A sixtieth is not exact as a float and 4200 of them are added up, so the total is compared
  // with a tolerance.
  EXPECT_NEAR(analytics->SecondsPlayed(), 70.0, 1e-3);
  // Each resume counts, even two in a row with no pause between them.
  analytics->OnPause(false);
  analytics->OnPause(false);
  EXPECT_EQ(analytics->LaunchCount(), 2);
  EXPECT_EQ(firebase.events.back(), "Launch");
}

TEST(AnalyticsRules, TheMinuteTableAndTheOtherRules) {
  std::vector<int> tracked;
  // The range begins below zero and runs well past the last entry, so the table must also refuse
  // negative minutes, minute 0 and everything from 121 to 200.
  for (int minute = -1; minute <= 200; ++minute)
    if (qv::AnalyticsSettings::ShouldTrackMinutesPlayed(minute)) tracked.push_back(minute);
  EXPECT_EQ(tracked, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 40, 50, 60,
                                       80, 100, 120}));
  // Each pair tests both sides of a limit: 10 is accepted and 11 refused for the first session, 25
  // and 26 for the RV count.
  EXPECT_TRUE(qv::AnalyticsSettings::ShouldTrackFirstSession(10));
  EXPECT_FALSE(qv::AnalyticsSettings::ShouldTrackFirstSession(11));
  EXPECT_TRUE(qv::AnalyticsSettings::ShouldTrackRVCount(25));
  EXPECT_FALSE(qv::AnalyticsSettings::ShouldTrackRVCount(26));
}

TEST(AnalyticsParameters, KeepInsertionOrderAndRefuseASecondKey) {
  testsupport::LogCapture log;
  qv::Dic dic{{"world", 2}, {"floor", 7}};
  dic.Add("win", true);
  dic.Add("name", std::string("Forest"));
  dic.Add("multiplier", 1.5f);
  // The refused Add returns false and leaves the first value in place, so the list still has five
  // entries and world is still "2".
  EXPECT_FALSE(dic.Add("world", 9));
  EXPECT_TRUE(log.Contains("\"world\" was added twice"));
  const auto parameters = dic.ToParameters();
  ASSERT_EQ(parameters.size(), 5u);
  EXPECT_EQ(parameters[0], (std::pair<std::string, std::string>{"world", "2"}));
  EXPECT_EQ(parameters[2].second, "True");
  EXPECT_EQ(parameters[3].second, "Forest");
  EXPECT_EQ(parameters[4].second, "1.5");
  // A value that holds nothing becomes an empty text.
  EXPECT_EQ(qv::Dic::Text(qv::DicValue{}), "");
}

}  // namespace
