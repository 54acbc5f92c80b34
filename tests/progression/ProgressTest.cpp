// Player level, leveling rewards, world keys, the win streak, milestones
// and permanent upgrades.
#include <gtest/gtest.h>

#include <vector>

#include "ProgressionFixtures.h"
#include "items/ItemSettings.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/KeyController.h"
#include "progression/MilestoneController.h"
#include "progression/PermanentUpgradeController.h"
#include "progression/PermanentUpgradeSettings.h"
#include "progression/PlayerLevelController.h"
#include "progression/PlayerLevelSettings.h"
#include "progression/RewardController.h"
#include "progression/WinStreakController.h"
#include "progression/WorldKeySettings.h"
#include "run/LevelController.h"

namespace {

using qv::PermanentUpgradeType;

// Shared fixture for the controller tests. SetUp puts the currencies and rewards into the hub, and
// Level or Keys then builds the one controller under test on top of them. A test that needs its
// own leveling settings has to write them before it calls Level.
class Progress : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    analytics_->LaunchCount(1);
    wallets_ = Add<qv::CurrencyController>("Currencies");
    hub_->currencies.Set(wallets_);
    // The wallets go through Initialize here, so a test can read and change balances without setup
    // of its own.
    wallets_->Initialize(hub_);
    rewards_ = Add<qv::RewardController>("Rewards");
    hub_->rewardController.Set(rewards_);
  }
  // Worlds and the run are added first so that they exist when Initialize gets the hub. The number
  // of worlds sets the level cap, ten levels per world in these tests: one world stops at level
  // 10, four worlds at level 40.
  qv::PlayerLevelController* Level(int worlds) {
    AddWorlds(worlds);
    AddRun();
    auto* level = Add<qv::PlayerLevelController>("PlayerLevel");
    level->Initialize(hub_);
    return level;
  }
  // The same order as in Level, but the controller is also stored in the hub before Initialize
  // runs.
  qv::KeyController* Keys(int worlds) {
    AddWorlds(worlds);
    AddRun();
    auto* keys = Add<qv::KeyController>("Keys");
    hub_->KeyController.Set(keys);
    keys->Initialize(hub_);
    return keys;
  }
  qv::CurrencyController* wallets_ = nullptr;
  qv::RewardController* rewards_ = nullptr;
};

// Level 100 is the cap of the default curve, so asking for that level and asking for the cap must
// give the same 5000.
TEST(ExperienceCurve, TheDefaultCurveNeeds198ForLevelTwoAnd5000AtTheCap) {
  qv::ExperienceMultiplier curve;
  EXPECT_EQ(curve.ExperienceAtLevel(2), 198);
  EXPECT_EQ(curve.ExperienceAtLevel(100), 5000);
  EXPECT_EQ(curve.ExperienceAtCap(), 5000);
}

// Experience counts from zero again after a level-up. The grants add up to 250, level 2 takes 198
// of that, and 52 is left over. The single event carries the leftover and the new level, not the
// amount granted.
TEST_F(Progress, GrantedExperienceLevelsUpAndRaisesOneEvent) {
  qv::PlayerLevelController* level = Level(4);
  std::vector<std::pair<int, int>> events;
  level->OnExperienceGained.AddListener([&](int xp, int lvl) { events.push_back({xp, lvl}); });
  level->AddExperience(150, false);
  // Drops what the first grant raised, so that the expected list holds the second grant alone.
  events.clear();
  level->AddExperience(100, false);
  EXPECT_EQ(level->CurrentLevel(), 2);
  EXPECT_EQ(level->CurrentExperience(), 52);
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{52, 2}}));
}

TEST_F(Progress, TheLevelUpLoopStopsAtTheCap) {
  // Mended: a huge grant stops at the cap instead of levelling past it.
  qv::PlayerLevelController* level = Level(1);  // cap 10
  level->AddExperience(1000000, false);
  EXPECT_EQ(level->CurrentLevel(), 10);
  // What is left over after hitting the cap is read back instead of being fixed to a number. The
  // rule checked is that a later grant leaves it unchanged.
  const int kept = level->CurrentExperience();
  level->AddExperience(500, false);
  EXPECT_EQ(level->CurrentExperience(), kept) << "nothing is gained at the cap";
}

