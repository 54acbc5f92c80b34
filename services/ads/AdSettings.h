#pragma once
// Ad tuning: the interstitial pacing and the reward grace period (the base
// settings' `adsController`), and the rewarded-video screens' numbers (the
// settings root's `adGameSettings`, with its remote payload).
#include <string>

#include "toolkit/DevLog.h"
#include "toolkit/TimeSpanSerializable.h"

namespace qv {

struct SmartInterstitialData {
  TimeSpanSerializable startTime{20};
  bool isStartAlsoMaxTime = true;
  TimeSpanSerializable maxTime{20};
  TimeSpanSerializable interval{2};
  TimeSpanSerializable rvDelay{5};
  TimeSpanSerializable showDelay = Seconds(0.3);

  static TimeSpanSerializable Seconds(double seconds) {
    TimeSpanSerializable span;
    span.ticks = static_cast<std::int64_t>(seconds * TimeSpanSerializable::TICKS_PER_SECOND);
    return span;
  }
  TimeSpanSerializable MaxTime() const { return isStartAlsoMaxTime ? startTime : maxTime; }
  float RV_Delay() const { return rvDelay.Seconds(); }
  float FS_Delay() const { return interval.Seconds(); }

  template <class V>
  void Fields(V& v) {
    v("startTime", startTime);
    v("isStartAlsoMaxTime", isStartAlsoMaxTime);
    v("maxTime", maxTime);
    v("interval", interval);
    v("rvDelay", rvDelay);
    v("showDelay", showDelay);
  }
};

struct AdData {
  int upgradeAdsLimit = 8;
  SmartInterstitialData smartInterstitials;
  float rewardCallBackGracePeriod = 1;  // seconds of unscaled time

  template <class V>
  void Fields(V& v) {
    v("upgradeAdsLimit", upgradeAdsLimit);
    v("smartInterstitials", smartInterstitials);
    v("rewardCallBackGracePeriod", rewardCallBackGracePeriod);
  }
};

struct AdSettings {
  static constexpr const char* kFieldName = "rewarded_video_config";

  int reviveAdTimer = 5;
  float adTimeout = 2;
  std::string timeoutText = "There seems to be some issue with the ads network.\nPlease try again.";
  float timeOutOffDelay = 3;

  template <class Holder, class Remote>
  void HandleAdRemoteSettings(Holder* config, Remote* remote) {
    if (!config) return;
    if (!config->ReadRemoteSettings(remote)) {
      DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") + kFieldName + ".");
      return;
    }
    reviveAdTimer = config->data.reviveAdTimer;
  }

  template <class V>
  void Fields(V& v) {
    v("reviveAdTimer", reviveAdTimer);
    v("adTimeout", adTimeout);
    v("timeoutText", timeoutText);
    v("timeOutOffDelay", timeOutOffDelay);
  }
};

}  // namespace qv
