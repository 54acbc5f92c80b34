// The ad controller over the local ad network: pacing, the rewarded video
// from show to callback (the grace period included), WatchRV with its
// waiting overlay, consent, the kinds initialised, the main-thread queue,
// and the energy popup's video.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/time/Time.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "progression/ProgressionFixtures.h"
#include "services/ads/FreeEnergyVideo.h"
#include "services/ads/IronSourceController.h"
#include "services/ads/WaitForAd.h"
#include "services/consent/CheckForGDPR.h"
#include "services/remote/RVSettingsRemoteConfig.h"

namespace {

using qv::AdPlacement;
using qv::AdType;
using qv::EventState;
using qv::IronSourceController;
using qv::LocalAdNetwork;

// The network and the callback queue are static and outlive a test, so they are cleared on both
// sides of it. Frames are counted at 60 a second throughout: Step(60) is one second.
class Ads : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    // Network and queue are emptied before the hub is built, so that no callback left over from an
    // earlier test runs against the new scene.
    LocalAdNetwork::ResetForTesting();
    IronSourceController::runOnMainThread.Clear();
    HubTest::SetUp();
    // Half a second is 30 frames, and three seconds of video are 180; the frame limits in the
    // loops below are chosen to leave room above these.
    network().settings.loadDelay = 0.5f;
    network().settings.videoLength = 3;
    overlay_ = Add<qv::WaitForAd>("WaitForAd");
    overlay_->lengthWait = 5;
    overlay_->lengthShowFailed = 2;
    // The overlay starts inactive, as it is after it has hidden and faded out.
    overlay_->gameObject()->SetActive(false);
    events_ = {};
  }
  void TearDown() override {
    // The time scale is global. It is put back here so that a test that stops early cannot leave
    // the next one with frozen time.
    platform::Time::SetTimeScale(1);
    IronSourceController::runOnMainThread.Clear();
    LocalAdNetwork::ResetForTesting();
    HubTest::TearDown();
  }
  LocalAdNetwork& network() { return LocalAdNetwork::Agent(); }

  // The listeners are added before Initialize. Each call adds another controller and moves ads_ to
  // it, so a test that calls this in a loop destroys the old one at the end of each pass.
  IronSourceController* MakeAds() {
    ads_ = Add<IronSourceController>("Ads");
    ads_->waitForAd.Reset(overlay_);
    ads_->onRewardedViewed.AddListener([this] { events_.push_back("viewed"); });
    ads_->onRewardedCancel.AddListener([this] { events_.push_back("cancel"); });
    ads_->Initialize(hub_);
    return ads_;
  }
  // Frames until the network has a video and the adapter has heard of it.
  void UntilAvailable() {
    // Waits up to two seconds, well above the load delay of half a second. The hub must not be
    // paused, since no video counts as available then.
    for (int i = 0; i < 120 && !ads_->IsIncentivizedAvailable(); ++i) Step();
    // A fatal assertion in a helper leaves the helper, not the test that called it, so the test
    // body goes on after a failure here.
    ASSERT_TRUE(ads_->IsIncentivizedAvailable());
  }

  qv::WaitForAd* overlay_ = nullptr;
  IronSourceController* ads_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(Ads, PacingStartsAt1200AndEachRewardedVideoAddsFiveMinutesUpToTheCap) {
  MakeAds();
  EXPECT_EQ(ads_->SmartInterstitialTimer(), 1200.0f);
  // The argument is the game's clock, not a step: the timer drops by how far the clock has moved,
  // here from 1200 to 600.
  hub_->onGameTime.Invoke(600);
  EXPECT_EQ(ads_->SmartInterstitialTimer(), 600.0f);
  ads_->CurrentAd = AdPlacement::FreeEnergy;
  ads_->OnAdReturn(AdType::Incentivized, true);
  EXPECT_EQ(ads_->SmartInterstitialTimer(), 900.0f);
  // After the reward the timer would run out at clock 600 + 900 = 1500. Setting the clock to 1500
  // - 1150 = 350 turns it back by 250 and leaves 1150, close enough to the cap for the next reward
  // to pass it.
  hub_->onGameTime.Invoke(600 + 900 - 1150);  // 1150 left
  EXPECT_EQ(ads_->SmartInterstitialTimer(), 1150.0f);
  ads_->OnAdReturn(AdType::Incentivized, true);
  // 1150 + 300 would be 1450, so the cap cuts it to 1200. The view is still counted in full.
  EXPECT_EQ(ads_->SmartInterstitialTimer(), 1200.0f) << "capped";
  EXPECT_EQ(ads_->GetCount(AdType::Incentivized, EventState::Completed), 2u);
}