// With true as second argument, experience goes into currentRunExperience and is paid out when the
// run is completed or the player dies. With false it counts at once. At the cap the run pool must
// stay empty too, or completing the run would pay it out.
TEST_F(Progress, AtTheCapOfFourWorldsNoExperienceIsCollected) {
  qv::PlayerLevelController* level = Level(4);
  level->CurrentLevel(40);
  level->AddExperience(300, true);
  EXPECT_EQ(level->currentRunExperience, 0);
  run_->OnRunCompleted.Invoke();
  EXPECT_EQ(level->CurrentExperience(), 0);
}

// Each payout may cover only what was collected since the last one: 40, then 30, then 20, which
// makes 90. If a death left the pool filled, the payouts would be 40, 70 and 90, or 200 in all.
// The total stays below the 198 of level 2, so no level-up hides the result.
TEST_F(Progress, ExperienceBeforeADeathIsGrantedOnceAcrossRevives) {
  // Mended: a revive does not pay the floors before the death again.
  qv::PlayerLevelController* level = Level(4);
  run_->OnRunStart.Invoke();
  level->AddExperience(40, true);
  level->HandlePlayerDeath();  // revived afterwards
  EXPECT_EQ(level->CurrentExperience(), 40);
  level->AddExperience(30, true);
  level->HandlePlayerDeath();  // revived again
  level->AddExperience(20, true);
  run_->OnRunCompleted.Invoke();
  EXPECT_EQ(level->CurrentExperience(), 90);
}

