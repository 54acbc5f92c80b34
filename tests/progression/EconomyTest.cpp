// Wallets, energy on the trusted clock and the reward grant.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ProgressionFixtures.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "progression/RewardController.h"

namespace {

using namespace std::chrono_literals;
using platform::TimeSpan;

// Runs the currency, energy and reward controllers against the hub's stored data and its movable
// clock. The controllers are made on first use and registered with the hub, and a case initializes
// them itself, after it has set the launch count or the settings they start from. Elapse lets real
// time pass, MoveDeviceClock shifts just the device's clock, and RestartEnergy saves, closes and
// reopens, so a new controller has to work from the saved record.
class Economy : public progressiontest::HubTest {
 protected:
  // Makes the wallets at the first call and returns the same ones afterwards. It does not
  // initialize them, which leaves the test room to set the launch count first.
  qv::CurrencyController* Wallets() {
    if (!wallets_) {
      wallets_ = Add<qv::CurrencyController>("Currencies");
      hub_->currencies.Set(wallets_);
    }
    return wallets_;
  }
  // Works like Wallets(). Once RestartEnergy has cleared the pointer, the next call makes a new
  // controller and puts it in the old one's place in the hub.
  qv::EnergyController* Energy() {
    if (!energy_) {
      energy_ = Add<qv::EnergyController>("Energy");
      hub_->energyController.Set(energy_);
    }
    return energy_;
  }
  // Saves the energy record into the store and starts a fresh controller
  // on it, as the next application start does.
  qv::EnergyController* RestartEnergy(std::chrono::seconds closed) {
    // Needs an energy controller to exist already. The record is saved before the old controller
    // is switched off and forgotten, and the closed time passes before the new one starts. The
    // caller has to use the returned pointer from then on, as its old one belongs to the retired
    // controller.
    energy_->SaveData();
    energy_->gameObject()->SetActive(false);
    energy_ = nullptr;
    Reopen(closed);
    qv::EnergyController* e = Energy();
    e->Initialize(hub_);
    return e;
  }
  qv::CurrencyController* wallets_ = nullptr;
  qv::EnergyController* energy_ = nullptr;
};

TEST_F(Economy, TheFirstLaunchGrantsTheStartingCoinsOnce) {
  std::vector<double> changes;
  qv::CurrencyController* w = Wallets();
  w->Initialize(hub_);
  // No launch count was set, so this is a first launch and it grants 500 coins.
  EXPECT_EQ(w->SoftCurrency().Current().ToInt(), 500);
  w->SaveData();
  EXPECT_TRUE(store_->HasKey("CurrencyManager"));

  // A second start: the launch count may still read 0 (it grows only on
  // coming back from the background), and the stored record says enough.
  auto* again = Add<qv::CurrencyController>("Again");
  // The second controller gets its listener before Initialize, so a second grant would show up as
  // a change as well as in the balance.
  hub_->currencies.Set(again);
  again->SoftCurrency().OnSoftCurrencyChanged.AddListener(
      [&](const qv::BigValue& v) { changes.push_back(v.ToInt()); });
  again->Initialize(hub_);
  EXPECT_EQ(again->SoftCurrency().Current().ToInt(), 500);
  EXPECT_TRUE(changes.empty());
}

TEST_F(Economy, SpendsAreRefusedWhenTheyCannotBeCoveredOrAreNotPositive) {
  // A launch count of 3 means no starting coins, which is why the soft balance at the end of this
  // case is still 0.
  analytics_->LaunchCount(3);
  qv::CurrencyController* w = Wallets();
  w->Initialize(hub_);
  qv::HardCurrency& gems = w->HardCurrency();
  // Both events go into one list so that their order can be checked: 'c' for changed, 's' for
  // spent.
  std::vector<std::pair<char, int>> events;
  gems.OnHardCurrencyChanged.AddListener([&](int v) { events.push_back({'c', v}); });
  gems.OnHardCurrencySpent.AddListener([&](int v) { events.push_back({'s', v}); });
  ASSERT_TRUE(gems.AddHardCurrency(99));
  events.clear();
  // One gem short: the spend is refused as a whole, the balance stays at 99 and no event is
  // raised.
  EXPECT_FALSE(gems.RemoveHardCurrency(100));
  EXPECT_EQ(gems.Current(), 99);
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(gems.AddHardCurrency(1));
  events.clear();
  // A spend of exactly the balance is allowed and leaves 0.
  EXPECT_TRUE(gems.RemoveHardCurrency(100));
  EXPECT_EQ(gems.Current(), 0);
  // The change comes first and carries the new balance, 0; the spend follows and carries the
  // amount, 100.
  EXPECT_EQ(events, (std::vector<std::pair<char, int>>{{'c', 0}, {'s', 100}}));

  // Zero and negative amounts are refused in both wallets. A negative gain must not work as a
  // hidden spend.
  EXPECT_FALSE(gems.AddHardCurrency(0));
  EXPECT_FALSE(gems.AddHardCurrency(-5));
  EXPECT_FALSE(w->SoftCurrency().AddSoftCurrency(qv::BigValue(-10)));
  EXPECT_FALSE(w->SoftCurrency().RemoveSoftCurrency(qv::BigValue(0)));
  EXPECT_EQ(gems.Current(), 0);
  EXPECT_EQ(w->SoftCurrency().Current().ToInt(), 0);
}

TEST_F(Economy, GemsStopAtTheLargestBalanceInsteadOfTurningNegative) {
  constexpr int kMost = std::numeric_limits<int>::max();
  struct Case {
    int balance;
    int gain;
    int expected;
  };
  // The first row just reaches the largest int, the second passes it by one, and the third passes
  // it by far. The fourth starts from a full wallet, and the last is an ordinary gain that must
  // not be capped.
  const Case cases[] = {
      {kMost - 10, 10, kMost},
      {kMost - 10, 11, kMost},
      {kMost - 5, 1000000000, kMost},
      {kMost, 1, kMost},
      {1000, 25, 1025},
  };
  analytics_->LaunchCount(3);
  qv::CurrencyController* w = Wallets();
  w->Initialize(hub_);
  auto* rewards = Add<qv::RewardController>("Rewards");
  rewards->Initialize(hub_);
  qv::HardCurrency& gems = w->HardCurrency();
  std::vector<int> changes;
  gems.OnHardCurrencyChanged.AddListener([&](int v) { changes.push_back(v); });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << " + " << c.gain);
    // Emptying the wallet and adding puts the wanted balance in it exactly. The changes this
    // causes are dropped so that the reward's own is counted alone.
    gems.Clear();
    if (c.balance > 0) { ASSERT_TRUE(gems.AddHardCurrency(c.balance)); }
    changes.clear();
    // The way a reward reaches the wallet.
    rewards->GrantReward("HardCurrency", qv::BigValue(c.gain));
    EXPECT_EQ(gems.Current(), c.expected);
    // Exactly one change is reported, carrying the capped balance. That holds even for the full
    // wallet, whose balance does not move.
    EXPECT_EQ(changes, std::vector<int>{c.expected});
    // A full wallet still pays for what it can afford.
    EXPECT_TRUE(gems.RemoveHardCurrency(25));
    EXPECT_EQ(gems.Current(), c.expected - 25);
  }
}

