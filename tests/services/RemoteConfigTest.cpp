/*
 * Checks how remote configuration turns JSON text into settings, from one payload up to a whole
 * start. The payload tests put text into a TextController and let a holder or record read it; a
 * holder reads only with its newData flag set, and a refused text leaves its record as it was. The
 * RemoteFlow tests drive a RemoteController: Initialize starts the request, Answer replies, and
 * Step lets the reply be processed, after which the holders are flagged and can be read. They work
 * with a hand-moved clock in now_, a request counter and a cache file that outlives a controller.
 */
#include <gtest/gtest.h>

#include "ServicesFixtures.h"
#include "core/SanityCheckHelper.h"
#include "services/remote/RemoteSettingsHandler.h"
#include "core/BigValue.h"
#include "run/FTUESettings.h"
#include "toolkit/MinMaxFloat.h"
#include "toolkit/Percentage.h"

namespace {

using namespace servicestest;
using qv::RemoteDataStatus;

// --- reading one payload -------------------------------------------------------

TEST(RemotePayloadRead, APayloadFillsAFreshRecordAndOnlyASaneOneReplacesTheCurrentValues) {
  // A read that succeeds starts from the constructor defaults and adds the payload, so {} gives 5
  // and not the authored 7. A read that fails leaves the 7. As 5, 7 and 8 are distinct, timer
  // alone tells which of these happened.
  struct Case {
    const char* name;
    const char* text;
    bool read;
    int timer;           // reviveAdTimer afterwards (authored: 7)
    const char* logged;  // a fragment of the log, or none
  };
  const Case cases[] = {
      // Not the current 7: the same text means the same settings whatever was authored.
      {"a field left out takes the constructor default", R"({})", true, 5, nullptr},
      {"named value replaces", R"({"reviveAdTimer": 8})", true, 8, nullptr},
      {"misspelled name is ignored", R"({"reviveAdTmer": 9})", true, 5, nullptr},
      {"insane value is refused", R"({"reviveAdTimer": -1})", false, 7,
       "[RemoteSettings] Read rewarded_video_config did not pass sanity check"},
      {"wrong type is malformed", R"({"reviveAdTimer": "soon"})", false, 7,
       "[RemoteSettings] Reading rewarded_video_config caused exception"},
      {"broken JSON", R"({"reviveAdTimer": )", false, 7,
       "[RemoteSettings] Reading rewarded_video_config caused exception"},
      {"null", "null", false, 7, "[RemoteSettings] Read rewarded_video_config resulted in null"},
      {"empty", "", false, 7, "[RemoteSettings] Read rewarded_video_config is empty ''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::LogCapture log;
    TextController controller;
    controller.texts["rewarded_video_config"] = c.text;
    qv::RvRemoteConfigSettings holder;
    holder.data.reviveAdTimer = 7;
    // Reading is gated on this flag. It is raised by hand because no SetNewDataFlag call compares
    // the text first.
    holder.newData = true;
    EXPECT_EQ(holder.ReadRemoteSettings(&controller), c.read);
    EXPECT_EQ(holder.data.reviveAdTimer, c.timer);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
  }
}

TEST(RemotePayloadRead, APartialAppPayloadLeavesTheVersionItDoesNotNameEmpty) {
  TextController controller;
  controller.texts["app_config"] = R"({"forceAppUpdate": false})";
  qv::AppRemoteConfigSettings holder;
  holder.data.desiredVersion = "1.2.0";
  // Both fields start away from what a fresh record with this payload gives, so the checks show
  // that nothing was merged into the old record.
  holder.data.forceAppUpdate = true;
  holder.newData = true;
  ASSERT_TRUE(holder.ReadRemoteSettings(&controller));
  EXPECT_EQ(holder.data.desiredVersion, "");
  EXPECT_FALSE(holder.data.forceAppUpdate);
  // A forced update without a version is refused whole: the record stays.
  controller.texts["app_config"] = R"({"forceAppUpdate": true})";
  // Put back because the read above emptied it; otherwise a kept record and a replaced one would
  // both show an empty version.
  holder.data.desiredVersion = "1.2.0";
  EXPECT_FALSE(holder.ReadRemoteSettings(&controller));
  EXPECT_EQ(holder.data.desiredVersion, "1.2.0");
}

// One obstacle at a time: no controller, the ignore flag, no new data, a controller without data.
// The valid 8 stays on offer throughout, so a timer still at its default of 5 shows that the first
// three attempts took nothing from it.
TEST(RemotePayloadRead, AHolderWithoutControllerIgnoredOrWithoutNewDataReadsNothing) {
  testsupport::LogCapture log;
  TextController controller;
  controller.texts["rewarded_video_config"] = R"({"reviveAdTimer": 8})";
  qv::RvRemoteConfigSettings holder;
  holder.newData = true;
  EXPECT_FALSE(holder.ReadRemoteSettings(nullptr));
  EXPECT_TRUE(log.Contains(
      "Remote controller is not present. Default settings for rewarded_video_config will be used"));
  holder.ignoreRemoteSetting = true;
  EXPECT_FALSE(holder.SetNewDataFlag(controller));
  EXPECT_TRUE(log.Contains("Data for rewarded_video_config won't be compared because it's set as ignored."));
  // Raised again so that the ignore flag alone can be what refuses the read.
  holder.newData = true;
  EXPECT_FALSE(holder.ReadRemoteSettings(&controller));
  EXPECT_TRUE(log.Contains("Remote Settings for rewarded_video_config are flagged as ignored."));
  holder.ignoreRemoteSetting = false;
  holder.newData = false;
  EXPECT_FALSE(holder.ReadRemoteSettings(&controller));
  EXPECT_EQ(holder.data.reviveAdTimer, 5);
  controller.hasData = false;
  holder.newData = true;
  EXPECT_FALSE(holder.ReadRemoteSettings(&controller));
}

// --- the world payload -----------------------------------------------------------

qv::WorldRemoteConfigCollection TwoWorlds() {
  // Two worlds with values that are neither zero nor alike: health 1.1, damage 1.2, coins 1.3, key
  // health 25, key damage 35, final floor 40. A number that a merge zeroed or put in the wrong
  // field would stand out.
  qv::WorldRemoteConfigCollection worlds;
  for (const char* id : {"Forest", "Desert"}) {
    qv::WorldRemoteConfig world;
    world.data = {id, 1.1f, 1.2f, 1.3f, 25, 35, 40, true, platform::serial::Json::array({1})};
    worlds.worldRemoteData.push_back(world);
  }
  return worlds;
}

TEST(WorldPayload, APartialEntryIsMergedFieldByFieldIntoItsExactWorld) {
  TextController controller;
  controller.texts["world_config"] = R"({"worldRemoteData": [
      {"worldID": "Forest", "coinMultiplier": 1.5},
      {"worldID": "desert", "coinMultiplier": 9},
      {"worldID": "Nowhere", "finalFloor": 1}]})";
  qv::WorldRemoteConfigSettings holder;
  holder.newData = true;
  qv::WorldRemoteConfigCollection local = TwoWorlds();
  // True although two of the three entries match no local world: an unknown worldID is passed over
  // and does not fail the payload. The matching entry is merged into local in place.
  ASSERT_TRUE(holder.ReadWrappedRemoteSettings(&controller, local));
  const qv::WorldRemoteConfigData& forest = local.worldRemoteData[0].data;
  EXPECT_FLOAT_EQ(forest.coinMultiplier, 1.5f);
  // Nothing the entry left out was zeroed.
  EXPECT_FLOAT_EQ(forest.healthMultiplier, 1.1f);
  EXPECT_FLOAT_EQ(forest.damageMultiplier, 1.2f);
  EXPECT_FLOAT_EQ(forest.keyHealthPercentage, 25);
  EXPECT_FLOAT_EQ(forest.keyDamagePercentage, 35);
  EXPECT_EQ(forest.finalFloor, 40);
  EXPECT_TRUE(forest.useVariant);
  ASSERT_TRUE(forest.internalUpgradeSettings);
  // The lookup is exact: "desert" is not "Desert".
  EXPECT_FLOAT_EQ(local.worldRemoteData[1].data.coinMultiplier, 1.3f);
}

