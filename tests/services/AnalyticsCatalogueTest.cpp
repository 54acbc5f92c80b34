// The game's analytics catalogue on a hub with a memory store: the run
// reports, lootbox ordinals, ad events, consent once per install, the play
// minutes and the local outbox's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreFixtures.h"
#include "core/GameController.h"
#include "platform/storage/DataFolder.h"
#include "progression/EnergyController.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/WorldController.h"
#include "services/analytics/AnalyticsOutbox.h"
#include "services/analytics/QV_Analytics.h"
#include "services/consent/CheckForGDPR.h"

namespace {

using qv::AdPlacement;
using qv::AdType;
using qv::AnalyticPlatforms;
using qv::BaseAnalytics;
using qv::EventState;

// Notes every call with its parameters.
class Recorder : public qv::IAnalyticsPlatform {
 public:
  // The parameters are a copy, because the caller's dictionary may be gone when a test looks at
  // the call. Events fill parameters and properties fill value, and the other one stays empty.
  struct Call {
    std::string name;  // "property x" for properties
    qv::Dic parameters;
    qv::DicValue value;
    AnalyticPlatforms to;
  };
  std::vector<Call> calls;
  std::vector<bool> consents;

  std::string TAG() const override { return "Recorder"; }
  void PlanCompatibileV1() override {}
  void Initialize(qv::GameController*) override {}
  void SetGDPR(bool state, AnalyticPlatforms) override { consents.push_back(state); }
  void SendEvent(const std::string& name, const qv::Dic* p, AnalyticPlatforms to) override {
    // A null pointer is recorded as an empty dictionary, so a test can't tell an event without
    // parameters from one with an empty set.
    calls.push_back({name, p ? *p : qv::Dic{}, {}, to});
  }
  void SetProperty(const std::string& name, const qv::DicValue& v, AnalyticPlatforms to) override {
    calls.push_back({"property " + name, {}, v, to});
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Call& c : calls) names.push_back(c.name);
    return names;
  }
  // The search runs from the back to find the newest call. The pointer leads into calls and is
  // good only until the next report is recorded or the vector is cleared.
  const Call* Last(const std::string& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls) n += c.name == name;
    return n;
  }
};

// The stored type must match exactly: asking for an int where a bool is stored counts as missing.
// A miss is noted as a failure and a default value is returned, so the other checks still run.
template <class T>
T Get(const qv::Dic& dic, const std::string& key) {
  const qv::DicValue* v = dic.Find(key);
  if (!v || !std::holds_alternative<T>(*v)) {
    ADD_FAILURE() << "no " << key;
    return T{};
  }
  return std::get<T>(*v);
}

// The keys keep the dictionary's own order, so comparing them with a list checks the order in the
// report as well as the names.
std::vector<std::string> Keys(const qv::Dic& dic) {
  std::vector<std::string> keys;
  for (const auto& e : dic) keys.push_back(e.first);
  return keys;
}

