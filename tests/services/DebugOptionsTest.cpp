// The game's debug options against the real hub services: the ad tests and
// their statuses, the interstitial state, the time scale's range, levelling
// and the streak, clearing the save game (and what a failure logs), the cheat
// links on the hub, and the call and event micro test.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Core.h"
#include "platform/debug/DebugConsole.h"
#include "platform/time/Time.h"
#include "player/PlayerController.h"
#include "progression/PlayerLevelController.h"
#include "progression/ProgressionFixtures.h"
#include "progression/WinStreakController.h"
#include "run/ShortRunSettings.h"
#include "services/ads/IronSourceController.h"
#include "services/ads/WaitForAd.h"
#include "services/debug/APITest.h"
#include "services/debug/CheatToolLinks.h"
#include "services/debug/DebugOptions.h"
#include "services/debug/DebugTrigger.h"

namespace {

using qv::IronSourceController;
using qv::LocalAdNetwork;

// Deleting always throws here, with a known text, so the code that catches a failing clear can be
// reached and its log line compared word for word.
class ThrowingStore : public coretest::MemoryStore {
 public:
  void DeleteAll() override { throw std::runtime_error("disk gone"); }
};

// Buttons work in two steps here: Press asks for the action and RunPending carries it out, so the
// tests look at results only after both. Edits through SetText and SetNumber are checked straight
// away. Each property change the options announce is kept by name in changes_, in order.
class DebugOptionsTest : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    // The ad network and the main-thread queue are static and outlive a test, so both are emptied
    // before the hub exists and again in TearDown.
    LocalAdNetwork::ResetForTesting();
    IronSourceController::runOnMainThread.Clear();
    HubTest::SetUp();
    // Short times keep the waiting loops small. At 60 frames a second the half-second load fits
    // into 120 frames, and the three-second video into the 300 frames the loops allow.
    LocalAdNetwork::Agent().settings.loadDelay = 0.5f;
    LocalAdNetwork::Agent().settings.videoLength = 3;
    auto* overlay = Add<qv::WaitForAd>("WaitForAd");
    overlay->gameObject()->SetActive(false);
    ads_ = Add<IronSourceController>("Ads");
    ads_->waitForAd.Reset(overlay);
    ads_->Initialize(hub_);
    options_.AddTo(console_);
    options_.PropertyChanged.AddListener([this](const std::string& name) { changes_.push_back(name); });
  }
  void TearDown() override {
    // The time scale and the save switch are also shared by the whole process. One test leaves the
    // scale at 3 and another clears the save game, so both are put back for the tests that follow.
    platform::Time::SetTimeScale(1);
    qv::Core::Instance().SetEnableSaveGame(true);
    IronSourceController::runOnMainThread.Clear();
    LocalAdNetwork::ResetForTesting();
    HubTest::TearDown();
  }
  // Gives the text the console holds, not a fresh read of the option: a live value needs
  // RefreshLive first, an announced change does not. The name must be one the options added, as
  // the result of Find is used unchecked.
  const std::string& Shown(const char* name) { return console_.Find(name)->text; }

  IronSourceController* ads_ = nullptr;
  qv::DebugOptions options_;
  platform::DebugConsole console_;
  std::vector<std::string> changes_;
};