TEST_F(Progress, FloorExperienceIsTheFirstClearKindOnlyFromTheWorldsBestFloorOn) {
  auto* floors = Add<qv::LevelController>("LevelController");
  hub_->levelController.Set(floors);
  qv::WorldExperienceSettings world0;
  // On the straight curve: 8 × (floor − 2) + 20 and 3 × (floor − 2) + 10.
  world0.firstClearMultiplier.baseExperience = 20;
  // The slopes named above follow from these fields as base × (multiplier − 1) / cap: 20 × 4 / 10
  // = 8 for a first clear and 10 × 3 / 10 = 3 for a standard one.
  world0.firstClearMultiplier.multiplier = 5;
  world0.firstClearMultiplier.cap = 10;
  world0.standardMultiplier.baseExperience = 10;
  world0.standardMultiplier.multiplier = 4;
  world0.standardMultiplier.cap = 10;
  settings_->levelingSettings->worldExperienceMultipliers = {world0};
  qv::PlayerLevelController* level = Level(1);
  // The best run so far ended on floor 5: floors 1 to 4 have been cleared.
  world_->Highscores({5});
  // Floors 3 and 4 lie below the best floor and use the standard curve: 3 × 1 + 10 = 13 and 3 × 2
  // + 10 = 16. Floor 5 is where the best run ended, so it still counts as a first clear: 8 × 3 +
  // 20 = 44. Floor 7 gives 8 × 5 + 20 = 60.
  struct Case {
    int floor, experience;
  } cases[] = {{3, 13}, {4, 16}, {5, 44}, {7, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    // Starting a run empties the run pool. Without this the cases would add up, and floor 4 would
    // show 13 + 16 = 29 instead of 16.
    run_->OnRunStart.Invoke();
    // The clear event does not carry the floor number, so currentLevel has to be set before the
    // event is raised.
    floors->currentLevel = c.floor;
    floors->OnLevelClear.Invoke(true);
    EXPECT_EQ(level->currentRunExperience, c.experience);
  }
  // A world without a best floor: every floor is a first clear.
  world_->Highscores({});
  run_->OnRunStart.Invoke();
  floors->currentLevel = 3;
  floors->OnLevelClear.Invoke(true);
  // Floor 3 is now paid on the first clear curve, 8 × 1 + 20 = 28, where it gave 13 while a best
  // floor was known.
  EXPECT_EQ(level->currentRunExperience, 28);
}

// Reaching a level pays its rewards without a separate claim. Coins go to the wallet, while an
// item is copied, given a new level requirement and handed to the reward sink, which holds it as
// pending as long as no inventory takes it.
TEST_F(Progress, LevelRewardsArePaidOnceWithItemCopiesKeptPendingWithoutAnInventory) {
  qv::LevelingRewardSetting two(2);
  qv::LevelingReward coins;
  coins.type = qv::RewardTypes::SoftCurrency;
  coins.amount = qv::BigValue(250);
  qv::LevelingReward item;
  item.type = qv::RewardTypes::Item;
  item.item.name = "Rusty Helmet";
  // A value far outside the range rolled for level 2, so a copy that kept it, or a configured
  // record that lost it, would show.
  item.item.levelReq = 99;
  two.rewards = {coins, item};
  settings_->levelingSettings->levelRewardSettings.levelRewards = {two};
  qv::PlayerLevelController* level = Level(4);
  // Exactly the experience that level 2 needs, so the threshold itself is enough to level up.
  level->AddExperience(198, false);
  ASSERT_EQ(level->CurrentLevel(), 2);
  EXPECT_EQ(wallets_->SoftCurrency().Current().ToInt(), 250);
  ASSERT_EQ(rewards_->sink.pendingItems.size(), 1u);
  // The requirement is rolled around the level that was reached, from five below to four above.
  // For level 2 that is −3 to 6, so the test checks the bounds and not one value.
  const int req = rewards_->sink.pendingItems[0].levelReq;
  EXPECT_GE(req, 2 - 5);
  EXPECT_LE(req, 2 + 4);
  // The configured record is never changed.
  EXPECT_EQ(level->GetRewards(2)->at(1).item.levelReq, 99);
  EXPECT_EQ(settings_->levelingSettings->levelRewardSettings.levelRewards[0].rewards[1].item.levelReq, 99);
  // The level-up has already paid level 2, so claiming it again must change nothing: the wallet
  // stays at 250 instead of 500, and no second item is queued.
  level->ClaimRewards(2);
  EXPECT_EQ(wallets_->SoftCurrency().Current().ToInt(), 250);
  EXPECT_EQ(rewards_->sink.pendingItems.size(), 1u);

  // An inventory without room keeps the item pending too.
  rewards_->sink.pendingItems.clear();
  int offered = 0;
  // The comma expression counts the offer and then returns false, which tells the sink that the
  // item was not taken.
  rewards_->sink.addItem = [&](const qv::EquipableItemData&) { return ++offered, false; };
  rewards_->sink.GiveItem(item.item);
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(rewards_->sink.pendingItems.size(), 1u);
}

// A payload is taken as a whole or not at all. One bad level or reward refuses the complete list,
// and the authored list stays in use.
TEST(LevelRewardPayload, TheChecksRejectBadRewardsAndKeepTheAuthoredList) {
  struct Case {
    const char* what;
    const char* text;
    // A null log means only that no specific message is checked. A refused payload must still log
    // that the default settings are used.
    bool accepted;
    const char* log;
  };
  // The two zero amounts differ on purpose: gems of 0 are refused as a currency without value,
  // while unlimited energy of 0 is accepted. The last case has a small coreValue and is refused
  // for its exponent, so the limit applies to the combined amount.
  const Case cases[] = {
      {"level 0", R"({"levelRewards": [{"level": 0, "rewards": []}]})", false, "Level Reward is lower than level 1"},
      {"no levels", R"({"levelRewards": []})", false, nullptr},
      {"gems of 0", R"({"levelRewards": [{"level": 3, "rewards": [{"type": 3, "amount": {"coreValue": 0, "coreExponent": 0}}]}]})",
       false, "[Remote Config] Leveling reward currency is 0 or lower!"},
      {"unlimited energy of 0", R"({"levelRewards": [{"level": 3, "rewards": [{"type": 2, "amount": {"coreValue": 0, "coreExponent": 0}}]}]})",
       true, nullptr},
      {"an invalid item", R"({"levelRewards": [{"level": 3, "rewards": [{"type": 5, "item": {"rarity": -1, "slot": 0}}]}]})",
       false, "illegal item state"},
      {"an unknown type", R"({"levelRewards": [{"level": 3, "rewards": [{"type": 42}]}]})", false,
       "Leveling reward of unknown type 42"},
      {"an unbounded amount", R"({"levelRewards": [{"level": 3, "rewards": [{"type": 1, "amount": {"coreValue": 5, "coreExponent": 30}}]}]})",
       false, "above the largest amount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::LogCapture log;
    progressiontest::FakeRemote remote;
    remote.texts["level_reward_config"] = c.text;
    qv::LevelingRewardSettings settings;
    // Two authored rows are added because an accepted payload in this table has one. The size then
    // tells which list is in use, since level 3 occurs in both.
    settings.AddRewardSetting();
    settings.AddRewardSetting();
    qv::LevelingRewardsRemoteConfigSettings holder;
    holder.SetNewDataFlag(remote);
    settings.HandleLevelingRewardsRemoteConfig(&holder, remote.get());
    if (c.accepted) {
      ASSERT_EQ(settings.levelRewards.size(), 1u);
      EXPECT_EQ(settings.levelRewards[0].level, 3);
    } else {
      ASSERT_EQ(settings.levelRewards.size(), 2u);
      EXPECT_EQ(settings.levelRewards[1].level, 3);
      EXPECT_TRUE(log.Contains("Using default settings for level_reward_config."));
    }
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log));
    }
  }
}