// Each entry names an existing world, so it is the value that fails it. The read then returns
// false and local stays as it was: floor 40 and not 12, damage 1.2 and not -1.
TEST(WorldPayload, MergedValuesMustPassTheCollectionsCheckElseNothingChanges) {
  for (const char* entry : {R"({"worldID": "Forest", "finalFloor": 12})",
                            R"({"worldID": "Desert", "damageMultiplier": -1})"}) {
    SCOPED_TRACE(entry);
    TextController controller;
    controller.texts["world_config"] = std::string(R"({"worldRemoteData": [)") + entry + "]}";
    qv::WorldRemoteConfigSettings holder;
    holder.newData = true;
    qv::WorldRemoteConfigCollection local = TwoWorlds();
    EXPECT_FALSE(holder.ReadWrappedRemoteSettings(&controller, local));
    EXPECT_EQ(local.worldRemoteData[0].data.finalFloor, 40);
    EXPECT_FLOAT_EQ(local.worldRemoteData[1].data.damageMultiplier, 1.2f);
  }
}

// The record is read directly, without a holder, so there is no newData flag to raise. The payload
// does not name enable, which keeps its constructor value of true.
TEST(RemotePayloadRead, AppsFlyerWithOnlySendEventsKeepsEnable) {
  TextController controller;
  controller.texts["appsflyer_config"] = R"({"sendEvents": false})";
  qv::RemoteConfigAppsFlyer appsFlyer;
  ASSERT_TRUE(controller.ReadFromJSON("appsflyer_config", false, appsFlyer));
  EXPECT_TRUE(appsFlyer.enable);
  EXPECT_FALSE(appsFlyer.SendEvents());
}