class Catalogue : public coretest::CoreSceneTest {
 protected:
  void SetUp() override {
    CoreSceneTest::SetUp();
    LoadCore();
    // The destinations and the clock are static. The reset comes before both are set, as it would
    // otherwise wipe them again.
    BaseAnalytics::ResetForTesting();
    // A fixed clock makes the time written in a report predictable. It reads a member of this
    // fixture, so TearDown must reset it before the fixture goes.
    BaseAnalytics::clockForTesting = [this] { return now_; };
    BaseAnalytics::SetDestination(AnalyticPlatforms::Firebase, &recorder_);
    hubObject_ = scene().CreateGameObject("GameController");
    store_ = hubObject_->AddComponent<coretest::MemoryStore>();
    hub_ = hubObject_->AddComponent<qv::GameController>();
    // The save game and the preferences share one memory store, so a test finds a key in store_
    // whichever of the two wrote it.
    hub_->saveGame = store_;
    hub_->preferences = store_;
    hub_->gameState = qv::GameState{};
    run_ = scene().CreateGameObject("Run")->AddComponent<qv::RunController>();
    hub_->runController.Set(run_);
    world_ = scene().CreateGameObject("World")->AddComponent<qv::WorldController>();
    hub_->worldController.Set(world_);
    level_ = scene().CreateGameObject("Level")->AddComponent<qv::LevelController>();
    hub_->levelController.Set(level_);
    energy_ = scene().CreateGameObject("Energy")->AddComponent<qv::EnergyController>();
    hub_->energyController.Set(energy_);
    analytics_ = scene().CreateGameObject("Analytics")->AddComponent<qv::QV_Analytics>();
    hub_->analytics.Set(analytics_);
    analytics_->Initialize(hub_);
    // This attaches the listeners to the run, world, level and energy controllers, which is why
    // all four were given to the hub first.
    analytics_->GameSpecificInit();
    // The reports of the start itself are dropped, so a test sees just its own. The consents are
    // kept in a separate vector and survive this, which the consent test relies on.
    recorder_.calls.clear();
  }
  void TearDown() override {
    BaseAnalytics::ResetForTesting();
    CoreSceneTest::TearDown();
  }

  Recorder recorder_;
  // The date is fixed and in UTC, so the outbox's time text is the same on every machine.
  platform::DateTime now_ = platform::DateTime(2026, 12, 27, 10, 0, 0, platform::DateTimeKind::Utc);
  platform::GameObject* hubObject_ = nullptr;
  coretest::MemoryStore* store_ = nullptr;
  qv::GameController* hub_ = nullptr;
  qv::RunController* run_ = nullptr;
  qv::WorldController* world_ = nullptr;
  qv::LevelController* level_ = nullptr;
  qv::EnergyController* energy_ = nullptr;
  qv::QV_Analytics* analytics_ = nullptr;
};