// Completing the run adds the win, and ending the run moves on to the next goal. A win is worth 10
// keys here, so 95 would become 105, but the count stops at the goal of 100. The change is
// announced before the collection.
TEST_F(Progress, KeysReachTheGoalAndTheRunEndStartsTheNextGoal) {
  qv::KeyController* keys = Keys(5);
  keys->CurrentKeys(95);
  std::vector<std::string> events;
  keys->OnKeysChanged.AddListener([&](int k) { events.push_back("changed " + std::to_string(k)); });
  keys->OnKeysCollected.AddListener([&] { events.push_back("collected"); });
  run_->OnRunCompleted.Invoke();
  EXPECT_EQ(keys->CurrentKeys(), 100);
  EXPECT_EQ(events, (std::vector<std::string>{"changed 100", "collected"}));
  // Only now are the keys set back to 0 and the index raised, so between completion and run end
  // the full count can still be read.
  run_->OnRunEnd.Invoke(false);
  EXPECT_EQ(keys->CurrentKeys(), 0);
  EXPECT_EQ(keys->CurrentIndex(), 1);
  EXPECT_EQ(keys->CurrentKeyGoal(), 200);
}

// A death only notes a pending loss. ClaimPendingKeys takes it from the keys, and ClearPendingKeys
// drops it after a revive. The loss is 5 keys here and cannot push the count below zero, so 3 ends
// at 0.
TEST_F(Progress, ADeathCostsKeysOnceAndARevivedDeathCostsNothing) {
  qv::KeyController* keys = Keys(5);
  keys->CurrentKeys(3);
  keys->HandlePlayerDeath();
  keys->HandlePlayerDeath();
  keys->ClaimPendingKeys();
  EXPECT_EQ(keys->CurrentKeys(), 0);

  keys->CurrentKeys(20);
  keys->HandlePlayerDeath();
  keys->ClearPendingKeys();  // revived
  run_->OnRunCompleted.Invoke();
  // The win adds 10 to an untouched 20. Had the revived death been charged, the result would be
  // 25.
  EXPECT_EQ(keys->CurrentKeys(), 30);

  // Mended: settling with nothing pending removes nothing.
  keys->ClaimPendingKeys();
  EXPECT_EQ(keys->CurrentKeys(), 30);
}

TEST_F(Progress, APendingLossLeftByAClosedApplicationIsSettledOnceAtStart) {
  store_->SetString("KEYSAVEDATA", "");
  qv::KeyController* keys = Keys(5);
  keys->CurrentKeys(12);
  keys->SaveData();
  const int saves = store_->saves;
  keys->HandlePlayerDeath();
  // The loss reaches the store at once; nothing else saves before the close.
  EXPECT_GT(store_->saves, saves);
  // A second controller on the same hub and store plays the part of the restarted application. Its
  // Initialize loads the saved 12 keys, takes off the pending 5 and clears the pending loss, so
  // the loss is not charged again.
  auto* again = Add<qv::KeyController>("Again");
  again->Initialize(hub_);
  EXPECT_EQ(again->CurrentKeys(), 7);
  EXPECT_EQ(again->PendingKeys(), 0);
}