TEST_F(Economy, EnergyRegeneratesOverTheClosedHoursAndStopsAtTheMaximum) {
  qv::EnergyController* e = Energy();
  e->Initialize(hub_);
  // A new player starts at the maximum of 20. No timer runs then, and the next energy date simply
  // reads as the present.
  EXPECT_EQ(e->CurrentEnergy(), 20);
  EXPECT_FALSE(e->IsTimerRunning());
  EXPECT_TRUE(e->HasEnergyAvailable());
  EXPECT_EQ(e->NextEnergyDate(), qv::EnergyController::Now());

  std::vector<int> changes;
  e->OnEnergyChanged.AddListener([&](int v) { changes.push_back(v); });
  // Without an argument the cost of a run, 5, is taken. Falling below 20 starts the timer with a
  // full hour.
  e->RemoveEnergy();
  EXPECT_EQ(e->CurrentEnergy(), 15);
  EXPECT_TRUE(e->IsTimerRunning());
  EXPECT_EQ(e->TimeTillNextEnergy(), TimeSpan(std::chrono::seconds(3600)));
  EXPECT_EQ(changes, std::vector<int>{15});

  // Closed with the step due in 10 minutes, reopened 2 h 30 later.
  Elapse(50min);
  // In all, 200 minutes have passed since the spend. The step due after 60 brings 15 to 20; the
  // ones after 120 and 180 would find the store full and add nothing.
  e = RestartEnergy(150min);
  EXPECT_EQ(e->CurrentEnergy(), 20);
  EXPECT_EQ(e->NextEnergyDate(), qv::EnergyController::Now());
  EXPECT_FALSE(e->IsTimerRunning());
}