TEST_F(Catalogue, RunEndReportsACancelledRunAndADeathOnFloorFour) {
  // The catalogue asks for these figures through functions at the moment of the report. The
  // rarities run from common to legendary, so 2 commons and 1 legendary are expected below.
  analytics_->links.itemsFoundByRarity = [] { return std::array<int, 4>{2, 1, 0, 1}; };
  analytics_->links.runCoins = [] { return 140; };
  analytics_->links.runGems = [] { return 3; };
  // The report must not carry the object's full name: for this one the expected cause is Spike.
  analytics_->links.causeOfDeath = [] { return std::string("Spike trap (clone)"); };
  run_->OnRunStart.Invoke();
  analytics_->OnUpgradeAdded(qv::UpgradeRarity::Rare);
  analytics_->OnUpgradeAdded(qv::UpgradeRarity::Rare);
  analytics_->OnUpgradeAdded(qv::UpgradeRarity::Legendary);

  struct Case {
    bool cancelled;
    int floor;
    const char* cause;
    int coins, gems, floorsCompleted;
  };
  // A floor counts as completed once the player is past it, so quitting on floor 2 gives 1 and
  // dying on floor 4 gives 3. A cancelled run reports no coins or gems, although the links still
  // offer 140 and 3.
  for (const Case& c : {Case{true, 2, "Player Quit", 0, 0, 1}, Case{false, 4, "Spike", 140, 3, 3}}) {
    SCOPED_TRACE(c.cause);
    recorder_.calls.clear();
    level_->currentLevel = c.floor;
    run_->OnRunEnd.Invoke(c.cancelled);
    // The exact list also fixes the order, property first, and so makes index 1 below the run_end
    // event.
    ASSERT_EQ(recorder_.Names(),
              (std::vector<std::string>{"property total_runs_played", "run_end"}));
    const qv::Dic& d = recorder_.calls[1].parameters;
    EXPECT_EQ(Get<int>(d, "world"), 1);
    EXPECT_EQ(Get<int>(d, "floors_completed"), c.floorsCompleted);
    EXPECT_FALSE(Get<bool>(d, "application_quit"));
    EXPECT_EQ(Get<bool>(d, "player_quit"), c.cancelled);
    EXPECT_EQ(Get<std::string>(d, "cause_of_death"), c.cause);
    EXPECT_EQ(Get<int>(d, "coins_earned"), c.coins);
    EXPECT_EQ(Get<int>(d, "gems_earned"), c.gems);
    // The loot still counts for a cancelled run.
    EXPECT_EQ(Get<int>(d, "common_items_found"), 2);
    EXPECT_EQ(Get<int>(d, "legendary_items_found"), 1);
    // Both run ends see the same upgrade counts, because an end doesn't empty them and no new run
    // starts in between.
    EXPECT_EQ(Get<int>(d, "rare_upgrades"), 2);
    EXPECT_EQ(Get<int>(d, "legendary_upgrades"), 1);
    EXPECT_EQ(Get<int>(d, "common_upgrades"), 0);
    EXPECT_EQ(recorder_.calls[1].to, AnalyticPlatforms::FB_AMP);
  }
  // The cancelled run counts as played too.
  EXPECT_EQ(analytics_->RunsPlayed(), 2);
  // The order is part of the check, so a new parameter has to be added here at the same position
  // as in the report.
  EXPECT_EQ(Keys(recorder_.calls[1].parameters),
            (std::vector<std::string>{
                "world", "floors_completed", "application_quit", "player_quit", "cause_of_death",
                "floor_name", "health_multiplier", "damage_multiplier", "common_upgrades",
                "rare_upgrades", "epic_upgrades", "legendary_upgrades", "gems_earned",
                "coins_earned", "common_items_found", "rare_items_found", "epic_items_found",
                "legendary_items_found", "firerate_item_bonus", "damage_item_bonus",
                "health_item_bonus", "coins_item_bonus", "total_items_item_score",
                "items_skills"}));

  // A new run empties the upgrade counts; a world clear reports with its own score key.
  run_->OnRunStart.Invoke();
  recorder_.calls.clear();
  // With true the clear sends a second event that carries the world's number in its name. With
  // false, further down, there is just run_complete.
  world_->OnWorldClearedEvent.Invoke(true);
  ASSERT_EQ(recorder_.Names(), (std::vector<std::string>{"run_complete", "world_1_complete"}));
  const qv::Dic& complete = recorder_.calls[0].parameters;
  EXPECT_EQ(Get<int>(complete, "rare_upgrades"), 0);
  EXPECT_EQ(Get<int>(complete, "coins_earned"), 140);
  EXPECT_TRUE(complete.ContainsKey("total_items_power_level"));
  EXPECT_FALSE(complete.ContainsKey("total_items_item_score"));
  recorder_.calls.clear();
  world_->OnWorldClearedEvent.Invoke(false);
  EXPECT_EQ(recorder_.Names(), (std::vector<std::string>{"run_complete"}));
}

TEST_F(Catalogue, ARestartAttachesTheListenersOnce) {
  // SetUp has made the first call already, so this is the second and the next one the third.
  // Listeners attached each time would send run_end three times and count three runs.
  analytics_->GameSpecificInit();
  analytics_->GameSpecificInit();
  recorder_.calls.clear();
  run_->OnRunEnd.Invoke(false);
  EXPECT_EQ(recorder_.Names(), (std::vector<std::string>{"property total_runs_played", "run_end"}));
  EXPECT_EQ(analytics_->RunsPlayed(), 1);
}

TEST_F(Catalogue, PropertiesFollowFloorsWorldsAndEnergy) {
  level_->OnLevelExit.Invoke();
  level_->OnLevelExit.Invoke();
  hub_->StartTutorial();
  // The listener must look at the tutorial state when the floor ends. Two floors before it and
  // none during it leave the total at 2.
  level_->OnLevelExit.Invoke();  // tutorial floors do not count
  hub_->EndTutorial();
  EXPECT_EQ(recorder_.Count("property total_floors_cleared"), 2);
  EXPECT_EQ(std::get<int>(recorder_.Last("property total_floors_cleared")->value), 2);

  run_->OnRunStart.Invoke();
  EXPECT_EQ(std::get<int>(recorder_.Last("property current_world")->value), 1);

  log_.Clear();
  // A negative amount is logged as invalid but still sent unchanged, so the property shows -2 and
  // not 0.
  energy_->OnEnergyChanged.Invoke(-2);
  EXPECT_TRUE(log_.Contains("Trying to send an invalid amount of current energy."));
  EXPECT_EQ(std::get<int>(recorder_.Last("property current_energy")->value), -2);
}