// Index 5 lies past the four default entries, so the goal reads as 0. Any key count meets a goal
// of 0 and keysCollected is true, which means that a reached goal alone must not be enough to
// advance the index.
TEST_F(Progress, AGoalOfZeroNeverMovesTheGoalIndex) {
  // Mended: past the last goal the run end and the start-up check used to
  // raise the index at every call.
  qv::KeyController* keys = Keys(5);
  keys->CurrentIndex(5);
  ASSERT_EQ(keys->CurrentKeyGoal(), 0);
  EXPECT_TRUE(keys->keysCollected());
  for (int i = 0; i < 3; ++i) run_->OnRunEnd.Invoke(false);
  keys->Links().ResetToNextWorld();
  EXPECT_EQ(keys->CurrentIndex(), 5);
}

// Keys are won and lost only in the newest unlocked world. With world 1 unlocked and world 0 being
// played, neither a win nor a settled death may move the 40.
TEST_F(Progress, AnOlderWorldChangesNoKeys) {
  qv::KeyController* keys = Keys(5);
  world_->UnlockedWorld(1);
  world_->CurrentWorld(0);
  keys->CurrentKeys(40);
  run_->OnRunCompleted.Invoke();
  keys->HandlePlayerDeath();
  keys->ClaimPendingKeys();
  EXPECT_EQ(keys->CurrentKeys(), 40);
  EXPECT_EQ(settings_->WorldKeySettings->GetKeysInWorld(4), 0) << "the default arrays have four entries";
}

// The lists are checked against the number of worlds passed in, here 5, and not just against each
// other. The second payload has three lists of equal length and is still refused, which leaves the
// default four entries in place.
TEST_F(Progress, TheKeyPayloadMustHaveOneEntryPerWorld) {
  for (auto [text, accepted] : {std::pair{R"({"winKeysPerWorld": [1,2,3,4,5], "loseKeysPerWorld": [1,1,1,1,1], "keysPerWorld": [10,20,30,40,50]})", true},
                                std::pair{R"({"winKeysPerWorld": [1,2,3,4], "loseKeysPerWorld": [1,1,1,1], "keysPerWorld": [10,20,30,40]})", false}}) {
    SCOPED_TRACE(text);
    progressiontest::FakeRemote remote;
    remote.texts["worldkeys_config"] = text;
    qv::WorldKeySettings settings;
    qv::WorldKeysRemoteConfigSettings holder;
    holder.SetNewDataFlag(remote);
    settings.HandleWorldKeyRemoteConfig(&holder, remote.get(), 5);
    EXPECT_EQ(settings.keysPerWorld.size(), accepted ? 5u : 4u);
  }
}

// Adds a win streak controller to the Progress fixture. Make stores it in the hub before
// Initialize, as Keys does for its controller.
class Streak : public Progress {
 protected:
  qv::WinStreakController* Make() {
    AddWorlds(5);
    AddRun();
    auto* streak = Add<qv::WinStreakController>("Streak");
    hub_->winStreakController.Set(streak);
    streak->Initialize(hub_);
    return streak;
  }
};

// A win counts once at completion and once more when the key is grabbed, so 2 goes to 3 and then
// 4, with one event for each step. After the win, quitting no longer resets the streak, but a run
// that ends with true still does.
TEST_F(Streak, AHardRunWithItsKeyCountsTwiceAndACancelResets) {
  qv::WinStreakController* streak = Make();
  // Set before the listener is added, so this change does not appear among the events.
  streak->CurrentStreak(2);
  std::vector<int> events;
  streak->OnWinStreakChanged.AddListener([&](int s) { events.push_back(s); });
  run_->OnRunStart.Invoke();
  run_->OnRunCompleted.Invoke();
  run_->OnKeyGrabbed.Invoke();
  EXPECT_EQ(streak->CurrentStreak(), 4);
  EXPECT_EQ(events, (std::vector<int>{3, 4}));
  EXPECT_FALSE(streak->canResetOnQuit);
  run_->OnRunEnd.Invoke(true);
  EXPECT_EQ(streak->CurrentStreak(), 0);
  EXPECT_EQ(events.back(), 0);
}