TEST(SanityCheckHelper, ChecksAndEmptyArrays) {
  using qv::SanityCheckHelper;
  EXPECT_TRUE(SanityCheckHelper::IsNegativeValue(-1));
  EXPECT_FALSE(SanityCheckHelper::IsNegativeValue(0.0f));
  EXPECT_TRUE(SanityCheckHelper::IsZeroOrNegativeValue(0));
  // One element is enough: the 0 makes the list zero-or-negative in spite of the 1, and as nothing
  // in it is below 0 the negative check answers false. An empty span has no such element and gives
  // false for both.
  const std::vector<float> values{1.0f, 0.0f};
  EXPECT_TRUE(SanityCheckHelper::AreZeroOrNegative(std::span<const float>(values)));
  EXPECT_FALSE(SanityCheckHelper::AreNegativeValues(std::span<const float>(values)));
  EXPECT_FALSE(SanityCheckHelper::AreZeroOrNegative(std::span<const int>()));
  EXPECT_FALSE(SanityCheckHelper::AreNegativeValues(std::span<const int>()));
}

// --- the controller over the platform ----------------------------------------------

class RemoteFlow : public ServicesTest {};

TEST_F(RemoteFlow, AFetchedPayloadIsFlaggedAnEmptyKeyIsNotAndTheSameValueTwiceIsStale) {
  qv::RemoteController* controller = StartController();
  EXPECT_TRUE(log_.Contains("[RemoteSettings] Waiting for Platform to finish loading"));
  EXPECT_TRUE(controller->IsFetching());
  // segment_config is a bare text and lands in segmentRemoteConfig directly, while the
  // rewarded-video values reach their record only through ReadRemoteSettings. ftue_config is
  // absent, which counts as empty: a log line and no flag.
  Answer(200, R"({"rewarded_video_config": {"reviveAdTimer": 8}, "segment_config": "whales"})");
  Step();
  EXPECT_EQ(controller->Status(), RemoteDataStatus::Updated);
  EXPECT_FALSE(controller->IsFetching());
  qv::RemoteData& data = controller->Data();
  EXPECT_TRUE(data.rvRemoteConfig.NewData());
  EXPECT_FALSE(data.ftueRemoteConfig.NewData());
  EXPECT_TRUE(log_.Contains("[RemoteSettings] ftue_config is empty"));
  EXPECT_EQ(data.segmentRemoteConfig, "whales");
  ASSERT_TRUE(data.rvRemoteConfig.ReadRemoteSettings(controller));
  EXPECT_EQ(data.rvRemoteConfig.data.reviveAdTimer, 8);

  // Asked again, the service answers the same values from its cache.
  controller->RequestUpdate(false, nullptr, nullptr);
  Step();
  EXPECT_EQ(requests_, 1);
  EXPECT_TRUE(log_.Contains("Remote data for rewarded_video_config is stale."));
  EXPECT_FALSE(data.rvRemoteConfig.NewData());
}