TEST_F(Catalogue, LootboxItemsAreRankedByScoreWithOrdinalKeys) {
  // The scores arrive unsorted and are ranked from high to low: 9, 9, 5, 2. Equal scores keep
  // separate places, and the total is 25.
  analytics_->LogLootboxOpened("Silver", {5, 9, 9, 2});
  const qv::Dic& d = recorder_.Last("lootbox_opened")->parameters;
  EXPECT_EQ(Keys(d), (std::vector<std::string>{"type", "1st", "2nd", "3rd", "4th",
                                               "total_items_item_score"}));
  EXPECT_EQ(Get<std::string>(d, "type"), "Silver");
  EXPECT_EQ(Get<int>(d, "1st"), 9);
  EXPECT_EQ(Get<int>(d, "2nd"), 9);
  EXPECT_EQ(Get<int>(d, "3rd"), 5);
  EXPECT_EQ(Get<int>(d, "4th"), 2);
  EXPECT_EQ(Get<int>(d, "total_items_item_score"), 25);

  // Twenty-two items go past every ordinal with an ending of its own. The keys for places 11, 21
  // and 22 all end in th.
  analytics_->LogLootboxOpened("Gold", std::vector<int>(22, 1));
  const qv::Dic& many = recorder_.Last("lootbox_opened")->parameters;
  EXPECT_TRUE(many.ContainsKey("11th"));
  EXPECT_TRUE(many.ContainsKey("21th"));
  EXPECT_TRUE(many.ContainsKey("22th"));
}

TEST_F(Catalogue, AdEventsAndTheTwentyFifthRewardedVideo) {
  analytics_->LogEventAd(AdType::Incentivized, EventState::Offered, AdPlacement::FreeEnergy, 1);
  const Recorder::Call* offered = recorder_.Last("rv_offered");
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(Get<std::string>(offered->parameters, "Placement"), "FreeEnergy");

  // The counter event is tied to the exact value 25. One below and one above show that it is
  // neither sent early nor repeated.
  for (unsigned counter : {24u, 25u, 26u})
    analytics_->LogEventAd(AdType::Incentivized, EventState::Completed, AdPlacement::RevivePlayer,
                           counter);
  EXPECT_EQ(recorder_.Count("rv_completed"), 3);
  EXPECT_EQ(recorder_.Count("25_rv_watched"), 1);
  EXPECT_EQ(recorder_.Count("24_rv_watched") + recorder_.Count("26_rv_watched"), 0);
  // The milestone goes to AppsFlyer alone.
  EXPECT_EQ(recorder_.Last("25_rv_watched")->to, AnalyticPlatforms::AppsFlyer);
  // Interstitials never send the counter event.
  analytics_->LogEventAd(AdType::Interstitial, EventState::Completed, AdPlacement::Debug, 25);
  EXPECT_EQ(recorder_.Count("fs_completed"), 1);
  EXPECT_EQ(recorder_.Count("25_rv_watched"), 1);

  const std::size_t before = recorder_.calls.size();
  log_.Clear();
  // A state or a kind of ad without an event name is logged and nothing is sent, so the number of
  // calls must not change.
  analytics_->LogEventAd(AdType::Incentivized, EventState::Won, AdPlacement::Debug, 1);
  analytics_->LogEventAd(static_cast<AdType>(6), EventState::Started, AdPlacement::Debug, 1);
  EXPECT_EQ(recorder_.calls.size(), before);
  EXPECT_TRUE(log_.Contains("[Analytics] State not valid for this event: Won"));
  EXPECT_TRUE(log_.Contains("[Analytics] Invalid ad type '6' provided."));
  analytics_->LogEventAd(AdType::Banners, EventState::Started, AdPlacement::Debug, 1);
  // The log was cleared before the two refused calls, so the single warning is the sum over those
  // and the banner event.
  EXPECT_EQ(log_.Count(platform::LogLevel::Warning), 1);
  EXPECT_EQ(recorder_.Count("bn_started"), 1);
}