// The status and the state weigh the same facts in a different order. Blocked and without an ad,
// the press reports the missing ad while the state names the block; only with an ad filled does
// the press answer that it should not show.
TEST_F(DebugOptionsTest, TestInterstitialEndsWhereTheHubAndTheControllerSay) {
  struct Case {
    const char* name;
    bool blocked;
    bool filled;
    bool timerRunOut;
    const char* status;
    const char* state;
  } cases[] = {
      {"normal play, filled", true, true, false, "FS Should Not", "BlockInterstitials is true"},
      {"normal play, no fill", true, false, false, "FS No Fill", "BlockInterstitials is true"},
      {"unblocked, pacing", false, true, false, "FS Should Not", "SmartInterstitialTimer is running"},
      {"unblocked, due, no fill", false, false, true, "FS No Fill", "No Ad Available"},
      {"unblocked, due, filled", false, true, true, "FS Showing", "Ready"},
  };
  // A new record's pacing timer runs (1,200 s); the cases where it has run out come last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 5,000 seconds of game time is well past the 1,200 the timer starts with, so one call runs it
    // out.
    if (c.timerRunOut) hub_->onGameTime.Invoke(5000);
    hub_->SetBlockInterstitials(c.blocked);
    // Availability is set by hand, so the network's load delay plays no part in the cases.
    ads_->hasInterstitialAvailable = c.filled;
    // Read before the press, because showing the ad can change the very state being compared.
    EXPECT_EQ(options_.InterstitialState(), c.state);
    console_.Press("TestInterstitial");
    console_.RunPending();
    EXPECT_EQ(options_.AdState(), c.status);
    EXPECT_EQ(Shown("AdState"), c.status) << "the console hears of the change";
    console_.RefreshLive();
    EXPECT_EQ(Shown("InterstitialState"), options_.InterstitialState());
    // A showing ad pauses the hub. Frames are played until it ends, with a limit of 300 so that an
    // ad that never closes cannot hang the test.
    if (hub_->IsPaused()) {
      for (int i = 0; i < 5 * 60 && hub_->IsPaused(); ++i) Step();
    }
  }
  EXPECT_EQ(ads_->GetCount(qv::AdType::Interstitial, qv::EventState::Started), 1u)
      << "only the due, filled case asked for one";
}

// The two live values are read every drawn frame; reading them announces
// nothing, so the console never re-reads from inside its own read.
TEST_F(DebugOptionsTest, LiveValuesAreReadWithoutAnnouncingAndChangesReachTheConsole) {
  // Drops whatever the set-up announced, so the exact list compared below starts empty.
  changes_.clear();
  for (int frame = 0; frame < 5; ++frame) {
    console_.RefreshLive();
    (void)options_.AdState();
    (void)options_.SmartInterstitialDelay();
  }
  EXPECT_TRUE(changes_.empty());
  EXPECT_FLOAT_EQ(console_.Find("SmartInterstitialDelay")->number, ads_->SmartInterstitialTimer());
  EXPECT_FLOAT_EQ(console_.Find("SmartInterstitialDelay")->number, 1200.0f);

  console_.Press("ResetAdState");
  console_.RunPending();
  EXPECT_FLOAT_EQ(ads_->SmartInterstitialTimer(), 0.0f);
  // No RefreshLive comes before this: the new value reaches the console through the announcement
  // alone.
  EXPECT_FLOAT_EQ(console_.Find("SmartInterstitialDelay")->number, 0.0f);

  EXPECT_TRUE(console_.SetText("AdState", "edited"));
  EXPECT_EQ(options_.AdState(), "edited");
  // One entry for the button and one for the edit, in that order. The refreshes above and the
  // refused edit below leave no entry of their own.
  EXPECT_EQ(changes_, (std::vector<std::string>{"SmartInterstitialDelay", "AdState"}));
  EXPECT_FALSE(console_.SetText("InterstitialState", "x")) << "read-only";
}

TEST_F(DebugOptionsTest, TestRewardedVideoReportsTheVideosOutcome) {
  console_.Press("TestRewardedVideo");
  console_.RunPending();
  EXPECT_EQ(options_.AdState(), "RV test") << "no video yet: nothing is called";
  for (int i = 0; i < 120 && !ads_->IsIncentivizedAvailable(); ++i) Step();
  ASSERT_TRUE(ads_->IsIncentivizedAvailable());
  console_.Press("TestRewardedVideo");
  console_.RunPending();
  // The text is the same as after the first press, so the hub's pause on the next line is what
  // shows that a video really started.
  EXPECT_EQ(options_.AdState(), "RV test");
  EXPECT_TRUE(hub_->IsPaused());
  // The status keeps its text while the video plays, so the loop waits for it to change, for at
  // most five seconds of frames.
  for (int i = 0; i < 5 * 60 && options_.AdState() == "RV test"; ++i) Step();
  EXPECT_EQ(options_.AdState(), "RV Success");
  EXPECT_EQ(Shown("AdState"), "RV Success");
}

