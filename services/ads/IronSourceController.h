#pragma once
// The concrete ad controller: connects the ad controller to the ad
// network's agent (the local stand-in network here). The network's
// callbacks only queue an action; the queue is drained on the main thread
// once per frame. After a rewarded video closes, a short grace period of
// real time lets a late reward report still count.
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/routine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/ads/IAdController.h"
#include "services/ads/LocalAdNetwork.h"

namespace qv {

// Actions handed from any thread to the main thread, in arrival order.
class MainThreadActions {
 public:
  void Enqueue(std::function<void()> action);
  // Runs until empty, including actions added while it drains.
  void Drain();
  std::size_t Count() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> actions_;
};

class IronSourceController : public IAdController {
  PLATFORM_COMPONENT(IronSourceController)

 public:
  static constexpr const char* Reward_Nope = "waiting";
  static constexpr const char* Reward_Received = "received";

  bool loadingInterstitial = false;
  bool hasInterstitialAvailable = false;
  LocalAdNetwork* ironSource = nullptr;
  std::string IronSource_Android;
  std::string IronSource_IOS;
  std::string IronSource_IOS_Development;
  std::string IronSource_Android_Development;
  static inline MainThreadActions runOnMainThread;
  std::string reward;
  bool hasRewardedVideoAvailable = false;

  template <class V>
  void Fields(V& v) {
    v("uses", uses);
    v("bannerShow", bannerShow);
    v("IronSource_Android", IronSource_Android);
    v("IronSource_IOS", IronSource_IOS);
    v("IronSource_IOS_Development", IronSource_IOS_Development);
    v("IronSource_Android_Development", IronSource_Android_Development);
  }

  bool IsInitialized() const { return ironSource != nullptr; }
  const std::string& IRON_SOURCE_API_KEY() const { return IronSource_Android; }
  // The name the network is shown the placement under.
  static std::string PlacementName(AdPlacement placement, AdType type);

  void TestSaveLoad() override;
  void SetGDPRStatus(bool status) override;
  void PreloadAds(AdType selection) override;
  void HideBanners() override;
  void ShowBanners() override;
  void ShowVideo() override;
  void ShowOfferWall() override;
  bool IsInterstitialAvailable() override;
  bool ShowInterstitial(AdPlacement placement) override;
  bool IsVideoAvailable() override { return false; }
  bool IsOfferWallAvailable() override;
  bool IsIncentivizedAvailable() override;
  bool ShowIncentivized(AdPlacement placement, std::function<void(bool)> callback,
                        std::function<void(bool)> failback) override;

  void Update() override;
  void OnApplicationPause(bool paused) override;

 protected:
  void OnInitialize() override;

 private:
  void HookIronSourceEventsToQVEvents();
  void StartLoadingInterStitials();
  void InterstitialPreload();
  void HandleReward();
  platform::Routine InterstitialSchedule();
  platform::Routine RewardGracePeriod(float grace);
  void OnRewardedShowFailed(const std::string& error);
  void OnRewardedClosed();
  platform::RoutineHandle schedule_;
};

// The stand-in network's video on screen: a countdown while it plays and a
// button that closes it early.
class LocalAdVideoPanel : public platform::Component {
  PLATFORM_COMPONENT(LocalAdVideoPanel)

 public:
  platform::Ref<platform::GameObject> screen;
  platform::Ref<platform::Text> countdown;
  platform::Ref<platform::Button> closeButton;
  std::string countdownFormat = "Reward in {0} s";

  template <class V>
  void Fields(V& v) {
    v("screen", screen);
    v("countdown", countdown);
    v("closeButton", closeButton);
    v("countdownFormat", countdownFormat);
  }

  void Start() override;
  void Update() override;
};

}  // namespace qv