TEST_F(RemoteFlow, EveryHolderIsFlaggedInTheOneFixedOrder) {
  // The order in which the holders are compared, as their empty-key lines show it.
  const std::vector<std::string> order{
      "events_config",       "energy_config",        "player_config",          "permanent_upgrade_config",
      "upgrade_drop_config", "world_config",         "boss_config",            "ftue_config",
      "milestones_config",   "app_config",           "rewarded_video_config",  "joystick_config",
      "items_config",        "lootbox_config",       "world_droptable_config", "level_reward_config",
      "offers_config",       "worldkeys_config",     "short_run_config",       "stop_to_shoot_config"};
  qv::RemoteController* controller = StartController();
  // None of the ordered keys is delivered, so each holder logs its empty line and the log shows
  // the sequence.
  Answer(200, R"({"segment_config": "whales"})");
  Step();
  std::vector<std::string> flagged;
  // The log lines are the outer loop, so flagged follows the log and not the list. A missing,
  // repeated or misplaced key makes the two vectors differ.
  for (const auto& line : log_.lines())
    for (const std::string& key : order)
      if (line.text.find("[RemoteSettings] " + key + " is empty") != std::string::npos) flagged.push_back(key);
  EXPECT_EQ(flagged, order);

  // The next delivery brings a value under every key: every holder is new.
  platform::serial::Json all = platform::serial::Json::object();
  // The flag asks only for text that differs from before, so an empty object will do under each
  // key; no record is read here.
  for (const std::string& key : order) all[key] = platform::serial::Json::object();
  now_ += std::chrono::hours(1);  // past the cache age
  controller->RequestUpdate(false, nullptr, nullptr);
  Answer(200, all.dump());
  Step();
  qv::RemoteData& d = controller->Data();
  // Lined up with order by position, so that a failure names the right key; a holder moved in one
  // list has to move in the other.
  const bool flags[] = {d.eventRemoteConfig.NewData(),        d.energyRemoteConfig.NewData(),
                        d.playerRemoteConfig.NewData(),       d.permanentUpgradeRemoteConfig.NewData(),
                        d.upgradeDropRemoteConfig.NewData(),  d.worldRemoteConfig.NewData(),
                        d.bossRemoteConfig.NewData(),         d.ftueRemoteConfig.NewData(),
                        d.milestonesRemoteConfig.NewData(),   d.appVersionRemoteConfig.NewData(),
                        d.rvRemoteConfig.NewData(),           d.joystickRemoteConfig.NewData(),
                        d.itemsRemoteConfig.NewData(),        d.lootboxRemoteConfig.NewData(),
                        d.worldDropTableRemoteConfig.NewData(), d.levelingRewardsRemoteConfig.NewData(),
                        d.offerRemoteConfig.NewData(),        d.worldKeysRemoteConfig.NewData(),
                        d.shortRunRemoteConfig.NewData(),     d.stopToShootRemoteConfig.NewData()};
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(flags[i]) << order[i];
}

TEST_F(RemoteFlow, AFailedFetchAppliesNothingEvenWithValuesFromAnEarlierStart) {
  {
    qv::RemoteController* first = StartController();
    Answer(200, R"({"rewarded_video_config": {"reviveAdTimer": 8}})");
    Step();
    ASSERT_TRUE(first->HasData());
    platform::Object* go = first->gameObject();
    // The controller goes but its cache file stays, with the 8 in it. That is the older value the
    // failed fetch must not bring back.
    scene().Destroy(go, true);
  }
  now_ += std::chrono::hours(1);  // past the cache age
  qv::RemoteController* controller = MakeController();
  int failures = 0;
  controller->Initialize();
  Step();
  controller->callbackOnFailedUpdate = [&] { ++failures; };
  Answer(500, "down");
  Step();
  EXPECT_EQ(failures, 1);
  // The status says NoCache although an earlier start stored values: a failed fetch does not fall
  // back on them.
  EXPECT_EQ(controller->Status(), RemoteDataStatus::TimedOut_NoCache);
  EXPECT_FALSE(controller->HasData());
  EXPECT_FALSE(controller->IsFetching());
  EXPECT_FALSE(controller->Data().rvRemoteConfig.NewData());
  EXPECT_TRUE(log_.Contains("[RemoteSettings] Fetch failed."));
}

