/*
 * Runs the core singleton through launch, autosave, pause and quit, with its settings and service
 * list read from a Game.json in a temporary folder. A test that needs another asset writes it
 * before the first Core::Instance call, because that call loads it. Saves are mostly counted by a
 * store that LoadCore puts into the core, and service calls are gathered in one shared list. The
 * last two tests need no core: they move a TrustedClock with time sources set by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CoreFixtures.h"
#include "core/CoreEventsProxy.h"
#include "core/SaveGameManager.h"
#include "platform/time/Time.h"
#include "platform/time/SystemClock.h"
#include "platform/time/TrustedClock.h"

namespace {

using qv::Core;
using qv::InitializationState;

// Shared by the whole process because the service factories take no arguments and so have no
// fixture to report to. SetUp empties it before each test.
std::vector<std::string> gServiceCalls;

class NamedService : public qv::IQuorvService {
 public:
  explicit NamedService(std::string name) : name_(std::move(name)) {}
  void Initialize() override { gServiceCalls.push_back("init " + name_); }
  void Disable() override { gServiceCalls.push_back("disable " + name_); }
  std::string Name() const override { return name_; }

 private:
  std::string name_;
};

// Behaves like its base but is a separate type, so a lookup with the right name and the wrong type
// can be told from a match.
class OtherService : public NamedService {
 public:
  using NamedService::NamedService;
};

class CoreAssetTest : public coretest::CoreSceneTest {
 protected:
  // The base runs first since it creates the folder and the default asset. The two type names must
  // be registered before a test loads the core, which looks up the asset's entries by them.
  void SetUp() override {
    CoreSceneTest::SetUp();
    gServiceCalls.clear();
    qv::ServiceTypes::Add("TestOffer", [] { return std::make_unique<NamedService>("Offer"); });
    qv::ServiceTypes::Add("TestReward",
                          [] { return std::make_unique<OtherService>("RewardManager"); });
  }
  void TearDown() override {
    qv::ServiceTypes::Remove("TestOffer");
    qv::ServiceTypes::Remove("TestReward");
    CoreSceneTest::TearDown();
  }
};

TEST_F(CoreAssetTest, TheFirstReadLoadsAndInitialisesOnce) {
  // Indices 1 and 2 give no service, yet they keep their place in the numbering of the log
  // messages and do not stop index 3 from loading.
  WriteCoreAsset(R"({"serviceObjects": ["TestReward", "", "NotAService", "TestOffer"]})");
  // Loaded only looks: it must not trigger the load that Instance performs on the next line.
  EXPECT_EQ(Core::Loaded(), nullptr);
  Core& core = Core::Instance();
  EXPECT_EQ(core.initializationState, InitializationState::Initialized);
  EXPECT_EQ(&Core::Instance(), &core);
  EXPECT_EQ(gServiceCalls, (std::vector<std::string>{"init RewardManager", "init Offer"}));
  EXPECT_TRUE(log_.Contains("Service object 1 is null"));
  EXPECT_TRUE(log_.Contains(
      "Service object (index: 2, name: NotAService) does not implement IQuorvService"));
  // Contains cannot tell one match from two, so the matching lines are counted; a second load
  // would give 2.
  int initialising = 0;
  for (const auto& line : log_.lines())
    initialising += line.text.find("[Core] Initializing Core instance") != std::string::npos;
  EXPECT_EQ(initialising, 1);

  // The lookup goes by what Name() returns, "Offer", and not by the registered type name
  // "TestOffer".
  EXPECT_EQ(core.GetService<NamedService>("Offer").Name(), "Offer");
  EXPECT_EQ(core.GetService<OtherService>("RewardManager").Name(), "RewardManager");
  EXPECT_THROW(core.GetService<OtherService>("Offer"), std::logic_error)
      << "the type must match as well";
  EXPECT_THROW(core.GetService<NamedService>("Missing"), std::logic_error);
}

TEST_F(CoreAssetTest, AMissingAssetIsAnError) {
  std::filesystem::remove(folder_ / "Game.json");
  try {
    Core::Instance();
    FAIL() << "expected an error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Core instance expected but is null.");
  }
}

TEST_F(CoreAssetTest, AutosaveRunsOnTheScaledClockOnly) {
  LoadCore();
  constexpr int kSecond = 60;  // frames
  // The half second keeps the checks off the exact 20 s mark. Scaled time is 0.5 s here, 19.5 s at
  // the second check, 20.5 s at the first save, then 39.5 s and 40.5 s. The 40 s at scale 0 add
  // nothing.
  Step(kSecond / 2);
  platform::Time::SetTimeScale(0);
  Step(40 * kSecond);
  EXPECT_EQ(jsonSaves_, 0) << "no autosave while the time scale is 0";
  platform::Time::SetTimeScale(1);
  Step(19 * kSecond);
  EXPECT_EQ(jsonSaves_, 0);
  Step(kSecond);
  EXPECT_EQ(jsonSaves_, 1);
  Step(19 * kSecond);
  EXPECT_EQ(jsonSaves_, 1);
  Step(kSecond);
  EXPECT_EQ(jsonSaves_, 2);
}

TEST_F(CoreAssetTest, AnAutosavePeriodBelowOneSecondIsRaisedToOne) {
  // Replaces the asset from SetUp, so it has to come before LoadCore.
  WriteCoreAsset(R"({"autoSaveInterval": 0.01})");
  LoadCore();
  EXPECT_EQ(Core::Instance().autoSaveInterval, 1.0f);
  EXPECT_TRUE(log_.Contains("autoSaveInterval 0.01 is below 1 s; 1 s is used"));
  // 50 frames are about 0.83 s and 70 frames about 1.17 s, one on each side of the raised period.
  // With 0.01 s kept, a save would already have come within these 50 frames.
  Step(50);
  EXPECT_EQ(jsonSaves_, 0) << "no save before a second has passed";
  Step(20);
  EXPECT_EQ(jsonSaves_, 1);
}

TEST_F(CoreAssetTest, PauseSavesOnceAndEndsTheClockSession) {
  Core& core = LoadCore();
  Step();
  ASSERT_TRUE(core.unbiasedTime().SessionOpen());
  engine().SendApplicationPause(true);
  EXPECT_EQ(jsonSaves_, 1);
  EXPECT_FALSE(core.unbiasedTime().SessionOpen());
  EXPECT_TRUE(log_.Contains("[Core] OnApplicationPause (True)"));
  // Resuming opens a new clock session but writes nothing, so the count stays at the one save made
  // by the pause.
  engine().SendApplicationPause(false);
  EXPECT_EQ(jsonSaves_, 1);
  EXPECT_TRUE(core.unbiasedTime().SessionOpen());
}

TEST_F(CoreAssetTest, QuitSavesDisablesTheServicesInOrderAndRemovesTheProxy) {
  WriteCoreAsset(R"({"serviceObjects": ["TestOffer", "TestReward"]})");
  Core& core = LoadCore();
  Step();
  ASSERT_NE(core.proxy(), nullptr);
  EXPECT_EQ(core.proxy()->gameObject()->scene(), &engine().persistentScene())
      << "the proxy survives scene loads";
  // Drops the two init entries, so the comparison after the quit sees the disable calls alone.
  gServiceCalls.clear();
  engine().SendApplicationQuit();
  Step();
  EXPECT_EQ(jsonSaves_, 1);
  EXPECT_EQ(gServiceCalls, (std::vector<std::string>{"disable Offer", "disable RewardManager"}));
  EXPECT_EQ(core.proxy(), nullptr);
  EXPECT_TRUE(engine().persistentScene().FindObjectsOfType<qv::CoreEventsProxy>(true).empty());
  EXPECT_EQ(core.initializationState, InitializationState::ShutDown);
}

TEST_F(CoreAssetTest, BlockingSavesWorksWithAndWithoutAStore) {
  Core::CheckInstance();
  Core& core = Core::Instance();
  core.SetEnableSaveGame(false);
  EXPECT_FALSE(core.EnableSaveGame());
  core.SetSaveStore(std::make_unique<coretest::CountingJsonStore>(&jsonSaves_));
  // The store just handed over starts enabled, so the block is set again before the pause that
  // must not count a save.
  core.SetEnableSaveGame(false);
  engine().SendApplicationPause(true);
  EXPECT_EQ(jsonSaves_, 0);
  core.SetEnableSaveGame(true);
  EXPECT_TRUE(core.save()->EnableSaveGame());
}

// Gives each path its own value: 100 for a new game, the parsed number for stored data and -1 for
// a load without data. The final cash therefore tells which path ran.
class CashHandler : public qv::ISaveGameHandlers {
 public:
  int cash = 0;
  int SaveVersion() const override { return 1; }
  void OnNewGameData() override { cash = 100; }
  std::optional<std::string> GetSaveGameData() override { return std::to_string(cash); }
  void LoadGameData(int, const std::optional<std::string>& data) override {
    cash = data ? std::stoi(*data) : -1;
  }
};

TEST_F(CoreAssetTest, TheDefaultJsonStoreKeepsTheServicesDataAcrossLaunches) {
  // Registered by address, so it is declared outside the block to outlive the quit that asks it
  // for its data.
  CashHandler first;
  {
    Core& core = Core::Instance();
    ASSERT_NE(core.SaveManager(), nullptr);
    core.SaveManager()->RegisterSaveGameHandlers("Offer", &first);
    core.SaveManager()->CreateOrLoadSaveData();
    EXPECT_EQ(first.cash, 100);
    // 42 differs from both 100 and -1, so finding it in the second launch proves that the quit
    // stored it and that it was read back.
    first.cash = 42;
    Step();
    engine().SendApplicationQuit();
  }
  platform::Resources::Clear();  // the next launch reads the asset and the store again
  platform::Preferences::ResetDevice();
  CashHandler second;
  Core& core = Core::Instance();
  // Registering is enough to receive the stored data here; this launch makes no
  // CreateOrLoadSaveData call of its own.
  core.SaveManager()->RegisterSaveGameHandlers("Offer", &second);
  EXPECT_EQ(second.cash, 42);
}

TEST(TrustedClock, ChangesOfTheWallClockDoNotMoveARunningSession) {
  using namespace std::chrono;
  system_clock::time_point wall = system_clock::time_point{} + hours(24 * 365 * 50);
  steady_clock::time_point steady{};
  // Both sources are captured by reference, so later changes to wall and steady reach the clock
  // without building it again.
  platform::TrustedClock clock([&] { return wall; }, [&] { return steady; });
  clock.StartSession();
  const platform::DateTime start = clock.Now();
  EXPECT_EQ(start.Kind(), platform::DateTimeKind::Utc);
  EXPECT_EQ(start.ToString("yyyy-MM-dd"), "2019-12-20");  // 50 * 365 days after 1970
  wall -= hours(48);  // the user winds the device clock back
  steady += seconds(90);
  // The time is the wall clock at the session's start plus the steady time since. The wall clock
  // fell by 48 h and the steady one rose by 90 s, and only the 90 s show.
  EXPECT_EQ(clock.Now() - start, seconds(90));
  clock.EndSession();
  clock.StartSession();  // a new session reads the wall clock again
  // The steady clock still stands at 90 s but counts from the new session's start, so nothing is
  // added to the wall time.
  EXPECT_EQ(clock.Now(), platform::DateTime::FromSystemClock(wall));
}

// A headless session's clock: the date, a trusted clock's session and its
// steady time all follow the injected source, and the machine's come back.
TEST(TrustedClock, AnInjectedClockMovesTheDateAndTheSessionWithTheFrames) {
  using namespace std::chrono;
  const platform::DateTime start = *platform::DateTime::TryParseRoundTrip("2026-03-02T09:00:00.0000000Z");
  double elapsed = 0;
  platform::clock::Inject(start.ToSystemClock(), [&] { return elapsed; });
  platform::TrustedClock clock;
  EXPECT_EQ(platform::DateTime::UtcNow(), start);
  clock.StartSession();
  // One hour and half a second. The injected source holds elapsed by reference, so this assignment
  // alone moves both the date and the session.
  elapsed = 3600.5;
  EXPECT_EQ(clock.Now().ToString("O"), "2026-03-02T10:00:00.5000000Z");
  EXPECT_EQ(platform::DateTime::UtcNow(), clock.Now());
  EXPECT_TRUE(platform::clock::Injected());
  // The injection holds for the whole process and would carry over into later tests if it were
  // left in place.
  platform::clock::Reset();
  EXPECT_FALSE(platform::clock::Injected());
  // The machine's clock is nowhere near the injected moment.
  EXPECT_GT(platform::DateTime::UtcNow() - start, hours(24));
}

}  // namespace
