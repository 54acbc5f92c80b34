#pragma once
// The game's one entry point for advertisements: per-kind counters and the
// interstitial pacing timer in a saved record, the game paused while an ad
// plays, every offer, start and completion reported to analytics, and the
// rewarded video with its waiting overlay. The adapter to an ad network
// derives from it.
#include <functional>
#include <string>

#include "core/AdTypes.h"
#include "core/PersistedGameBehaviour.h"
#include "core/RewardedVideo.h"
#include "core/SerializableDictionary.h"
#include "platform/scene/Ref.h"
#include "services/ads/AdSettings.h"
#include "services/analytics/AnalyticPlatforms.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class WaitForAd;
class QV_Analytics;

struct AdCounter {
  static constexpr std::string_view kXmlName = "AdCounter";
  unsigned offered = 0;
  unsigned started = 0;
  unsigned completed = 0;

  template <class V>
  void Fields(V& v) {
    v("offered", offered);
    v("started", started);
    v("completed", completed);
  }
};

using AdCounterSet = SerializableDictionary<int, AdCounter>;

// The saved record: counters per ad kind (by the kind's number) and the
// pacing timer in seconds of game time.
struct AdState {
  static constexpr std::string_view kXmlName = "AdState";
  AdCounterSet adCounters;
  bool isDirty = true;
  float smartInterstitialTimer = 0;

  template <class V>
  void Fields(V& v) {
    v("adCounters", adCounters);
    v("isDirty", isDirty);
    v("smartInterstitialTimer", smartInterstitialTimer);
  }

  // The new count; any state but Offered, Started or Completed counts nothing.
  unsigned AddOneCount(AdType type, EventState state);
  unsigned GetCount(AdType type, EventState state);
  void IncreaseSmartInterstitialTimer(float increase, float maxSeconds);
};

class AdPlacementEvent : public Event<AdType, AdPlacement> {};

class IAdController : public PersistedGameBehaviour<AdState>, public RewardedVideo {
 public:
  static constexpr const char* kPersistedFieldName = "AD_Controller";
  // The active controller, set when it wakes.
  static inline IAdController* Instance = nullptr;

  AdPlacementEvent onAdCompleted;
  platform::Ref<WaitForAd> waitForAd;
  ActionEvent onRewardedViewed;
  ActionEvent onRewardedCancel;
  ActionEvent onShow;
  ActionEvent onHide;
  ActionEvent onAvailable;
  ActionEvent onPreloadFail;
  // The kinds the adapter initialises; the two it supports unless content says otherwise.
  AdType uses = AdType::Incentivized | AdType::Interstitial;
  std::function<void(bool)> incentivizedCallback;
  std::function<void(bool)> incentivizedCallbackFailure;
  BannerSetting bannerShow = BannerSetting::Bottom;
  float beforeAdVolume = 1;
  AdPlacement CurrentAd = AdPlacement::INVALID;
  float delayInteractionRV = 0;
  float lastGameTime = 0;

  ~IAdController() override;

  std::string PersistedFieldName() const override { return kPersistedFieldName; }
  void SaveData() override;

  virtual void SetGDPRStatus(bool /*status*/) {}
  virtual void PreloadAds(AdType selection) = 0;
  virtual void HideBanners() = 0;
  virtual void ShowBanners() = 0;
  virtual bool IsInterstitialAvailable() { return true; }
  virtual bool ShowInterstitial(AdPlacement placement);
  virtual bool IsVideoAvailable() = 0;
  virtual void ShowVideo() = 0;
  virtual bool IsOfferWallAvailable() = 0;
  virtual void ShowOfferWall() = 0;
  virtual bool IsIncentivizedAvailable() = 0;
  // False (and nothing else) when no rewarded video is available; else the
  // placement is current and the start is counted. `callback` runs once the
  // video closed (true only with the reward), `failback` with false when it
  // failed to show.
  bool ShowIncentivized(AdPlacement placement, std::function<void(bool)> callback,
                        std::function<void(bool)> failback) override;

  void TrackAdOffered(AdType type, AdPlacement placement);
  bool ShouldInterstitial();
  float SmartInterstitialTimer() { return State().smartInterstitialTimer; }
  void OnAdReturn(AdType type, bool completed);
  // The rewarded video behind the waiting overlay; false when refused.
  bool WatchRV(AdPlacement placement, std::function<void()> reward, std::function<void()> failed = {});
  void HideWaitForAdScreen(bool unpause);
  void DebugResetState();
  void AudioStarting();
  void AudioFinished();
  unsigned GetCount(AdType type, EventState state) { return State().GetCount(type, state); }

  // The settings root's ad numbers (defaults without one).
  const AdData& Data() const;

 protected:
  void Awake() override;
  void OnInitialize() override;
  void InitializeData() override;
  bool IsDirty() const override { return state && state->isDirty; }
  void IsDirty(bool value) override {
    if (state) state->isDirty = value;
  }
  void PauseHub();
  void UnpauseHub();
  void Report(AdType type, EventState state, unsigned count);
  void CountAndReport(AdType type, EventState state);

 private:
  void HandleGameTime(float gameTime);
  void HandleAdReturn(AdType type, AdPlacement placement);
  AdData defaultData_;
};

}  // namespace qv