// Two measures of time are at work: now_ decides whether the throttle has ended, and the frames
// passed by Step decide when the wait gives up. The throttle runs for 120 seconds, so the request
// at 60 is skipped and the one at 60 + 61 = 121 is made.
TEST_F(RemoteFlow, ThrottlingSkipsTheFetchUntilItsEndAndTheTimeOutEndsTheWait) {
  qv::RemoteController* controller = StartController();
  Answer(429, "", 120);
  Step();
  EXPECT_FALSE(controller->HasData());
  now_ += std::chrono::seconds(60);
  controller->RequestUpdate(false, nullptr, nullptr);
  Step();
  EXPECT_EQ(requests_, 1) << "a throttled service is not asked";
  EXPECT_TRUE(controller->IsFetching());
  Step(5 * 60 + 1);
  EXPECT_FALSE(controller->IsFetching()) << "5 s of real time end the wait";
  // Once the throttle's end lies in the past, the fetch is made.
  now_ += std::chrono::seconds(61);
  controller->RequestUpdate(false, nullptr, nullptr);
  EXPECT_EQ(requests_, 2);
}

TEST_F(RemoteFlow, AnAnswerFromTheCacheIsLoadedFromCacheAfterAMinuteAndIsAppliedLikeAFreshOne) {
  {
    qv::RemoteController* first = StartController();
    Answer(200, R"({"rewarded_video_config": {"reviveAdTimer": 8}})");
    Step();
    ASSERT_EQ(first->Status(), RemoteDataStatus::Updated);
    scene().Destroy(first->gameObject(), true);
  }
  struct Case {
    std::chrono::seconds after;
    RemoteDataStatus status;
  };
  // Both cases count from the moment of the fetch, so the second runs at 10 minutes and not at 10
  // minutes 30. Both are within the cache age, as no new request is made.
  const TimePoint fetched = now_;
  for (const Case& c : {Case{std::chrono::seconds(30), RemoteDataStatus::Updated},
                        Case{std::chrono::minutes(10), RemoteDataStatus::LoadedFromCache}}) {
    SCOPED_TRACE(c.after.count());
    now_ = fetched + c.after;
    // A new start: the service finds its cache file.
    qv::RemoteController* controller = MakeController();
    controller->Initialize();
    Step(2);
    EXPECT_EQ(requests_, 1) << "answered from the cache";
    EXPECT_EQ(controller->Status(), c.status);
    // Age changes the status only: a text served from the cache is still flagged as new for this
    // start and can be read like a fresh one.
    EXPECT_TRUE(controller->Data().rvRemoteConfig.NewData());
    scene().Destroy(controller->gameObject(), true);
  }
}

TEST_F(RemoteFlow, TheServiceSwitchRecordTurnsServicesOffAndItsAbsenceLeavesThemOn) {
  qv::RemoteController* controller = StartController();
  // Starts from off, so the true below shows that an answer without the record turns the switch
  // back on and does not just leave it alone.
  controller->Data().enabledSystems.analytics = false;  // an earlier value
  Answer(200, R"({"segment_config": "x"})");
  Step();
  EXPECT_TRUE(controller->Data().enabledSystems.analytics);
  EXPECT_FALSE(qv::FirebaseCore::AnalyticsBlocked());
  EXPECT_FALSE(qv::BaseRemoteConfigFirebase::Blocked());

  now_ += std::chrono::hours(1);
  controller->RequestUpdate(false, nullptr, nullptr);
  // Only analytics is named. What the record leaves out stays on, which the remote-config and
  // crash-reporting checks below confirm.
  Answer(200, R"({"Firebase": {"analytics": false}})");
  Step();
  EXPECT_TRUE(qv::FirebaseCore::AnalyticsBlocked());
  EXPECT_FALSE(qv::BaseRemoteConfigFirebase::Blocked());
  EXPECT_TRUE(qv::AnalyticsCrashlytics::CollectionEnabled());
}