// A completed run in an older world neither raises the streak nor protects it. The run still
// counts as unwon, so quitting resets 3 to 0, and the reset has to reach the store before the
// application is gone.
TEST_F(Streak, QuittingDuringAnUnwonRunResetsAndSaves) {
  qv::WinStreakController* streak = Make();
  hub_->callSaveData.emplace_back(streak);
  world_->UnlockedWorld(1);
  streak->CurrentStreak(3);
  run_->OnRunStart.Invoke();
  run_->OnRunCompleted.Invoke();  // an older world: not counted
  EXPECT_EQ(streak->CurrentStreak(), 3);
  // The number of saves is taken just before quitting, so that only a save made by the quit itself
  // can satisfy the last check.
  const int saves = store_->saves;
  streak->OnApplicationQuit();
  EXPECT_EQ(streak->CurrentStreak(), 0);
  EXPECT_GT(store_->saves, saves);
}

TEST_F(Streak, TierSharesAndTheMaximum) {
  qv::WinStreakController* streak = Make();
  auto tier = [](int c, int r, int e, int l) {
    qv::ItemDropTableTier t;
    t.rarityChances = {{qv::ItemRarity::Common, c}, {qv::ItemRarity::Rare, r}, {qv::ItemRarity::Epic, e},
                       {qv::ItemRarity::Legendary, l}};
    return t;
  };
  // The chest's tiers are the item settings' win-streak drop table.
  qv::UpgradeableItemDropTableSettings table;
  table.droptableType = qv::ItemDroptableType::WinStreakLootbox;
  // The neighbouring tiers have clearly different weights, so reading one tier too early or too
  // late would change the Rare share to 0 or 0.25. There are five tiers, which makes 5 the maximum
  // streak.
  table.tiers = {tier(1, 0, 0, 0), tier(1, 0, 0, 0), tier(50, 30, 15, 5), tier(40, 35, 20, 5), tier(1, 1, 1, 1)};
  settings_->itemSettings->upgradeableItemDropSettings = {table};
  auto shares = streak->CalculateWinStreakPercentages(3);
  EXPECT_FLOAT_EQ(shares[qv::ItemRarity::Rare].first, 0.3f);
  EXPECT_FLOAT_EQ(shares[qv::ItemRarity::Rare].second, 0.35f);
  EXPECT_FLOAT_EQ(shares[qv::ItemRarity::Legendary].first, 0.05f);
  EXPECT_FLOAT_EQ(shares[qv::ItemRarity::Legendary].second, 0.05f);
  EXPECT_TRUE(streak->IsMaxStreak(5));
  EXPECT_FALSE(streak->IsMaxStreak(4));
}

// The arguments are the floor now reached and the floor reached before. Floor 10 lies between 5
// and 12 and is newly unlocked, and 15 is still ahead. Floor 5 is in neither list, because the
// earlier floor had already reached it.
TEST(Milestones, UnlockedAndLockedLists) {
  qv::MilestoneSettings settings;
  settings.milestoneSettings = {{5, {}}, {10, {}}, {15, {}}};
  const auto unlocked = settings.GetUnlockedMilestones(12, 5);
  const auto locked = settings.GetLockedMilestones(12, 5);
  ASSERT_EQ(unlocked.size(), 1u);
  EXPECT_EQ(unlocked[0].floor, 10);
  ASSERT_EQ(locked.size(), 1u);
  EXPECT_EQ(locked[0].floor, 15);
}

