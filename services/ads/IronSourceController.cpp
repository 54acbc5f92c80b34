/*
 * Connects the game's ad calls to the ad network's agent and turns the network's callbacks into
 * controller state and events. Callbacks put their work on one shared static queue; Update drains
 * it before advancing the network, so an outcome raised by that clock is handled a frame later.
 * For a rewarded video, the opened action resets the reward, the rewarded action marks it, and the
 * closed action starts a grace wait that ends in HandleReward. Interstitials are requested by a
 * repeating routine, and again after one closes or fails to load.
 */
#include "services/ads/IronSourceController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/GameController.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "services/ads/WaitForAd.h"
#include "services/consent/CheckForGDPR.h"
#include "toolkit/DevLog.h"

namespace qv {

void MainThreadActions::Enqueue(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(mutex_);
  actions_.push_back(std::move(action));
}

void MainThreadActions::Drain() {
  while (true) {
    std::function<void()> action;
    {
      // The lock covers only the pop and is released before the action runs. An action may
      // therefore call Enqueue; holding this non-recursive mutex across the call would deadlock.
      std::lock_guard<std::mutex> lock(mutex_);
      if (actions_.empty()) return;
      action = std::move(actions_.front());
      actions_.pop_front();
    }
    if (action) action();
  }
}

// The count is a snapshot: another thread may queue more as soon as the lock is released.
std::size_t MainThreadActions::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return actions_.size();
}

void MainThreadActions::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  actions_.clear();
}

std::string IronSourceController::PlacementName(AdPlacement placement, AdType type) {
  // INVALID has no placement name of its own, so the ad type picks a default. Every type except
  // Interstitial gets the rewarded one.
  if (placement == AdPlacement::INVALID)
    return type == AdType::Interstitial ? "DefaultInterstitial" : "DefaultRewardedVideo";
  return std::string(platform::serial::EnumToName(placement));
}

void IronSourceController::TestSaveLoad() {
  throw std::logic_error("TestSaveLoad is not implemented");
}

void IronSourceController::OnInitialize() {
  IAdController::OnInitialize();
  // The callbacks are hooked before init and any load request, so the first answers already have a
  // receiver.
  HookIronSourceEventsToQVEvents();
  hasInterstitialAvailable = false;
  hasRewardedVideoAvailable = false;
  // On a repeated initialization the network is already set up: consent, segment and init are not
  // sent again, and only the interstitial schedule restarts.
  if (ironSource) {
    if (Uses(uses, AdType::Interstitial)) StartLoadingInterStitials();
    return;
  }
  ironSource = &LocalAdNetwork::Agent();
  ironSource->shouldTrackNetworkState(true);
  // The consent the player gave, not a blanket yes.
  ironSource->setConsent(CheckForGDPR::Consent());
  std::string version = gameController ? gameController->FirstVersion() : BaseGameController::CurrentVersion();
  // The segment carries the version without dots, so "1.4.2" is sent as "142".
  std::erase(version, '.');
  ironSource->setSegment({{"FirstTimeAppVersion", version}});
  if (Uses(uses, AdType::Incentivized)) ironSource->init(IRON_SOURCE_API_KEY(), {"rewardedvideo"});
  if (Uses(uses, AdType::Interstitial)) {
    // The local network adds up the units of separate init calls, so this one keeps the rewarded
    // unit. Init starts the rewarded load itself, while interstitials need explicit requests.
    ironSource->init(IRON_SOURCE_API_KEY(), {"interstitial"});
    StartLoadingInterStitials();
  }
  if (Uses(uses, AdType::OfferWall) || Uses(uses, AdType::Banners) || Uses(uses, AdType::Video))
    DevLog::LogError(this, "[RewardedVideo] Only rewarded videos and interstitials are supported; "
                           "the other ad kinds in \"uses\" are left out");
}