TEST_F(Economy, ACatchUpFromEighteenEndsAtTwentyThree) {
  qv::EnergyController* e = Energy();
  e->Initialize(hub_);
  e->RemoveEnergy(2);
  ASSERT_EQ(e->CurrentEnergy(), 18);
  // Three hours hold three steps, but just one is used. The maximum is checked before a step and
  // the step is not cut: 18 is below 20, so 5 is added in full, and at 23 the timer stops.
  e = RestartEnergy(180min);
  EXPECT_EQ(e->CurrentEnergy(), 23);
  // The due date stays at the step that was used, two hours back, because no later step was
  // started.
  EXPECT_LT(e->NextEnergyDate(), qv::EnergyController::Now());
  EXPECT_FALSE(e->IsTimerRunning());
}

TEST_F(Economy, InfiniteEnergyLetsARunStartWithoutSpending) {
  qv::EnergyController* e = Energy();
  e->Initialize(hub_);
  // The store is emptied completely, so the infinite period alone can make a run possible.
  e->RemoveEnergy(20);
  ASSERT_FALSE(e->HasEnergyAvailable());
  e->StartInfiniteEnergyTimer(50);
  std::vector<int> changes;
  e->OnEnergyChanged.AddListener([&](int v) { changes.push_back(v); });
  EXPECT_TRUE(e->HasEnergyAvailable());
  // During the period a run costs nothing: the amount stays at 0 and no change is raised.
  e->RemoveEnergy();
  EXPECT_EQ(e->CurrentEnergy(), 0);
  EXPECT_TRUE(changes.empty());
  // A new period replaces the running one.
  e->StartInfiniteEnergyTimer(30);
  // Thirty minutes, not 50 + 30: the periods do not add up.
  EXPECT_EQ(e->TimeTillInfiniteEnergyEnds(), TimeSpan(std::chrono::minutes(30)));
}

TEST_F(Economy, BoughtEnergyArrivesAfterTheDelay) {
  analytics_->LaunchCount(1);
  Wallets()->Initialize(hub_);
  qv::EnergyController* e = Energy();
  e->Initialize(hub_);
  int granted = -1;
  e->BuyEnergy([&](int amount) { granted = amount; });
  EXPECT_EQ(granted, -1) << "no gems: no purchase and no call back";
  wallets_->HardCurrency().AddHardCurrency(100);
  e->BuyEnergy([&](int amount) { granted = amount; });
  // The price of 100 gems is paid and the callback reports 20 at once, while the energy itself is
  // still on its way.
  EXPECT_EQ(granted, 20);
  EXPECT_EQ(wallets_->HardCurrency().Current(), 0);
  EXPECT_EQ(e->CurrentEnergy(), 20);
  Step(30);  // half a second of game time
  EXPECT_EQ(e->CurrentEnergy(), 20);
  Step(40);
  // After 70 frames in all the 20 have arrived. Bought energy may go above the passive maximum: 20
  // + 20 = 40.
  EXPECT_EQ(e->CurrentEnergy(), 40);
}