// Worlds are matched by name: "greenhold" finds Greenhold despite the case, "Nowhere" matches no
// local world and has no effect, and Ashfall is not in the payload, so it keeps its own list.
TEST(Milestones, ThePayloadReplacesNamedWorldsIgnoringCase) {
  progressiontest::FakeRemote remote;
  remote.texts["milestones_config"] =
      R"({"milestoneRemoteSettings": [{"worldName": "greenhold", "worldMilestoneSettings": [{"floor": 7, "rewards": []}]},)"
      R"( {"worldName": "Nowhere", "worldMilestoneSettings": [{"floor": 9, "rewards": []}]}]})";
  qv::MilestonesRemoteConfigSettings holder;
  holder.SetNewDataFlag(remote);
  // The local side starts as each world's authored lists.
  holder.data.milestoneSettings = {{"Greenhold", {}}, {"Ashfall", {{3, {}}}}};
  qv::MilestoneSettings green, ash;
  ash.milestoneSettings = {{3, {}}};
  qv::HandleMilestoneRemoteConfigs(&holder, remote.get(), {{"Greenhold", &green}, {"Ashfall", &ash}});
  ASSERT_EQ(green.milestoneSettings.size(), 1u);
  EXPECT_EQ(green.milestoneSettings[0].floor, 7);
  ASSERT_EQ(ash.milestoneSettings.size(), 1u);
  EXPECT_EQ(ash.milestoneSettings[0].floor, 3);
}

// A map saved by one controller is not held by the next one that starts on the same store: its
// MilestoneDataMap is null. Saving in that state must work and leave the key in the store.
TEST_F(Progress, TheMilestoneMapIsDroppedInMemoryAtStart) {
  auto* first = Add<qv::MilestoneController>("Milestones");
  first->Initialize(hub_);
  qv::SerializableDictionary<int, qv::MilestoneWorldData> map;
  map.Add(0, qv::MilestoneWorldData(12));
  first->MilestoneDataMap(map);
  first->SaveData();
  auto* second = Add<qv::MilestoneController>("Again");
  second->Initialize(hub_);
  EXPECT_EQ(second->MilestoneDataMap(), nullptr);
  second->SaveData();
  // The two reads use different fallback values, so they can only be equal if the key exists and
  // neither fallback is returned.
  EXPECT_EQ(store_->GetString("MilestoneData", "x"), store_->GetString("MilestoneData", "y"));
}

// Make fills the upgrade settings before Initialize, one entry for each of the four type values 0
// to 3. The first two use Increase and the others Percentage, all with a base value of 100 so that
// expected results are easy to work out.
class Upgrades : public Progress {
 protected:
  qv::PermanentUpgradeController* Make() {
    auto& s = *settings_->permanentUpgradeSettings;
    for (int t = 0; t < 4; ++t) {
      qv::PermanentUpgradeSetting setting;
      setting.upgradeType = static_cast<PermanentUpgradeType>(t);
      setting.calculationType = t < 2 ? qv::PermanentUpgradeCalculationType::Increase
                                      : qv::PermanentUpgradeCalculationType::Percentage;
      setting.baseValue = 100;
      s.upgradeSettings.push_back(setting);
    }
    auto* up = Add<qv::PermanentUpgradeController>("Upgrades");
    hub_->permanentUpgradeController.Set(up);
    up->Initialize(hub_);
    return up;
  }
};

// While the first-time list has entries left, purchases follow its order. The cost depends on the
// number of upgrades made, which is set to 3 here for a cost of 250.
TEST_F(Upgrades, CostsGrowAndTheFirstPurchasesFollowTheList) {
  qv::PermanentUpgradeController* up = Make();
  up->firstTimePermanentUpgrades = [] {
    return std::vector<PermanentUpgradeType>{PermanentUpgradeType::Damage, PermanentUpgradeType::Health};
  };
  wallets_->SoftCurrency().AddSoftCurrency(qv::BigValue(1000));
  EXPECT_EQ(up->BuyPermanentUpgrade(), PermanentUpgradeType::Damage);
  EXPECT_EQ(up->BuyPermanentUpgrade(), PermanentUpgradeType::Health);
  up->Upgraded(3);
  EXPECT_EQ(up->GetCurrentUpgradeCost().ToInt(), 250);
  // Removes everything but 249, one coin less than the cost. The refused purchase must return no
  // type and leave the count at 3.
  wallets_->SoftCurrency().RemoveSoftCurrency(wallets_->SoftCurrency().Current() - qv::BigValue(249));
  EXPECT_FALSE(up->BuyPermanentUpgrade().has_value());
  EXPECT_EQ(up->Upgraded(), 3);
}