TEST_F(Catalogue, MinuteElevenIsNoEventAndMinuteFifteenIs) {
  // The clock is put at 659.5 seconds. One second more gives 660.5, which is eleven full minutes,
  // half a second over, so rounding can't spoil the result.
  analytics_->SecondsPlayed(11 * 60 - 0.5);
  analytics_->NextLoggedMinute(11);
  analytics_->HandlePlayTime(1);
  EXPECT_EQ(std::get<int>(recorder_.Last("property game_time")->value), 11);
  EXPECT_EQ(recorder_.Count("property minutes_played"), 0);
  EXPECT_EQ(recorder_.Count("minutes_played"), 0);
  // Another 240 seconds make 900.5, or fifteen minutes, in one step. The minutes passed over on
  // the way send no event, so the count is exactly 1.
  analytics_->HandlePlayTime(4 * 60);
  EXPECT_EQ(std::get<int>(recorder_.Last("property game_time")->value), 15);
  ASSERT_EQ(recorder_.Count("minutes_played"), 1);
  EXPECT_EQ(Get<int>(recorder_.Last("minutes_played")->parameters, "Minutes"), 15);
}

TEST_F(Catalogue, ConsentIsReportedOncePerInstallWithTheRecordedValue) {
  // SetUp's GameSpecificInit already reported the recorded consent (none: false).
  EXPECT_EQ(store_->GetInt("loggedGDPR", 0), 1);
  EXPECT_EQ(recorder_.consents, (std::vector<bool>{false}));
  recorder_.consents.clear();
  analytics_->GameSpecificInit();
  EXPECT_TRUE(recorder_.consents.empty());

  // Removing the flag puts the store back to the state of a new install, so the report is due
  // again, this time with the consent recorded as true.
  store_->DeleteKey("loggedGDPR");
  qv::CheckForGDPR::SetConsent(true);
  log_.Clear();
  analytics_->LogGDPR();
  EXPECT_EQ(recorder_.consents, (std::vector<bool>{true}));
  EXPECT_TRUE(log_.Contains("Logging consent with value: True"));
}

TEST_F(Catalogue, TheOutboxHoldsOneJsonLinePerReport) {
  const std::filesystem::path file = platform::storage::DataFolder() / "analytics-outbox.jsonl";
  qv::AnalyticsOutbox outbox;
  EXPECT_EQ(outbox.File(), file);
  outbox.SendEvent("run_started", nullptr, AnalyticPlatforms::FB_AMP);
  // The last byte of the floor name is not valid UTF-8. The JSON library throws on such text by
  // default when it writes it, so the outbox has to replace the byte or lose the whole report.
  const qv::Dic params{{"world", 2}, {"floor_name", std::string("Cave\xff")}, {"quit", true}};
  outbox.SendEvent("run_end", &params, AnalyticPlatforms::FB_AMP);
  outbox.SetProperty("rv_count", 3, AnalyticPlatforms::NONE);
  outbox.SetGDPR(false, AnalyticPlatforms::ALL);

  std::ifstream in(file);
  std::vector<nlohmann::json> lines;
  // A damaged line makes parse throw and fails the test, so reaching the count below means each
  // line was complete JSON.
  for (std::string text; std::getline(in, text);) lines.push_back(nlohmann::json::parse(text));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["kind"], "event");
  EXPECT_EQ(lines[0]["name"], "run_started");
  EXPECT_EQ(lines[0]["to"], (nlohmann::json{"Firebase", "Amplitude"}));
  // Parameters are stored as a list of pairs and not as an object, which keeps their order. The
  // braces on the right build a two-element array, just like the list of destinations above.
  EXPECT_EQ(lines[1]["parameters"][0], (nlohmann::json{"world", 2}));
  EXPECT_EQ(lines[1]["parameters"][1][1], "Cave\xEF\xBF\xBD") << "bad bytes become U+FFFD";
  EXPECT_EQ(lines[1]["parameters"][2][1], true);
  EXPECT_EQ(lines[2]["kind"], "property");
  EXPECT_EQ(lines[2]["value"], 3);
  // A report for no destination is still written, with an empty list.
  EXPECT_TRUE(lines[2]["to"].empty());
  EXPECT_EQ(lines[3]["kind"], "consent");
  EXPECT_EQ(lines[3]["value"], false);
  // The fixture's clock gives the time, written with seven decimals and a Z for UTC.
  EXPECT_EQ(lines[3]["time"], "2026-12-27T10:00:00.0000000Z");
}