TEST_F(Economy, AWaitWokenBeforeItsDueDateKeepsThePartialPeriod) {
  // Mended: the stored due date holds; a wake before it neither adds
  // energy nor starts a new full period.
  qv::EnergyController* e = Energy();
  e->Initialize(hub_);
  e->RemoveEnergy();
  // The due date is kept from here because the early wake below must leave it exactly as it was.
  const platform::DateTime due = e->NextEnergyDate();
  std::vector<int> changes;
  e->OnEnergyChanged.AddListener([&](int v) { changes.push_back(v); });
  // One minute short of the hour the step wakes the controller, which must find nothing to do.
  Elapse(59min);
  Step();
  EXPECT_EQ(e->CurrentEnergy(), 15);
  EXPECT_EQ(e->NextEnergyDate(), due);
  EXPECT_TRUE(changes.empty());
  // The missing minute completes the hour, so the step comes now and not an hour after the early
  // wake.
  Elapse(1min);
  Step();
  EXPECT_EQ(e->CurrentEnergy(), 20);
  EXPECT_EQ(changes, std::vector<int>{20});
}

TEST_F(Economy, SwitchedOffEnergyNeverReadsOrWritesItsRecord) {
  // Mended: with energy off nothing touches the unloaded record.
  settings_->energySettings->enabled = false;
  // The stored text is no energy record. If the controller read or wrote the key in one of the
  // calls below, the text would not survive.
  store_->SetString("ENERGYCONTROLLER", "kept as it is");
  qv::EnergyController* e = Energy();
  e->Initialize(hub_);
  // With the system off a run can start at any time, and the add and the spend that follow do
  // nothing.
  EXPECT_TRUE(e->HasEnergyAvailable());
  e->RemoveEnergy();
  e->AddEnergy(5);
  e->StartInfiniteEnergyTimer(10);
  e->SaveData();
  EXPECT_EQ(store_->GetString("ENERGYCONTROLLER", ""), "kept as it is");
  EXPECT_FALSE(e->IsTimerRunning());
}

TEST_F(Economy, EnergyDailyResetAndInfiniteEnergyFollowRealTimeNotTheDeviceClock) {
  qv::EnergyController* e = Energy();
  e->Initialize(hub_);
  const platform::DateTime firstDay = e->DailyResetTime();
  // The daily reset time is the start of the current day on the trusted clock.
  EXPECT_EQ(firstDay, qv::EnergyController::Now().Date());
  e->RemoveEnergy();
  e->StartInfiniteEnergyTimer(30);

  // The device clock jumps two days ahead, then a day back: no time passed.
  for (std::chrono::seconds jump : {std::chrono::seconds(48h), std::chrono::seconds(-72h)}) {
    MoveDeviceClock(jump);
    Step();
    // Adding zero is a call into the controller after the jump that must leave 15 as it is.
    e->AddEnergy(0);
    EXPECT_EQ(e->CurrentEnergy(), 15);
    EXPECT_EQ(e->TimeTillNextEnergy(), TimeSpan(std::chrono::seconds(3600)));
    EXPECT_EQ(e->TimeTillInfiniteEnergyEnds(), TimeSpan(std::chrono::minutes(30)));
    EXPECT_EQ(e->DailyResetTime(), firstDay);
  }
  // Real time passes: the infinite period ends, energy comes, a new day begins.
  Elapse(31min);
  EXPECT_EQ(e->TimeTillInfiniteEnergyEnds(), TimeSpan::zero());
  Elapse(29min);
  Step();
  EXPECT_EQ(e->CurrentEnergy(), 20);
  // With the hour before it this makes 16 hours, which crosses one midnight if the fixture's clock
  // starts at 8:00 or later.
  Elapse(15h);
  // The spend gives the controller a call on the new day before the reset time is read.
  e->RemoveEnergy();
  EXPECT_EQ(e->DailyResetTime(), firstDay.AddDays(1));
}

