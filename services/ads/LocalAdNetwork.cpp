/*
 * Simulates an ad network whose loads and playback are countdowns moved only by Advance. A load
 * timer at zero or above is pending and a negative one is idle; when it runs out, a fill draw
 * decides the answer. Showing needs a ready ad and nothing playing. A video ends in Advance with a
 * reward or in CloseVideo without one, and both start the next rewarded load, while interstitials
 * load only on request. Callbacks run synchronously inside these calls.
 */
#include "services/ads/LocalAdNetwork.h"

#include <memory>

#include "platform/random/Random.h"

namespace qv {

namespace {
std::unique_ptr<LocalAdNetwork>& AgentSlot() {
  static std::unique_ptr<LocalAdNetwork> agent;
  return agent;
}

template <class F, class... A>
void Raise(const F& callback, A&&... args) {
  // Calling an empty std::function throws, so events nobody hooked are skipped.
  if (callback) callback(std::forward<A>(args)...);
}
}  // namespace

LocalAdNetwork& LocalAdNetwork::Agent() {
  if (!AgentSlot()) AgentSlot() = std::make_unique<LocalAdNetwork>();
  return *AgentSlot();
}

// Pointers and references obtained from Agent before this dangle afterwards. The next Agent call
// builds a new network with no callbacks hooked.
void LocalAdNetwork::ResetForTesting() { AgentSlot().reset(); }

void LocalAdNetwork::setConsent(bool consent) { consents_.push_back(consent); }

void LocalAdNetwork::setSegment(const std::map<std::string, std::string>& customParameters) {
  segment_ = customParameters;
}

void LocalAdNetwork::init(const std::string& appKey, const std::vector<std::string>& adUnits) {
  appKey_ = appKey;
  for (const std::string& unit : adUnits) {
    // Naming the rewarded unit again does not restart its load.
    if (unit == "rewardedvideo" && !rewardedUnit_) {
      rewardedUnit_ = true;
      StartRewardedLoad();
    }
    if (unit == "interstitial") interstitialUnit_ = true;
  }
}

bool LocalAdNetwork::DrawFill() const {
  // At a rate of 1 or more no random number is drawn, so the seeded sequence does not move on.
  return settings.fillRate >= 1 || platform::Random::value() < settings.fillRate;
}

void LocalAdNetwork::StartRewardedLoad() { rewardedLoad_ = settings.loadDelay; }

void LocalAdNetwork::loadInterstitial() {
  // A request during a pending load is dropped rather than restarting the delay.
  if (!interstitialUnit_ || interstitialLoad_ >= 0) return;
  interstitialLoad_ = settings.loadDelay;
}

void LocalAdNetwork::showInterstitial(const std::string& placementName) {
  // Recorded before the check, so refused shows appear in the list too.
  shown_.push_back(placementName);
  if (!interstitialReady_ || playing_ != Playing::None) {
    Raise(events.onInterstitialAdShowFailedEvent, std::string("No interstitial is loaded"));
    return;
  }
  interstitialReady_ = false;
  playing_ = Playing::Interstitial;
  remaining_ = settings.interstitialLength;
  placement_ = placementName;
  Raise(events.onInterstitialAdOpenedEvent);
  Raise(events.onInterstitialAdShowSucceededEvent);
}

void LocalAdNetwork::showRewardedVideo(const std::string& placementName) {
  shown_.push_back(placementName);
  if (!rewardedReady_ || playing_ != Playing::None) {
    Raise(events.onRewardedVideoAdShowFailedEvent, std::string("No video is loaded"));
    return;
  }
  rewardedReady_ = false;
  Raise(events.onRewardedVideoAvailabilityChangedEvent, false);
  playing_ = Playing::Video;
  remaining_ = settings.videoLength;
  placement_ = placementName;
  Raise(events.onRewardedVideoAdOpenedEvent);
  Raise(events.onRewardedVideoAdStartedEvent);
}

void LocalAdNetwork::loadBanner(int) {}
void LocalAdNetwork::hideBanner() {}

void LocalAdNetwork::CloseVideo() {
  if (playing_ != Playing::Video) return;
  // Cleared before the callbacks, so a second close finds nothing playing. No rewarded event is
  // raised on this path.
  playing_ = Playing::None;
  Raise(events.onRewardedVideoAdEndedEvent);
  Raise(events.onRewardedVideoAdClosedEvent);
  StartRewardedLoad();
}

void LocalAdNetwork::Advance(float seconds) {
  if (paused_) return;
  if (rewardedLoad_ >= 0) {
    rewardedLoad_ -= seconds;
    // The timer must pass below zero: a delay of 1 with frames of 0.5 s goes 0.5, 0, -0.5 and
    // answers on the third frame.
    if (rewardedLoad_ < 0) {
      // An empty fill asks again after another delay, as networks retry.
      if (DrawFill()) {
        rewardedReady_ = true;
        Raise(events.onRewardedVideoAvailabilityChangedEvent, true);
      } else {
        StartRewardedLoad();
      }
    }
  }
  if (interstitialLoad_ >= 0) {
    interstitialLoad_ -= seconds;
    if (interstitialLoad_ < 0) {
      if (DrawFill()) {
        interstitialReady_ = true;
        Raise(events.onInterstitialAdReadyEvent);
      } else {
        // Unlike a rewarded load, this one is not retried here; the caller has to ask again.
        Raise(events.onInterstitialAdLoadFailedEvent, std::string("No fill"));
      }
    }
  }
  if (playing_ == Playing::None) return;
  remaining_ -= seconds;
  if (remaining_ > 0) return;
  // The kind is kept because the state is cleared before the callbacks, which then see no ad
  // playing.
  const Playing finished = playing_;
  playing_ = Playing::None;
  if (finished == Playing::Video) {
    Raise(events.onRewardedVideoAdEndedEvent);
    // The reward is raised before the close, so a listener already has it when the close arrives.
    Raise(events.onRewardedVideoAdRewardedEvent, placement_);
    Raise(events.onRewardedVideoAdClosedEvent);
    StartRewardedLoad();
  } else {
    Raise(events.onInterstitialAdClosedEvent);
  }
}

}  // namespace qv