TEST_F(Catalogue, TheOutboxStaysWithinItsSizeDroppingTheOldestLines) {
  const std::filesystem::path file = platform::storage::DataFolder() / "analytics-outbox.jsonl";
  const std::string padding(200, 'p');
  struct Case {
    const char* name;
    std::size_t earlierBytes;  // lines an earlier build left, with no bound
  };
  // The second case starts with a file three times over the bound. An outbox that checked just its
  // own writes would leave such a file too large.
  for (const Case& c : {Case{"fresh", 0}, Case{"grown by an earlier build", 3 * qv::AnalyticsOutbox::kMaxBytes}}) {
    SCOPED_TRACE(c.name);
    // The file goes before the outbox is made, so the first case can't inherit lines from
    // elsewhere.
    std::filesystem::remove(file);
    if (c.earlierBytes > 0) {
      std::ofstream old(file, std::ios::binary);
      for (std::size_t written = 0; written < c.earlierBytes; written += 100)
        old << R"({"kind":"event","name":"old"})" << std::string(70, ' ') << '\n';
    }
    qv::AnalyticsOutbox outbox;
    // About three outboxes' worth of reports.
    const int reports = static_cast<int>(3 * qv::AnalyticsOutbox::kMaxBytes / 300);
    std::uintmax_t largest = 0;
    for (int i = 0; i < reports; ++i) {
      const qv::Dic params{{"n", i}, {"padding", padding}};
      outbox.SendEvent("floor_cleared", &params, AnalyticPlatforms::FB_AMP);
      // The size is taken after each report, so the bound has to hold all the time and not just at
      // the end. In the second case the very first report must already bring the old file down.
      largest = std::max(largest, std::filesystem::file_size(file));
    }
    EXPECT_LE(largest, qv::AnalyticsOutbox::kMaxBytes);
    // What is left is the newest reports, whole and in order.
    std::ifstream in(file);
    std::vector<int> kept;
    for (std::string text; std::getline(in, text);) {
      // With exceptions turned off a broken line comes back as discarded, so the test can show the
      // start of it instead of just failing.
      const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
      ASSERT_FALSE(line.is_discarded()) << "a cut line: " << text.substr(0, 80);
      // The old lines must be the first to go, and after this many new reports none of them may be
      // left.
      ASSERT_EQ(line["name"], "floor_cleared") << "an older line outlived a newer one";
      kept.push_back(line["parameters"][0][1].get<int>());
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), reports - 1);
    EXPECT_GT(kept.front(), 0) << "nothing was dropped";
    // The numbers must rise by one without a gap: lines are dropped from the front and never from
    // the middle.
    for (std::size_t i = 1; i < kept.size(); ++i) ASSERT_EQ(kept[i], kept[i - 1] + 1) << "a gap in the middle";
    // An outbox that emptied itself at the bound would pass the checks above, so this one asks
    // that the kept reports still fill more than half of the allowed size.
    EXPECT_GT(kept.size() * 300, qv::AnalyticsOutbox::kMaxBytes / 2) << "dropped far more than needed";
  }
}

}  // namespace