TEST_F(Economy, ARecoverOfZeroInTheEnergyPayloadIsRejected) {
  testsupport::LogCapture log;
  // The two payloads differ in recoverEnergy alone, so the rejection can be blamed on that field.
  for (const char* text : {R"({"maxPassiveEnergy": 30, "timeForNewEnergy": 30, "costPerRun": 4, "recoverEnergy": 0})",
                           R"({"maxPassiveEnergy": 30, "timeForNewEnergy": 30, "costPerRun": 4, "recoverEnergy": 2})"}) {
    SCOPED_TRACE(text);
    log.Clear();
    progressiontest::FakeRemote remote;
    remote.texts["energy_config"] = text;
    qv::EnergySettings settings;
    qv::EnergyRemoteConfigSettings holder;
    // The holder takes the new text from the remote first; the settings then read it through the
    // holder.
    holder.SetNewDataFlag(remote);
    settings.HandleEnergyRemoteConfig(&holder, remote.get());
    const bool rejected = std::string(text).find("\"recoverEnergy\": 0") != std::string::npos;
    EXPECT_EQ(log.Contains("[Remote Config] Using default settings for energy_config."), rejected);
    EXPECT_EQ(settings.recoverEnergy, rejected ? 5 : 2);
    // One bad field rejects the whole payload: the maximum stays at its default of 20 although the
    // payload's 30 would be acceptable.
    EXPECT_EQ(settings.maxPassiveEnergy, rejected ? 20 : 30);
  }
  qv::EnergySettings settings;
  settings.timeForNewEnergy = 1.5f;
  // The period counts whole minutes: 1.5 gives 60 seconds, not 90.
  EXPECT_EQ(settings.PeriodSeconds(), 60);
}

TEST_F(Economy, AnEnergyStepShorterThanAMinuteIsRefusedSinceItWouldNeverRegenerate) {
  struct Case {
    const char* minutes;
    // Since parts of a minute are cut off, 0.99 would give a period of 0 seconds. 1 and 1.5 both
    // pass and both give 60.
    bool applied;
  } cases[] = {{"0.5", false}, {"0.99", false}, {"1", true}, {"1.5", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    testsupport::LogCapture log;
    progressiontest::FakeRemote remote;
    remote.texts["energy_config"] = std::string(R"({"maxPassiveEnergy": 30, "timeForNewEnergy": )") + c.minutes +
                                    R"(, "costPerRun": 4, "recoverEnergy": 2})";
    qv::EnergySettings settings;
    qv::EnergyRemoteConfigSettings holder;
    holder.SetNewDataFlag(remote);
    settings.HandleEnergyRemoteConfig(&holder, remote.get());
    EXPECT_EQ(log.Contains("[RemoteSettings] Read energy_config did not pass sanity check"), !c.applied);
    // A refused payload leaves the default period of 3600 seconds and the default maximum of 20.
    EXPECT_EQ(settings.PeriodSeconds(), c.applied ? 60 : 3600);
    EXPECT_EQ(settings.maxPassiveEnergy, c.applied ? 30 : 20);
  }
}

TEST_F(Economy, GrantRewardByKindName) {
  analytics_->LaunchCount(1);
  Wallets()->Initialize(hub_);
  Energy()->Initialize(hub_);
  auto* rewards = Add<qv::RewardController>("Rewards");
  rewards->Initialize(hub_);
  int changed = -1;
  // The listener shows that a reward goes through the wallet's normal path, events included.
  wallets_->HardCurrency().OnHardCurrencyChanged.AddListener([&](int v) { changed = v; });
  rewards->GrantReward("HardCurrency", qv::BigValue(25));
  EXPECT_EQ(wallets_->HardCurrency().Current(), 25);
  EXPECT_EQ(changed, 25);
  // A lootbox and an unknown kind touch neither wallet nor energy, as the two checks at the end
  // confirm.
  rewards->GrantReward("Lootbox", qv::BigValue(3));
  rewards->GrantReward("NoSuchKind", qv::BigValue(3));
  // A reward may take energy over the passive maximum: 20 + 7 = 27.
  rewards->GrantReward("Energy", qv::BigValue(7));
  EXPECT_EQ(wallets_->HardCurrency().Current(), 25);
  EXPECT_EQ(energy_->CurrentEnergy(), 27);
}

}  // namespace