// Each callback slot holds one function, so hooking again replaces the earlier handler instead of
// handling every outcome twice.
void IronSourceController::HookIronSourceEventsToQVEvents() {
  LocalAdNetwork::Callbacks& events = LocalAdNetwork::Agent().events;
  const platform::Ref<IronSourceController> self(this);
  // Each callback only queues; the queued action checks the controller still exists.
  auto queue = [self](std::function<void(IronSourceController&)> action) {
    runOnMainThread.Enqueue([self, action] {
      if (self) action(*self);
    });
  };
  events.onRewardedVideoAvailabilityChangedEvent = [queue](bool available) {
    queue([available](IronSourceController& c) {
      c.hasRewardedVideoAvailable = available;
      c.onAvailable.Invoke();
    });
  };
  events.onRewardedVideoAdShowFailedEvent = [queue](const std::string& error) {
    queue([error](IronSourceController& c) { c.OnRewardedShowFailed(error); });
  };
  events.onRewardedVideoAdOpenedEvent = [queue] {
    queue([](IronSourceController& c) {
      // Resetting here keeps a "received" left by the previous video from counting for this one.
      c.reward = Reward_Nope;
      c.onShow.Invoke();
      c.PauseHub();
    });
  };
  events.onRewardedVideoAdClosedEvent = [queue] {
    queue([](IronSourceController& c) { c.OnRewardedClosed(); });
  };
  events.onRewardedVideoAdStartedEvent = [queue] {
    queue([](IronSourceController& c) { c.AudioStarting(); });
  };
  events.onRewardedVideoAdEndedEvent = [queue] {
    queue([](IronSourceController& c) { c.AudioFinished(); });
  };
  events.onRewardedVideoAdRewardedEvent = [queue](const std::string&) {
    // This only marks the reward. Callbacks and events wait for HandleReward, after the video has
    // closed.
    queue([](IronSourceController& c) { c.reward = Reward_Received; });
  };
  events.onInterstitialAdReadyEvent = [queue] {
    queue([](IronSourceController& c) {
      c.loadingInterstitial = false;
      c.hasInterstitialAvailable = true;
      c.onAvailable.Invoke();
    });
  };
  events.onInterstitialAdLoadFailedEvent = [queue](const std::string&) {
    queue([](IronSourceController& c) {
      // The flag must drop before the retry, because InterstitialPreload returns at once while a
      // load is marked as pending.
      c.loadingInterstitial = false;
      c.InterstitialPreload();
      c.onPreloadFail.Invoke();
    });
  };
  events.onInterstitialAdOpenedEvent = [queue] {
    queue([](IronSourceController& c) { c.AudioStarting(); });
  };
  events.onInterstitialAdClosedEvent = [queue] {
    queue([](IronSourceController& c) {
      c.AudioFinished();
      c.OnAdReturn(AdType::Interstitial, true);
      // ShowInterstitial has already cleared the availability flag, so this request passes the
      // guard in InterstitialPreload.
      c.PreloadAds(AdType::Interstitial);
    });
  };
  events.onInterstitialAdShowSucceededEvent = [queue] {
    queue([](IronSourceController& c) {
      c.PauseHub();
      c.onShow.Invoke();
    });
  };
  events.onInterstitialAdShowFailedEvent = [queue](const std::string&) {
    queue([](IronSourceController& c) { c.OnAdReturn(AdType::Interstitial, false); });
  };
}

void IronSourceController::OnRewardedShowFailed(const std::string& error) {
  // The failure callback runs before the hub is unpaused and before the overlay shows the
  // network's reason.
  if (incentivizedCallbackFailure) incentivizedCallbackFailure(false);
  UnpauseHub();
  if (waitForAd) waitForAd->ForcedFail(error);
  onRewardedCancel.Invoke();
}

void IronSourceController::OnRewardedClosed() {
  onHide.Invoke();
  if (CurrentAd == AdPlacement::INVALID) {
    DevLog::LogError(this, "Trying to return an invalid ad");
    // Nothing will return this ad, so nothing else would lift the pause.
    UnpauseHub();
    return;
  }
  StartCoroutine(RewardGracePeriod(Data().rewardCallBackGracePeriod));
}

// Waits at least one frame, even with a grace of 0, then until the reward arrives or the time runs
// out. With a grace of 0.5 and frames of 0.2 s, the rest goes 0.3, 0.1, -0.1 and the loop ends; a
// reward reported meanwhile ends it on the next check.
platform::Routine IronSourceController::RewardGracePeriod(float grace) {
  co_await platform::NextFrame{};
  // Real frame time: a paused run (time scale 0) still ends the wait.
  while (reward == Reward_Nope && grace > 0) {
    grace -= platform::Time::unscaledDeltaTime();
    co_await platform::NextFrame{};
  }
  HandleReward();
}

void IronSourceController::HandleReward() {
  // Taken once, so the ad's return, the callback and the final event all go by the same answer.
  const bool received = reward == Reward_Received;
  // A video closed without its reward is no completed view.
  OnAdReturn(AdType::Incentivized, received);
  const auto yesNo = [](bool b) { return std::string(b ? "yes" : "no"); };
  DevLog::Log(this, "[RewardedVideo] reward: " + reward);
  DevLog::Log(this, "[RewardedVideo] equals Reward_Received: " + yesNo(received));
  DevLog::Log(this, "[RewardedVideo] has incentivizedCallback: " + yesNo(bool(incentivizedCallback)));
  if (incentivizedCallback) {
    DevLog::Log(this, "[RewardedVideo] incentivizedCallback is given: " + yesNo(received));
    // The member is emptied before the call, so a callback that requests another rewarded video
    // can store a new one without it being wiped afterwards. The explicit null is needed because a
    // moved-from function has an unspecified value.
    std::function<void(bool)> callback = std::move(incentivizedCallback);
    incentivizedCallback = nullptr;
    callback(received);
  }
  if (received) {
    DevLog::Log(this, "[RewardedVideo] onRewardedViewed");
    onRewardedViewed.Invoke();
  } else {
    DevLog::Log(this, "[RewardedVideo] onRewardedCancel");
    onRewardedCancel.Invoke();
  }
}

void IronSourceController::SetGDPRStatus(bool status) {
  IAdController::SetGDPRStatus(status);
  // Before initialization there is no agent to tell; OnInitialize sends the consent then.
  if (ironSource) ironSource->setConsent(status);
}