// Each value goes in twice, through the console and through the setter, and both must clamp alike:
// -1 becomes 0 and 35 becomes 20. The row with 0 stands last on purpose, as the frozen-time check
// after the loop relies on the scale it leaves behind.
TEST_F(DebugOptionsTest, TimescaleKeepsToZeroToTwentyAndZeroFreezesScaledTime) {
  struct Case {
    float asked, kept;
  } cases[] = {{-1, 0}, {0.5f, 0.5f}, {20, 20}, {35, 20}, {0, 0}};
  for (const Case& c : cases) {
    console_.SetNumber("Timescale", c.asked);
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), c.kept) << c.asked;
    options_.Timescale(c.asked);
    EXPECT_FLOAT_EQ(options_.Timescale(), c.kept) << "set directly: " << c.asked;
  }
  const float before = platform::Time::time();
  Step(10);
  EXPECT_FLOAT_EQ(platform::Time::time(), before);
  // Set past the options, so nothing is announced and the console learns of it on its next
  // refresh.
  platform::Time::SetTimeScale(3);
  console_.RefreshLive();
  EXPECT_FLOAT_EQ(console_.Find("Timescale")->number, 3.0f) << "the game's own changes show";
}

TEST_F(DebugOptionsTest, LevelUpCountsOnlyWhenTheRunExperienceIsGranted) {
  AddWorlds(2);
  AddRun();
  auto* level = Add<qv::PlayerLevelController>("PlayerLevel");
  level->Initialize(hub_);
  auto* player = Add<qv::PlayerController>("Player");
  // The player is only the link from the hub to the level controller and is not initialised
  // itself.
  player->playerLevelController.Set(level);
  hub_->playerController.Set(player);
  const int startLevel = level->CurrentLevel();

  console_.Press("LevelUp");
  console_.RunPending();
  EXPECT_EQ(level->CurrentLevel(), startLevel) << "in the menu nothing changes yet";
  // The press alone leaves the level as it was; this call turns what it added into exactly one
  // level.
  level->GetRunExperience();
  EXPECT_EQ(level->CurrentLevel(), startLevel + 1);
}

TEST_F(DebugOptionsTest, AddStreakAndTheUpgradeFloorsText) {
  AddWorlds(2);
  AddRun();
  auto* streak = Add<qv::WinStreakController>("Streak");
  hub_->winStreakController.Set(streak);
  streak->Initialize(hub_);
  const int before = streak->CurrentStreak();
  console_.Press("AddStreak");
  console_.RunPending();
  EXPECT_EQ(streak->CurrentStreak(), before + 1);

  // The braces nest as the list, its entries and each entry's own numbers. Every entry prints as
  // one bracketed group, and an empty list prints as empty text.
  settings_->shortRunSettings->upgradeLevelNumbers = {{{3, 6, 9}}, {{4}}};
  EXPECT_EQ(options_.UpgradeLevelNumberInfo(), "[3, 6, 9], [4]");
  settings_->shortRunSettings->upgradeLevelNumbers.clear();
  EXPECT_EQ(options_.UpgradeLevelNumberInfo(), "");
}

TEST_F(DebugOptionsTest, ClearSaveGameEmptiesBothStoresAndTheRunningGameWritesNothingBack) {
  store_->SetString("CurrencyManager", "<coins>900</coins>");
  store_->SetInt("GdprAccepted", 1);
  console_.Press("ClearSaveGame");
  console_.RunPending();
  // The store keeps its current values apart from what was last flushed, so both have to be empty:
  // clearing without a flush would leave the old data on disk.
  EXPECT_TRUE(store_->values.empty());
  EXPECT_TRUE(store_->flushed.empty()) << "the cleared stores reach the disk";
  // Without a registered scene to restart, the game goes on but saves nothing.
  hub_->callSaveData.emplace_back(ads_);
  // Gives the save below something to write, so a store that stays empty shows that saving is off.
  ads_->DebugResetState();  // a changed record of the running game
  hub_->SaveData();
  EXPECT_TRUE(store_->values.empty());
}