TEST_F(RemoteFlow, ALateAnswerIsStillReadAfterTheTimeOut) {
  qv::RemoteController* controller = StartController();
  // The time-out ends the wait but does not withdraw the request: it is still there for Answer to
  // reply to, and its values are flagged as usual.
  Step(5 * 60 + 1);
  EXPECT_FALSE(controller->IsFetching());
  Answer(200, R"({"rewarded_video_config": {"reviveAdTimer": 3}})");
  Step();
  EXPECT_TRUE(controller->HasData());
  EXPECT_TRUE(controller->Data().rvRemoteConfig.NewData());
}

TEST_F(RemoteFlow, WithoutAnEndpointTheLocalDocumentIsTheBackend) {
  WriteFile(dir_ / "defaults.json", R"({"rewarded_video_config": {"reviveAdTimer": 6}})");
  ServicesReady();
  qv::RemoteController* controller = MakeController("");
  controller->Initialize();
  Step(2);
  EXPECT_EQ(requests_, 0);
  EXPECT_EQ(controller->Status(), RemoteDataStatus::Updated);
  ASSERT_TRUE(controller->Data().rvRemoteConfig.ReadRemoteSettings(controller));
  EXPECT_EQ(controller->Data().rvRemoteConfig.data.reviveAdTimer, 6);
}

// --- applying at start-up -------------------------------------------------------------

TEST_F(RemoteFlow, TheHandlerAppliesInTheFixedOrderAndAFeatureWithoutNewDataKeepsItsDefaults) {
  qv::RemoteController* controller = StartController();
  Answer(200, R"({"ftue_config": {"firstTimeUpgrades": [{"upgrades": [4, 5, 6]}]}})");
  Step();
  auto* handler = scene().CreateGameObject("Handler")->AddComponent<qv::RemoteSettingsHandler>();
  // The handler and the controller have to share one data object: the flags raised by the answer
  // sit in it, and ReadRemoteData hands it to the callbacks.
  handler->remoteData = controller->assetRemoteData;
  std::vector<std::string> order;
  qv::GameSettings settings;
  // Registered ftue first and world second, yet run the other way round below, so the order does
  // not come from registration. world_config is called although the answer has no such key:
  // looking at the newData flag is left to the callback.
  EXPECT_TRUE(handler->SetHandler("ftue_config", [&](qv::RemoteData& data, qv::RemoteController*) {
    order.push_back("ftue_config");
    qv::HandleFTUEUpgradesRemoteConfig(&settings, &data.ftueRemoteConfig, controller);
  }));
  EXPECT_TRUE(handler->SetHandler("world_config", [&](qv::RemoteData&, qv::RemoteController*) {
    order.push_back("world_config");
  }));
  // An empty function is refused, so the run below has nothing to call for this key.
  EXPECT_FALSE(handler->SetHandler("app_config", {}));
  handler->ReadRemoteData();
  EXPECT_EQ(order, (std::vector<std::string>{"world_config", "ftue_config"}));
  ASSERT_EQ(settings.FTUESettings->firstTimeUpgrades.size(), 1u);
  EXPECT_EQ(static_cast<int>(settings.FTUESettings->firstTimeUpgrades[0].upgrades[2]), 6);

  // The next start brings nothing new for it: the defaults stay and it says so.
  controller->Data().ftueRemoteConfig.newData = false;
  // A second settings object, since the first already holds the upgrades read above and could not
  // show that the defaults stayed.
  qv::GameSettings fresh;
  qv::HandleFTUEUpgradesRemoteConfig(&fresh, &controller->Data().ftueRemoteConfig, controller);
  EXPECT_TRUE(fresh.FTUESettings->firstTimeUpgrades.empty());
  EXPECT_TRUE(log_.Contains("[Remote Config] Using defaults for ftue_config."));
}

}  // namespace