TEST_F(Ads, ThePacingTimerStandsStillWhilePausedInATutorialOrBeforeTheStart) {
  MakeAds();
  Step(30);
  const float running = ads_->SmartInterstitialTimer();
  EXPECT_LT(running, 1200.0f);
  // Each case is a pair of plain function pointers, one that enters a state in which the timer
  // must stand still and one that leaves it, so that the next case starts from a running game.
  struct Case {
    const char* name;
    void (*enter)(qv::GameController&);
    void (*leave)(qv::GameController&);
  };
  const Case cases[] = {
      {"paused", [](qv::GameController& h) { h.PauseGame(); }, [](qv::GameController& h) { h.UnpauseGame(); }},
      {"tutorial", [](qv::GameController& h) { h.StartTutorial(); }, [](qv::GameController& h) { h.EndTutorial(); }},
      {"not started", [](qv::GameController& h) { h.gameState->isStarted = false; },
       [](qv::GameController& h) { h.gameState->isStarted = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float before = ads_->SmartInterstitialTimer();
    c.enter(*hub_);
    Step(60);
    EXPECT_EQ(ads_->SmartInterstitialTimer(), before);
    c.leave(*hub_);
  }
  Step(60);
  // The three cases ran 180 frames in which nothing may be taken off. Just the 60 frames above
  // count, hence one second less than the value noted at the start; the tolerance covers about
  // three frames.
  EXPECT_NEAR(ads_->SmartInterstitialTimer(), running - 1.0f, 0.05f);
}

TEST_F(Ads, CountsAndInterstitialsAreRefusedWhereTheRulesSay) {
  MakeAds();
  qv::AdState record;
  // Lost and Won are not counted for a rewarded video: the call answers 0 and does not even create
  // a counter, while Offered returns the new total each time.
  EXPECT_EQ(record.AddOneCount(AdType::Incentivized, EventState::Lost), 0u);
  EXPECT_EQ(record.AddOneCount(AdType::Incentivized, EventState::Won), 0u);
  EXPECT_EQ(record.adCounters.size(), 0u);
  EXPECT_EQ(record.AddOneCount(AdType::Incentivized, EventState::Offered), 1u);
  EXPECT_EQ(record.AddOneCount(AdType::Incentivized, EventState::Offered), 2u);

  // Far beyond the 1200 the timer starts with, so from here on the block flag alone decides the
  // answer.
  hub_->onGameTime.Invoke(5000);  // the timer has run out
  EXPECT_TRUE(hub_->BlockInterstitials()) << "blocked from the start";
  EXPECT_FALSE(ads_->ShouldInterstitial());
  hub_->SetBlockInterstitials(false);
  EXPECT_TRUE(ads_->ShouldInterstitial());
  hub_->SetBlockInterstitials(true);
  // The refusal comes before anything is counted, so the number of started interstitials stays 0.
  EXPECT_FALSE(ads_->ShowInterstitial(AdPlacement::Debug));
  EXPECT_EQ(ads_->GetCount(AdType::Interstitial, EventState::Started), 0u);
}

TEST_F(Ads, ARewardedVideoPausesTheGameAndPaysAfterItCloses) {
  MakeAds();
  UntilAvailable();
  std::vector<bool> answers;
  platform::AudioSystem& audio = *engine().GetSystem<platform::AudioSystem>();
  // A volume other than 0 or 1, so that restoring the old value can be told from setting full
  // volume after the video.
  audio.SetVolume(0.7f);
  // Both callbacks write to the same list; the single entry expected below shows that just one of
  // them is called, and once.
  ASSERT_TRUE(ads_->ShowIncentivized(AdPlacement::RevivePlayer, [&](bool r) { answers.push_back(r); },
                                     [&](bool r) { answers.push_back(r); }));
  EXPECT_TRUE(hub_->IsPaused());
  EXPECT_FALSE(ads_->IsIncentivizedAvailable()) << "never while the game is paused";
  EXPECT_EQ(network().shownPlacements(), (std::vector<std::string>{"RevivePlayer"}));
  Step(2);
  EXPECT_EQ(audio.volume(), 0.0f);
  EXPECT_TRUE(audio.allPaused());
  // Four seconds at most for a video of three, which leaves time for the close and the reward to
  // be handled.
  for (int i = 0; i < 4 * 60 && answers.empty(); ++i) Step();
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_EQ(events_, (std::vector<std::string>{"viewed"}));
  EXPECT_FALSE(hub_->IsPaused());
  EXPECT_EQ(ads_->CurrentAd, AdPlacement::INVALID);
  EXPECT_EQ(ads_->GetCount(AdType::Incentivized, EventState::Started), 1u);
  EXPECT_EQ(ads_->GetCount(AdType::Incentivized, EventState::Completed), 1u);
  EXPECT_FLOAT_EQ(audio.volume(), 0.7f);
  EXPECT_FALSE(audio.allPaused());
  EXPECT_TRUE(log_.Contains("[RewardedVideo] incentivizedCallback is given: yes"));
  // Without a valid placement the name falls back to a default that depends on the kind of ad.
  EXPECT_EQ(IronSourceController::PlacementName(AdPlacement::INVALID, AdType::Incentivized),
            "DefaultRewardedVideo");
  EXPECT_EQ(IronSourceController::PlacementName(AdPlacement::INVALID, AdType::Interstitial),
            "DefaultInterstitial");
}

// The network reports the close first; the reward may follow within the grace period.
TEST_F(Ads, ARewardReportedAfterTheCloseCountsOnlyWithinTheGracePeriod) {
  // The rewarded case sends the reward 30 frames after the close, inside the period of about 60.
  // The other never sends it and also sets the time scale to 0, so a period measured in scaled
  // time would never end.
  struct Case {
    const char* name;
    int rewardAfterFrames;  // -1: never
    float timeScale;
    bool rewarded;
  };
  for (const Case& c : {Case{"half a second later", 30, 1, true}, Case{"never", -1, 0, false}}) {
    SCOPED_TRACE(c.name);
    LocalAdNetwork::ResetForTesting();
    network().settings.loadDelay = 0.5f;
    // Long enough that the video cannot finish by itself during the test; the close and the reward
    // are both sent by hand.
    network().settings.videoLength = 1000;
    events_.clear();
    MakeAds();
    UntilAvailable();
    const float timer = ads_->SmartInterstitialTimer();
    std::vector<bool> answers;
    ASSERT_TRUE(ads_->ShowIncentivized(AdPlacement::FreeEnergy, [&](bool r) { answers.push_back(r); }, {}));
    Step(3);
    platform::Time::SetTimeScale(c.timeScale);
    network().CloseVideo();
    int frames = 0;
    for (; frames < 180 && answers.empty(); ++frames) {
      // Raised before the frame is stepped, because the callback is queued and runs during a
      // frame.
      if (frames == c.rewardAfterFrames) network().events.onRewardedVideoAdRewardedEvent("FreeEnergy");
      Step();
    }
    platform::Time::SetTimeScale(1);
    ASSERT_EQ(answers, (std::vector<bool>{c.rewarded}));
    if (!c.rewarded) {
      // One second is 60 frames; the bounds leave a few frames either way for queueing the close
      // and for rounding.
      EXPECT_GE(frames, 58) << "the grace period is about one second of real time";
      EXPECT_LE(frames, 64);
      // A video closed without its reward is no completed view and adds no delay.
      EXPECT_EQ(ads_->GetCount(AdType::Incentivized, EventState::Completed), 0u);
      // Not a comparison for equality, as the timer may have gone down a little in the frames
      // since it was noted.
      EXPECT_LE(ads_->SmartInterstitialTimer(), timer);
    } else {
      EXPECT_EQ(ads_->GetCount(AdType::Incentivized, EventState::Completed), 1u);
      EXPECT_GT(ads_->SmartInterstitialTimer(), timer);
    }
    EXPECT_EQ(events_, (std::vector<std::string>{c.rewarded ? "viewed" : "cancel"}));
    EXPECT_FALSE(hub_->IsPaused());
    // Removes this case's controller, so that it does not react to the network alongside the one
    // the next case creates.
    scene().Destroy(ads_->gameObject(), true);
  }
}

TEST_F(Ads, InterstitialsPreloadOnTheirScheduleAndReloadAfterAFailedLoad) {
  network().settings.fillRate = 0;  // the first load comes back empty
  MakeAds();
  int failures = 0, ready = 0;
  ads_->onPreloadFail.AddListener([&] { ++failures; });
  ads_->onAvailable.AddListener([&] { ++ready; });
  // 50 frames are about 0.83 s, just short of the first scheduled load; the next 15 bring the
  // total to 65 and past it.
  Step(50);
  EXPECT_FALSE(ads_->loadingInterstitial) << "the schedule's first load starts after 1 s";
  Step(15);
  EXPECT_TRUE(ads_->loadingInterstitial);
  // Now at frame 105. The load that began near frame 60 failed near 90, and the one that followed
  // would not answer before about 120, so exactly one failure is expected.
  Step(40);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(ads_->loadingInterstitial) << "a failed load asks again at once";
  network().settings.fillRate = 1;
  for (int i = 0; i < 60 && !ads_->IsInterstitialAvailable(); ++i) Step();
  ASSERT_TRUE(ads_->IsInterstitialAvailable());

  hub_->SetBlockInterstitials(false);
  // Later than the 1200 the timer starts with. An interstitial needs the timer run out, the block
  // lifted and an ad loaded, and all three hold now.
  hub_->onGameTime.Invoke(1300);  // the pacing timer has run out
  ASSERT_TRUE(ads_->ShowInterstitial(AdPlacement::Debug));
  EXPECT_TRUE(hub_->IsPaused());
  EXPECT_FALSE(ads_->IsInterstitialAvailable()) << "a shown interstitial is used up";
  EXPECT_EQ(network().shownPlacements().back(), "Debug");
  for (int i = 0; i < 5 * 60 && hub_->IsPaused(); ++i) Step();
  EXPECT_FALSE(hub_->IsPaused());
  EXPECT_EQ(ads_->GetCount(AdType::Interstitial, EventState::Completed), 1u);
  EXPECT_TRUE(ads_->loadingInterstitial) << "the next one loads after the close";
}

TEST_F(Ads, ACloseWithNoCurrentAdIsLoggedAndReleasesThePause) {
  MakeAds();
  // Paused by hand, as if a video were showing, so that the release after the close can be seen.
  hub_->PauseGame();
  ads_->CurrentAd = AdPlacement::INVALID;
  network().events.onRewardedVideoAdClosedEvent();
  // Network events are queued for the main thread, so their effects show after a frame and not
  // right after the call.
  Step();
  EXPECT_TRUE(log_.Contains("Trying to return an invalid ad"));
  EXPECT_FALSE(hub_->IsPaused());
}

TEST_F(Ads, AShowFailureCallsTheFailbackAndForcesTheOverlaysFailure) {
  MakeAds();
  UntilAvailable();
  std::vector<std::string> calls;
  ASSERT_TRUE(ads_->WatchRV(AdPlacement::ReRollUpgrades, [&] { calls.push_back("reward"); },
                            [&] { calls.push_back("failed"); }));
  network().events.onRewardedVideoAdShowFailedEvent("network down");
  Step();
  EXPECT_FALSE(hub_->IsPaused());
  EXPECT_TRUE(overlay_->Failed());
  EXPECT_EQ(events_, (std::vector<std::string>{"cancel"}));
  EXPECT_EQ(ads_->CurrentAd, AdPlacement::ReRollUpgrades) << "kept until the overlay hides";
  // The failure screen stays for two seconds, 120 frames; five more make sure that it is over.
  // CurrentAd is cleared by the overlay's hide and not by the failure itself.
  Step(2 * 60 + 5);
  EXPECT_FALSE(overlay_->IsVisible());
  EXPECT_EQ(ads_->CurrentAd, AdPlacement::INVALID) << "the overlay's fail-back cleared it";
}

TEST_F(Ads, WatchRVRefusesASecondRequestWithinASecondOrWhileAnAdIsCurrent) {
  MakeAds();
  // No video yet: refused, the placement stays until the overlay times out.
  EXPECT_FALSE(ads_->WatchRV(AdPlacement::RevivePlayer, [] {}));
  EXPECT_EQ(ads_->CurrentAd, AdPlacement::RevivePlayer);
  EXPECT_FALSE(hub_->IsPaused());
  EXPECT_TRUE(overlay_->IsVisible());
  // Half a second after the first request, so the second falls within the one-second limit.
  Step(30);
  EXPECT_FALSE(ads_->WatchRV(AdPlacement::RevivePlayer, [] {})) << "within 1 s";
  // Five seconds of waiting, two of the failure screen and a few spare frames: 425 in total, after
  // which the overlay has hidden and freed the placement for the next request.
  Step(5 * 60 + 2 * 60 + 5);
  EXPECT_FALSE(overlay_->IsVisible());
  EXPECT_EQ(ads_->CurrentAd, AdPlacement::INVALID);

  UntilAvailable();
  int rewards = 0;
  ASSERT_TRUE(ads_->WatchRV(AdPlacement::RevivePlayer, [&] { ++rewards; }));
  // This request would add to the same counter, so the single reward below also shows that the
  // refused callback was dropped.
  EXPECT_FALSE(ads_->WatchRV(AdPlacement::FreeEnergy, [&] { ++rewards; })) << "an ad is current";
  for (int i = 0; i < 5 * 60 && rewards == 0; ++i) Step();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(ads_->CurrentAd, AdPlacement::INVALID);
  // A little over a second, for the overlay to fade out after its success and switch its object
  // off.
  Step(65);
  EXPECT_FALSE(overlay_->IsVisible());
  EXPECT_FALSE(overlay_->Failed());
  EXPECT_FALSE(overlay_->gameObject()->activeSelf()) << "hidden and faded out";
}

TEST_F(Ads, TheNetworkGetsTheRecordedConsentAndTheSupportedKindsOnce) {
  struct Case {
    bool consent;
    AdType uses;
    bool error;
  };
  // The first case has no consent on record and asks for the supported kinds. The second has
  // consent and asks for every kind, which logs one error but still initialises the two supported
  // ones.
  for (const Case& c : {Case{false, qv::AdType::Incentivized | AdType::Interstitial, false},
                        Case{true, qv::kAllAdTypes, true}}) {
    SCOPED_TRACE(c.consent);
    LocalAdNetwork::ResetForTesting();
    // Consent is kept in the device preferences, which outlast a pass of this loop, so the key is
    // removed before each case.
    platform::Preferences::Device().DeleteKey(qv::CheckForGDPR::SAVE_Gdpr);
    if (c.consent) qv::CheckForGDPR::SetConsent(true);
    // Emptied so that the error count below covers this case alone.
    log_.Clear();
    auto* ads = Add<IronSourceController>("Ads");
    EXPECT_EQ(ads->uses, AdType::Incentivized | AdType::Interstitial) << "the default needs no mending";
    ads->uses = c.uses;
    ads->Initialize(hub_);
    EXPECT_EQ(network().consentsSent(), (std::vector<bool>{c.consent}));
    EXPECT_TRUE(network().initializedRewarded());
    EXPECT_TRUE(network().initializedInterstitial());
    EXPECT_EQ(log_.Count(platform::LogLevel::Error), c.error ? 1 : 0);
    // The version is sent to the network's segment without its dots.
    EXPECT_EQ(network().segment().at("FirstTimeAppVersion").find('.'), std::string::npos);
    // A second initialisation leaves the agent as it is.
    ads->Initialize(hub_);
    EXPECT_EQ(network().consentsSent().size(), 1u);
    // A later change of consent goes to the network at once, though a second Initialize sends
    // nothing.
    ads->SetGDPRStatus(!c.consent);
    EXPECT_EQ(network().consentsSent().back(), !c.consent);
    scene().Destroy(ads->gameObject(), true);
  }
}

TEST_F(Ads, CallbacksRunOnTheMainThreadNextFrameInArrivalOrder) {
  MakeAds();
  std::vector<int> order;
  // The first callback queues another while the queue is being drained. That one goes to the end,
  // behind the second callback, and still runs in the same frame: 1, 2, 3.
  IronSourceController::runOnMainThread.Enqueue([&] {
    order.push_back(1);
    IronSourceController::runOnMainThread.Enqueue([&] { order.push_back(3); });
  });
  IronSourceController::runOnMainThread.Enqueue([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << "added while draining still runs";

  // Other threads add while nothing is lost.
  std::atomic<int> ran{0};
  std::vector<std::thread> threads;
  // Four threads with 500 callbacks each give the 2000 expected at the end.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) IronSourceController::runOnMainThread.Enqueue([&] { ++ran; });
    });
  // Drains while the threads may still be adding, so that both sides use the queue at the same
  // time.
  for (int i = 0; i < 20; ++i) IronSourceController::runOnMainThread.Drain();
  // The join has to come before the last Drain: after it nothing more can arrive, so that pass
  // picks up whatever the earlier ones missed.
  for (auto& t : threads) t.join();
  IronSourceController::runOnMainThread.Drain();
  EXPECT_EQ(ran.load(), 2000);
}

TEST_F(Ads, TheCountersAndTimerComeBackFromTheStore) {
  MakeAds();
  ads_->TrackAdOffered(AdType::Incentivized, AdPlacement::FreeEnergy);
  hub_->onGameTime.Invoke(100);
  // Saved directly on the controller, as this test does not go through the hub's list of savers.
  ads_->SaveData();
  ASSERT_TRUE(store_->HasKey("AD_Controller"));
  scene().Destroy(ads_->gameObject(), true);
  Step();
  auto* again = Add<IronSourceController>("Again");
  again->Initialize(hub_);
  EXPECT_EQ(again->GetCount(AdType::Incentivized, EventState::Offered), 1u);
  // 1200 less the 100 the clock had moved before the save. The new controller takes this from the
  // store instead of starting at 1200.
  EXPECT_EQ(again->SmartInterstitialTimer(), 1100.0f);
}

TEST_F(Ads, TheFreeEnergyVideoAddsTheRunCostAfterItsDelay) {
  MakeAds();
  qv::EnergyController* energy = Add<qv::EnergyController>("Energy");
  hub_->energyController.Set(energy);
  energy->Initialize(hub_);
  // The controller must outlive this callable, which is built on its pointer and used by the
  // energy controller each time a video is asked for.
  energy->showEnergyAd = qv::FreeEnergyVideo(ads_);
  const int before = energy->CurrentEnergy();
  std::vector<int> granted;
  // With no video loaded the callback is not called at all, unlike a video that fails to show,
  // which answers 0.
  energy->TryShowEnergyAd([&](int amount) { granted.push_back(amount); });
  EXPECT_TRUE(granted.empty()) << "no video yet: nothing happens";
  UntilAvailable();
  energy->TryShowEnergyAd([&](int amount) { granted.push_back(amount); });
  for (int i = 0; i < 6 * 60 && granted.empty(); ++i) Step();
  EXPECT_EQ(granted, (std::vector<int>{energy->settings->costPerRun}));
  EXPECT_EQ(energy->CurrentEnergy(), before) << "the refill lands after its delay";
  // The delay is in seconds, so it is turned into frames; two more make up for the fraction lost
  // in the cast and for the frame in which the refill lands.
  Step(static_cast<int>(energy->settings->buyEnergyUIDelay * 60) + 2);
  EXPECT_EQ(energy->CurrentEnergy(), before + energy->settings->costPerRun);

  // A video that fails to show answers 0.
  UntilAvailable();
  energy->TryShowEnergyAd([&](int amount) { granted.push_back(amount); });
  network().events.onRewardedVideoAdShowFailedEvent("gone");
  Step();
  EXPECT_EQ(granted.back(), 0);
}

// Uses the same fixture under its own suite name. These tests drive the overlay directly, without
// an ad controller.
class Overlay : public Ads {};

TEST_F(Overlay, TimesOutAfterItsWaitAndHidesAfterTheFailureTime) {
  overlay_->Initialize(hub_);
  int failBacks = 0, shows = 0, fails = 0, hides = 0;
  overlay_->onShowWaitForAdScreen.AddListener([&] { ++shows; });
  overlay_->onShowAdFailedScreen.AddListener([&] { ++fails; });
  overlay_->onHideWaitForAdScreen.AddListener([&] { ++hides; });
  overlay_->Show([&] { ++failBacks; });
  Step(60);
  // The 100 would stand out in failBacks: the final count of 1 shows that this callback never
  // replaced the first.
  overlay_->Show([&] { failBacks += 100; });  // visible: nothing changes
  EXPECT_EQ(shows, 1);
  EXPECT_NEAR(overlay_->currentWait, 1.0f, 0.05f);
  hub_->PauseGame();
  Step(120);
  EXPECT_NEAR(overlay_->currentWait, 1.0f, 0.05f) << "no waiting while paused";
  hub_->UnpauseGame();
  // 60 + 238 = 298 unpaused frames, just short of the five seconds of waiting (300). The four
  // after that pass the limit, so the failure must fall between them.
  Step(4 * 60 - 2);
  EXPECT_EQ(fails, 0);
  Step(4);
  EXPECT_EQ(fails, 1);
  EXPECT_TRUE(overlay_->Failed());
  // 116 frames bring the count to 418, and the failure screen runs from about 300 to 420; six more
  // frames take it past its end.
  Step(2 * 60 - 4);
  EXPECT_TRUE(overlay_->IsVisible());
  Step(6);
  EXPECT_FALSE(overlay_->IsVisible());
  EXPECT_EQ(failBacks, 1);
  EXPECT_EQ(hides, 1);
  Step(70);
  EXPECT_FALSE(overlay_->gameObject()->activeSelf());

  // A success before the wait ends: no fail-back; a hide while inactive starts no fade.
  overlay_->Show([&] { ++failBacks; });
  Step(30);
  // Hidden half a second into a wait of five seconds, so the fail-back is not called and the count
  // stays at 1.
  overlay_->Hide();
  Step(70);
  EXPECT_EQ(failBacks, 1);
  EXPECT_FALSE(overlay_->gameObject()->activeSelf());
  overlay_->Hide();
  // The timeout, the success and the hide on the inactive overlay each raise the event, which
  // makes three; the last one raises it even though there is nothing left to fade.
  EXPECT_EQ(hides, 3);
}

}  // namespace

namespace {

TEST(AdRemoteSettings, ARevivePayloadBelowZeroIsNotApplied) {
  // One payload that must be taken over and one below zero that must be refused, each against
  // fresh settings.
  for (const char* text : {R"({"reviveAdTimer": 8})", R"({"reviveAdTimer": -1})"}) {
    SCOPED_TRACE(text);
    testsupport::LogCapture log;
    progressiontest::FakeRemote remote;
    remote.texts["rewarded_video_config"] = text;
    qv::AdSettings settings;
    qv::RvRemoteConfigSettings holder;
    holder.SetNewDataFlag(remote);
    settings.HandleAdRemoteSettings(&holder, remote.get());
    const bool rejected = std::string(text).find("-1") != std::string::npos;
    // A refused payload leaves the 5 that the settings start with; the accepted one replaces it
    // with 8. The log line about default settings is expected for the refusal alone.
    EXPECT_EQ(settings.reviveAdTimer, rejected ? 5 : 8);
    EXPECT_EQ(log.Contains("[Remote Config] Using default settings for rewarded_video_config."), rejected);
  }
}

}  // namespace