// The selection can combine several kinds, so each is tested on its own. Banners load only when
// set to top or bottom, and that setting's number is passed as the position.
void IronSourceController::PreloadAds(AdType selection) {
  if (Uses(selection, AdType::Banners) && ironSource &&
      (bannerShow == BannerSetting::Top || bannerShow == BannerSetting::Bottom))
    ironSource->loadBanner(static_cast<int>(bannerShow));
  if (Uses(selection, AdType::Interstitial)) InterstitialPreload();
}

void IronSourceController::HideBanners() {
  if (ironSource) ironSource->hideBanner();
}

void IronSourceController::ShowBanners() {
  DevLog::LogError(this, "[RewardedVideo] Banners are not implemented");
}
void IronSourceController::ShowVideo() {
  DevLog::LogError(this, "[RewardedVideo] Videos without a reward are not implemented");
}
void IronSourceController::ShowOfferWall() {
  DevLog::LogError(this, "[RewardedVideo] The offer wall is not implemented");
}

bool IronSourceController::IsInterstitialAvailable() {
  return IAdController::IsInterstitialAvailable() && hasInterstitialAvailable;
}

bool IronSourceController::IsOfferWallAvailable() {
  return ironSource && ironSource->isOfferwallAvailable();
}

bool IronSourceController::IsIncentivizedAvailable() {
  // A loaded video is not offered while the game is paused or when there is no game controller.
  return gameController && !gameController->IsPaused() && hasRewardedVideoAvailable;
}

bool IronSourceController::ShowIncentivized(AdPlacement placement, std::function<void(bool)> callback,
                                            std::function<void(bool)> failback) {
  // The base gets no callbacks; they are stored here only once it accepts. A refused request thus
  // leaves those of an earlier one untouched.
  if (!IAdController::ShowIncentivized(placement, nullptr, nullptr)) return false;
  incentivizedCallback = std::move(callback);
  incentivizedCallbackFailure = std::move(failback);
  PauseHub();
  if (ironSource) ironSource->showRewardedVideo(PlacementName(placement, AdType::Incentivized));
  // True means the request was accepted, not that a video played. A failed show is reported later
  // through the queue.
  return true;
}

bool IronSourceController::ShowInterstitial(AdPlacement placement) {
  if (!IAdController::ShowInterstitial(placement)) return false;
  // Cleared at the request, so this ad is not offered twice and the next load is no longer
  // blocked.
  hasInterstitialAvailable = false;
  PauseHub();
  if (ironSource) ironSource->showInterstitial(PlacementName(placement, AdType::Interstitial));
  return true;
}

void IronSourceController::StartLoadingInterStitials() {
  // Stopping the old routine first keeps a repeated start from leaving two schedules running.
  schedule_.Stop();
  schedule_ = StartCoroutine(InterstitialSchedule());
}

// Asks for an interstitial after one second, then about every ten, in real time. With frames of
// 0.25 s the first request comes after four frames. Resetting the wait above zero also guarantees
// a yield on each pass, without which the loop would never give the frame back.
platform::Routine IronSourceController::InterstitialSchedule() {
  float wait = 1;
  while (true) {
    while (wait > 0) {
      wait -= platform::Time::unscaledDeltaTime();
      co_await platform::NextFrame{};
    }
    InterstitialPreload();
    wait = 10;
  }
}

void IronSourceController::InterstitialPreload() {
  // Makes repeated requests harmless: nothing is asked while a load is pending, an ad is ready or
  // no agent is set. Only a ready or failed report clears the pending flag.
  if (loadingInterstitial || hasInterstitialAvailable || !ironSource) return;
  loadingInterstitial = true;
  hasInterstitialAvailable = false;
  ironSource->loadInterstitial();
}

void IronSourceController::Update() {
  // The queue is shared between controllers, but each queued action holds a reference to its own,
  // so whichever one drains it reaches the right target.
  runOnMainThread.Drain();
  // The stand-in network runs on the frames' real time; what falls due
  // reaches the queue and runs next frame.
  if (ironSource) ironSource->Advance(platform::Time::unscaledDeltaTime());
}

void IronSourceController::OnApplicationPause(bool paused) {
  // While paused, the local network ignores Advance, so loads and playback stand still.
  if (ironSource) ironSource->onApplicationPause(paused);
}

void LocalAdVideoPanel::Start() {
  // A click with no video playing does nothing, since CloseVideo checks for that itself.
  if (closeButton) closeButton->onClick.AddListener([] { LocalAdNetwork::Agent().CloseVideo(); });
}

void LocalAdVideoPanel::Update() {
  const LocalAdNetwork& network = LocalAdNetwork::Agent();
  const bool playing = network.VideoPlaying();
  // The panel polls the network each frame and switches the screen only when its state differs.
  if (screen && screen->activeSelf() != playing) screen->SetActive(playing);
  // Rounding up keeps the countdown from reading 0 while time is left: 4.2 s shows 5 and 0.3 s
  // shows 1.
  if (playing && countdown)
    countdown->text = DevLog::FormatSafely(countdownFormat.c_str(),
                                           static_cast<int>(std::ceil(network.VideoRemaining())));
}

}  // namespace qv