namespace {

TEST_F(RemoteFlow, TypedValuesReadWithTheirDefaultsAndABadTextIsLogged) {
  WriteFile(dir_ / "defaults.json", R"({"lives": "12", "speed": 1.5, "on": true, "bad": "abc",
      "spreadMin": 2, "spreadMax": 7.5, "chance": 35, "coins": 5000000})");
  qv::RemoteController* controller = [&] {
    ServicesReady();
    qv::RemoteController* c = MakeController("");
    c->Initialize();
    Step(2);
    return c;
  }();
  ASSERT_TRUE(controller->HasData());
  qv::IRemoteSystem& remote = *controller->platform;
  // Each variable goes in holding its default and is overwritten only by a successful read: lives
  // goes from 3 to 12 although the document has it in quotes, while bad and missing keep 4 and 5.
  int lives = 3, bad = 4, missing = 5;
  float speed = 1;
  bool on = false;
  remote.GetInt("lives", lives);
  remote.GetInt("bad", bad);
  remote.GetInt("missing", missing);
  remote.GetFloat("speed", speed);
  remote.GetBool("on", on);
  EXPECT_EQ(lives, 12);
  EXPECT_EQ(bad, 4);
  EXPECT_EQ(missing, 5);
  EXPECT_FLOAT_EQ(speed, 1.5f);
  EXPECT_TRUE(on);
  EXPECT_TRUE(log_.Contains("[RemoteSettings] key: bad, error parsing as Int32\nabc"));
  qv::MinMaxFloat spread;
  // The one name stands for two keys, spreadMin and spreadMax, which fill min and max.
  remote.GetMinMax("spread", spread);
  EXPECT_FLOAT_EQ(spread.min, 2);
  EXPECT_FLOAT_EQ(spread.max, 7.5f);
  qv::Percentage chance(0.1f);
  // The document gives whole percents and the value is held as a fraction, so 35 becomes 0.35. The
  // 0.1 it starts from would show a read that did nothing.
  remote.GetPercentage("chance", chance);
  EXPECT_FLOAT_EQ(chance.chance, 0.35f);
  qv::BigValue coins;
  remote.GetBigValue("coins", coins);
  EXPECT_EQ(coins, qv::BigValue(5000000.0));

  // Before the services are ready the typed getters answer their defaults.
  qv::BaseRemoteConfigFirebase::ResetForTesting();
  // lives is still in the document, so a 12 here would mean that the getter answered without the
  // services being ready.
  int later = 9;
  remote.GetInt("lives", later);
  EXPECT_EQ(later, 9);
}

}  // namespace

#include "run/LevelMetadataExtension.h"
#include "run/NewWorldSettings.h"

namespace {

TEST(FirstRunPayload, UpgradesReplaceTheFirstRunsAndOnlyTheNamesTheyComeWithBecomeItsFloors) {
  // The payload carries names only, and these tagged levels are what they are matched against.
  qv::NewWorldSettings world;
  for (const char* name : {"Start01", "Forest03", "Forest07"}) {
    auto level = std::make_shared<qv::LevelMetadata>();
    level->name = name;
    world.taggedLevels.push_back(level);
  }
  qv::GameSettings settings;
  // Start01 is there from the beginning, so the first case can show that names without upgrades
  // change nothing.
  settings.FTUESettings->firstRunLevels = {world.taggedLevels[0]};
  struct Case {
    const char* payload;
    std::vector<std::string> floors;
    std::size_t upgrades;
  };
  // Each case goes on from the settings the one before left.
  const Case cases[] = {
      // No upgrades: nothing changes, names or not.
      {R"({"firstTimeLevelNames": ["Forest07", "Start01"]})", {"Start01"}, 0},
      {R"({"firstTimeUpgrades": [{"upgrades": [1, 2, 3]}], "firstTimeLevelNames": ["Forest07", "Start01"]})",
       {"Forest07", "Start01"}, 1},
      // Upgrades without names: the first run is generated.
      {R"({"firstTimeUpgrades": [{"upgrades": [1, 2, 3]}, {"upgrades": [4, 5, 6]}]})", {}, 2},
      {R"({"firstTimeUpgrades": [{"upgrades": [1, 2, 3]}], "firstTimeLevelNames": ["Start01"]})", {"Start01"}, 1},
      {R"({"firstTimeUpgrades": [{"upgrades": [1, 2, 3]}], "firstTimeLevelNames": ["Nowhere"]})", {}, 1},
  };
  // The floors go from Start01 to Forest07 and Start01, in the payload's order and not the
  // world's; then to none, which clears the earlier list; then to Start01; and last to none again,
  // since Nowhere matches no tagged level while the upgrade beside it still applies.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    TextController controller;
    controller.texts["ftue_config"] = c.payload;
    qv::FTUERemoteConfigSettings holder;
    holder.newData = true;
    qv::HandleFTUEUpgradesRemoteConfig(&settings, &holder, &controller, &world);
    EXPECT_EQ(qv::LevelMetadataExtension::GetNamesForLevels(settings.FTUESettings->firstRunLevels),
              c.floors);
    EXPECT_EQ(settings.FTUESettings->firstTimeUpgrades.size(), c.upgrades);
  }
}

}  // namespace