TEST_F(DebugOptionsTest, AFailingClearIsLoggedAsAWarningAndTheGameGoesOn) {
  auto* broken = hubObject_->AddComponent<ThrowingStore>();
  // One store stands in for both the save game and the preferences, so the clear fails whichever
  // it deletes first.
  hub_->saveGame = broken;
  hub_->preferences = broken;
  log_.Clear();
  // Called directly rather than through the console, so an exception that got out would fail the
  // test at this point.
  options_.ClearSaveGame();
  EXPECT_TRUE(log_.Contains("Error while deleting save game, continuing, error:disk gone"));

  auto* links = scene().CreateGameObject("Links")->AddComponent<qv::CheatToolLinks>();
  // The links log the same text as the options, so the first message must go before the second is
  // looked for.
  log_.Clear();
  links->ResetSavegame();
  EXPECT_TRUE(log_.Contains("Error while deleting save game, continuing, error:disk gone"));
}

TEST_F(DebugOptionsTest, CheatLinksJoinTheHubAtCreationAndLeaveItWhenDestroyed) {
  const size_t before = hub_->additionalInitializers.size();
  platform::GameObject* object = scene().CreateGameObject("Links");
  auto* links = object->AddComponent<qv::CheatToolLinks>();
  EXPECT_EQ(hub_->cheatLinks, links);
  ASSERT_EQ(hub_->additionalInitializers.size(), before + 1);
  EXPECT_EQ(hub_->additionalInitializers.back().get(), links);
  // The restart runs the hub's additional initializers, which is how the links get their
  // controller without a call from the test.
  hub_->Restart(false);
  EXPECT_EQ(links->gameController, hub_) << "initialised with the hub on a restart";
  scene().Destroy(object);
  // The hub is checked a frame after the Destroy, so a removal put off until the frame's end has
  // been carried out.
  Step();
  EXPECT_EQ(hub_->cheatLinks, nullptr);
}

TEST_F(DebugOptionsTest, OpenSaveSlotsPullsTheScenesTriggerAndHidesThePanelOnlyThen) {
  // The panel has to be open first, or finding it hidden at the end would prove nothing.
  console_.Show();
  console_.Press("OpenSaveSlots");
  console_.RunPending();
  EXPECT_TRUE(console_.visible()) << "no trigger in the scene: nothing happens";

  auto* trigger = Add<qv::DebugTrigger>("DebugTrigger");
  int opened = 0;
  trigger->onOpenSaveSlots.AddListener([&] { ++opened; });
  console_.Press("OpenSaveSlots");
  console_.RunPending();
  // Only the second press counts; the one made without a trigger is not kept for later.
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(console_.visible());
}

TEST_F(DebugOptionsTest, APITestTimesEachMeasurementInOrderWithItsListeners) {
  auto* api = Add<qv::APITest>("APITest");
  EXPECT_EQ(api->number, 100000000);
  // The default of a hundred million repetitions is far too slow for a test and is lowered before
  // the run.
  api->number = 1000;
  log_.Clear();
  api->RunNow();
  // One call each, one per listener: 1 + 1 + 1 + 2 + 1 + 2 calls per repetition.
  EXPECT_EQ(api->calls, 8 * 1000);
  // Four of the eight calls take the repetition's index: one direct, one from the single int
  // listener and two from the pair. The indices 0 to 999 add up to 499,500, so the sum is
  // 1,998,000.
  EXPECT_EQ(api->intSum, 4 * (999 * 1000 / 2));
  std::vector<std::string> measured;
  for (const auto& line : log_.lines()) {
    // The name stands between "Profiled ", nine characters long, and the next colon: "Profiled On
    // Int: ..." gives "On Int".
    const auto at = line.text.find("Profiled ");
    if (at != std::string::npos)
      measured.push_back(line.text.substr(at + 9, line.text.find(':', at) - at - 9));
  }
  EXPECT_EQ(measured, (std::vector<std::string>{"Call Me", "On Int", "Event 1 listener",
                                                "Event 2 listeners", "Event int listener",
                                                "Event 2 int listener"}));
}

}  // namespace