// With Health raised to 6, the other types share the lowest level. The tie goes to the first of
// them, so the result is fixed and can be compared directly.
TEST_F(Upgrades, AWideSpreadRaisesTheFirstLowestType) {
  qv::PermanentUpgradeController* up = Make();
  up->SetLevel(PermanentUpgradeType::Health, 6);
  EXPECT_EQ(up->ChooseUpgradeType(), PermanentUpgradeType::Damage);
}

TEST_F(Upgrades, EquipmentAndEventOverridesFoldIntoTheValues) {
  qv::PermanentUpgradeController* up = Make();
  // The callback below captures both values by reference, so changing percent later affects the
  // next ProcessUpgrade call without installing the callback again.
  float flat = 5, percent = 1.1f;
  up->getEquipedItemStats = [&](qv::ItemStatCatagory, qv::ItemStatType type, const qv::EquipableItemData*) {
    return type == qv::ItemStatType::Flat ? flat : percent;
  };
  // The flat bonus is added before the percentage is applied: (100 + 5) × 1.1 = 115.5, which
  // becomes 116. The other order would give 100 × 1.1 + 5 = 115.
  EXPECT_EQ(up->ProcessUpgrade(PermanentUpgradeType::Health, true, false), 116);
  percent = 1.25f;
  // Coins take the percentage but not the flat bonus: 100 × 1.25 = 125, while adding the flat 5
  // first would give more than 131.
  EXPECT_EQ(up->ProcessUpgrade(PermanentUpgradeType::Coins, true, false), 125);
  percent = 1;
  EXPECT_EQ(up->ProcessUpgrade(PermanentUpgradeType::Coins, true, false), 100);
  qv::StatOverrides o;
  o.mutateDamage = true;
  o.damage = 7;
  up->SetStatOverrides(o);
  // An override replaces the computed value completely. The result is 7 whether the second
  // argument is true or false, so neither the base of 100 nor the equipment shows through.
  EXPECT_EQ(up->ProcessUpgrade(PermanentUpgradeType::Damage, true, true), 7);
  EXPECT_EQ(up->ProcessUpgrade(PermanentUpgradeType::Damage, false, true), 7);
}

// One bad entry refuses the whole payload, and so does a fifth entry, since there are only four
// upgrade types.
TEST(PermanentUpgradePayload, TooManyNegativeUnknownOrUnboundedEntriesAreRefused) {
  struct Case {
    const char* what;
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"sane", R"({"permanentUpgrades": [{"upgradeType": 0, "baseValue": 120, "increaseValue": 12}]})", true},
      {"five entries", R"({"permanentUpgrades": [{"upgradeType": 0}, {"upgradeType": 1}, {"upgradeType": 2}, {"upgradeType": 3}, {"upgradeType": 0}]})", false},
      {"a negative increase", R"({"permanentUpgrades": [{"upgradeType": 0, "baseValue": 120, "increaseValue": -1}]})", false},
      {"an unknown type", R"({"permanentUpgrades": [{"upgradeType": 9, "baseValue": 1, "increaseValue": 1}]})", false},
      {"an unbounded value", R"({"permanentUpgrades": [{"upgradeType": 0, "baseValue": 2000000000, "increaseValue": 1}]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    progressiontest::FakeRemote remote;
    remote.texts["permanent_upgrade_config"] = c.text;
    qv::PermanentUpgradeSettings settings;
    // A default entry has a base value of 1. An accepted payload replaces it with 120, and after a
    // refusal the 1 must still be there.
    settings.upgradeSettings.push_back({});
    qv::PermanentUpgradeRemoteConfigSettings holder;
    holder.SetNewDataFlag(remote);
    settings.HandlePermanentUpgradeRemoteConfig(&holder, remote.get());
    EXPECT_EQ(settings.upgradeSettings[0].baseValue, c.accepted ? 120 : 1);
  }
}

}  // namespace