namespace {

using servicestest::TextController;

// --- the start-pack offer ----------------------------------------------------------

TEST(OfferPayload, TheMultiplierMustBeOneToAHundredAndEveryOfferNamedAndRewarding) {
  const std::string offer =
      R"({"name": "Start Pack", "timed": true, "duration": 864000000000,
          "currencyRewards": [{"handlerID": "hard", "amount": 250}, {"handlerID": "soft", "amount": 900}],
          "lootboxRewards": [{"handlerID": "lootbox", "amount": 1, "lootboxId": "HC_LargBox"}]})";
  struct Case {
    std::string what;
    std::string text;
    bool applied;
  };
  // The multiplier is tried at its upper bound of 100 and just outside the range at 0 and 101. One
  // nameless offer is enough to refuse a payload that also holds the sane one; nothing is taken
  // over in part.
  const Case cases[] = {
      {"sane", R"({"startPackOfferValueMultiplier": 100, "offerDefinitions": [)" + offer + "]}", true},
      {"a multiplier of 0", R"({"startPackOfferValueMultiplier": 0, "offerDefinitions": [)" + offer + "]}", false},
      {"a multiplier of 101", R"({"startPackOfferValueMultiplier": 101, "offerDefinitions": [)" + offer + "]}", false},
      // The multiplier it leaves out is the record's 0, not the settings' 4.
      {"no multiplier", R"({"offerDefinitions": [)" + offer + "]}", false},
      {"no offers", R"({"startPackOfferValueMultiplier": 5, "offerDefinitions": []})", false},
      {"an offer without a name",
       R"({"startPackOfferValueMultiplier": 5, "offerDefinitions": [)" + offer +
           R"(, {"currencyRewards": [{"handlerID": "hard", "amount": 1}]}]})",
       false},
      {"an offer without rewards",
       R"({"startPackOfferValueMultiplier": 5, "offerDefinitions": [{"name": "Nothing"}]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::LogCapture log;
    TextController controller;
    controller.texts["offers_config"] = c.text;
    qv::OfferSettings settings;
    qv::GameOfferDefinition authored;
    authored.name = "Authored";
    settings.offerDefinitions = {authored};
    qv::OfferRemoteConfigSettings holder;
    // Here the holder compares the text and raises its own flag, where other payload tests set
    // newData by hand. Without the flag even the sane payload would not be read.
    holder.SetNewDataFlag(controller);
    settings.HandleItemRemoteSettings(&holder, &controller);
    EXPECT_EQ(log.Contains("[Remote Config] Using default settings for offers_config."), !c.applied);
    // One either way: an accepted payload replaces the authored offer and does not add to it.
    ASSERT_EQ(settings.offerDefinitions.size(), 1u);
    if (!c.applied) {
      EXPECT_EQ(settings.offerDefinitions[0].name, "Authored");
      EXPECT_EQ(settings.startPackOfferValueMultiplier, 4);
      continue;
    }
    const qv::GameOfferDefinition& pack = settings.offerDefinitions[0];
    EXPECT_EQ(settings.startPackOfferValueMultiplier, 100);
    EXPECT_EQ(pack.name, "Start Pack");
    EXPECT_TRUE(pack.timed);
    // The payload gives the duration in ticks of 100 nanoseconds, ten million to the second:
    // 864,000,000,000 ticks are 86,400 seconds, or one day.
    EXPECT_FLOAT_EQ(pack.duration.Seconds(), 86400.0f);
    // Currency rewards first, then the lootboxes.
    const auto rewards = pack.Rewards();
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards[0]->handlerID, "hard");
    EXPECT_EQ(rewards[1]->amount, 900);
    ASSERT_EQ(pack.lootboxRewards.size(), 1u);
    EXPECT_EQ(pack.lootboxRewards[0].lootboxId, "HC_LargBox");
  }
}

}  // namespace
