#pragma once
// A stand-in ad network that runs on this machine: loads fill after a delay
// with a set fill rate (drawn from the seeded random source), a rewarded
// video "plays" for a set time on its own panel and can be closed early, and
// every outcome is reported through the same callbacks a network's SDK
// raises. Its clock moves only when it is advanced, with each frame's real
// time, so headless sessions play it out frame by frame.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

struct LocalAdNetworkSettings {
  float fillRate = 1;         // chance that a load fills
  float loadDelay = 1;        // seconds from a load request to its answer
  float videoLength = 5;      // seconds a rewarded video plays
  float interstitialLength = 3;

  template <class V>
  void Fields(V& v) {
    v("fillRate", fillRate);
    v("loadDelay", loadDelay);
    v("videoLength", videoLength);
    v("interstitialLength", interstitialLength);
  }
};

class LocalAdNetwork {
 public:
  // The callbacks the network raises; each may come from any thread.
  struct Callbacks {
    std::function<void(bool)> onRewardedVideoAvailabilityChangedEvent;
    std::function<void(const std::string&)> onRewardedVideoAdShowFailedEvent;
    std::function<void()> onRewardedVideoAdOpenedEvent;
    std::function<void()> onRewardedVideoAdClosedEvent;
    std::function<void()> onRewardedVideoAdStartedEvent;
    std::function<void()> onRewardedVideoAdEndedEvent;
    std::function<void(const std::string&)> onRewardedVideoAdRewardedEvent;
    std::function<void()> onInterstitialAdReadyEvent;
    std::function<void(const std::string&)> onInterstitialAdLoadFailedEvent;
    std::function<void()> onInterstitialAdOpenedEvent;
    std::function<void()> onInterstitialAdClosedEvent;
    std::function<void()> onInterstitialAdShowSucceededEvent;
    std::function<void(const std::string&)> onInterstitialAdShowFailedEvent;
  };

  // The application's one agent.
  static LocalAdNetwork& Agent();
  static void ResetForTesting();

  LocalAdNetworkSettings settings;
  Callbacks events;

  void shouldTrackNetworkState(bool track) { trackNetworkState_ = track; }
  void setConsent(bool consent);
  void setSegment(const std::map<std::string, std::string>& customParameters);
  void init(const std::string& appKey, const std::vector<std::string>& adUnits);
  void loadInterstitial();
  void showInterstitial(const std::string& placementName);
  void showRewardedVideo(const std::string& placementName);
  bool isOfferwallAvailable() const { return false; }
  void loadBanner(int position);
  void hideBanner();
  void onApplicationPause(bool paused) { paused_ = paused; }

  // Moves the network's clock on; callbacks fall due inside.
  void Advance(float seconds);
  // The player closes the playing video before its end: no reward.
  void CloseVideo();

  // What the video panel shows.
  bool VideoPlaying() const { return playing_ == Playing::Video; }
  float VideoRemaining() const { return playing_ == Playing::Video ? remaining_ : 0; }
  const std::string& VideoPlacement() const { return placement_; }

  // What the adapter told it, for tests and the debug options.
  bool initializedRewarded() const { return rewardedUnit_; }
  bool initializedInterstitial() const { return interstitialUnit_; }
  const std::vector<bool>& consentsSent() const { return consents_; }
  const std::map<std::string, std::string>& segment() const { return segment_; }
  const std::vector<std::string>& shownPlacements() const { return shown_; }

 private:
  enum class Playing { None, Video, Interstitial };
  void StartRewardedLoad();
  bool DrawFill() const;

  std::vector<bool> consents_;
  std::map<std::string, std::string> segment_;
  std::vector<std::string> shown_;
  std::string appKey_;
  bool trackNetworkState_ = false;
  bool rewardedUnit_ = false;
  bool interstitialUnit_ = false;
  bool paused_ = false;
  bool rewardedReady_ = false;
  float rewardedLoad_ = -1;     // seconds until the pending rewarded load answers
  float interstitialLoad_ = -1;
  bool interstitialReady_ = false;
  Playing playing_ = Playing::None;
  float remaining_ = 0;
  std::string placement_;
};

}  // namespace qv
