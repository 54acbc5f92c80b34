#include "services/ads/IAdController.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"
#include "services/ads/AdSettings.h"
#include "services/ads/WaitForAd.h"
#include "services/analytics/QV_Analytics.h"
#include "toolkit/DevLog.h"

namespace qv {

unsigned AdState::AddOneCount(AdType type, EventState eventState) {
  if (eventState != EventState::Offered && eventState != EventState::Started &&
      eventState != EventState::Completed)
    return 0;
  AdCounter& counter = adCounters[static_cast<int>(type)];
  unsigned& count = eventState == EventState::Offered   ? counter.offered
                    : eventState == EventState::Started ? counter.started
                                                        : counter.completed;
  ++count;
  isDirty = true;
  return count;
}

unsigned AdState::GetCount(AdType type, EventState eventState) {
  if (eventState != EventState::Offered && eventState != EventState::Started &&
      eventState != EventState::Completed)
    return 0;
  const AdCounter& counter = adCounters[static_cast<int>(type)];
  return eventState == EventState::Offered   ? counter.offered
         : eventState == EventState::Started ? counter.started
                                             : counter.completed;
}

void AdState::IncreaseSmartInterstitialTimer(float increase, float maxSeconds) {
  // A timer that has run out stays due: interstitials start only at or below 0.
  if (smartInterstitialTimer <= 0) return;
  smartInterstitialTimer = std::min(smartInterstitialTimer + increase, maxSeconds);
  isDirty = true;
}

IAdController::~IAdController() {
  if (Instance == this) Instance = nullptr;
  if (RewardedVideo::Instance == this) RewardedVideo::Instance = nullptr;
}

void IAdController::Awake() {
  Instance = this;
  RewardedVideo::Instance = this;
}

const AdData& IAdController::Data() const {
  if (gameController && gameController->gameSettings) return gameController->gameSettings->adsController;
  return defaultData_;
}

void IAdController::SaveData() {
  stateDirty = true;
  PersistedGameBehaviour::SaveData();
  if (!stateDirty) IsDirty(false);
}

void IAdController::InitializeData() {
  state.emplace();
  state->smartInterstitialTimer = Data().smartInterstitials.startTime.Seconds();
  SetDirty();
}

void IAdController::OnInitialize() {
  LoadData();
  if (waitForAd) waitForAd->Initialize(this);
  if (gameController)
    EventExtensions::AddLazyListener(gameController->onGameTime, this, &IAdController::HandleGameTime);
  EventExtensions::AddLazyListener(onAdCompleted, this, &IAdController::HandleAdReturn);
}

void IAdController::PauseHub() {
  if (gameController) gameController->PauseGame();
}

void IAdController::UnpauseHub() {
  if (gameController) gameController->UnpauseGame();
}

void IAdController::Report(AdType type, EventState eventState, unsigned count) {
  QV_Analytics* analytics = gameController ? gameController->analytics.Get() : nullptr;
  if (analytics) analytics->LogEventAd(type, eventState, CurrentAd, count);
}

void IAdController::CountAndReport(AdType type, EventState eventState) {
  Report(type, eventState, State().AddOneCount(type, eventState));
}

void IAdController::TrackAdOffered(AdType type, AdPlacement placement) {
  const unsigned count = State().AddOneCount(type, EventState::Offered);
  QV_Analytics* analytics = gameController ? gameController->analytics.Get() : nullptr;
  if (analytics) analytics->LogEventAd(type, EventState::Offered, placement, count);
}

bool IAdController::ShowIncentivized(AdPlacement placement, std::function<void(bool)>,
                                     std::function<void(bool)>) {
  if (!IsIncentivizedAvailable()) return false;
  CurrentAd = placement;
  CountAndReport(AdType::Incentivized, EventState::Started);
  return true;
}

bool IAdController::ShouldInterstitial() {
  if (gameController && gameController->BlockInterstitials()) return false;
  return State().smartInterstitialTimer <= 0;
}

bool IAdController::ShowInterstitial(AdPlacement placement) {
  if (!ShouldInterstitial() || !IsInterstitialAvailable()) return false;
  CurrentAd = placement;
  CountAndReport(AdType::Interstitial, EventState::Started);
  return true;
}

void IAdController::OnAdReturn(AdType type, bool completed) {
  UnpauseHub();
  if (completed) {
    CountAndReport(type, EventState::Completed);
    onAdCompleted.Invoke(type, CurrentAd);
  }
  if (type == AdType::Incentivized || type == AdType::Interstitial) {
    HideWaitForAdScreen(true);
  } else {
    DevLog::LogError(this, "[RewardedVideo] Returning an ad of kind {0} is not implemented",
                     AdTypeName(type));
  }
}

void IAdController::HandleGameTime(float gameTime) {
  const float delta = gameTime - lastGameTime;
  lastGameTime = gameTime;
  AdState& record = State();
  if (record.smartInterstitialTimer >= 0) {
    record.smartInterstitialTimer -= delta;
    record.isDirty = true;
  }
}

void IAdController::HandleAdReturn(AdType type, AdPlacement) {
  const SmartInterstitialData& pacing = Data().smartInterstitials;
  float increase = 0;
  if (type == AdType::Incentivized) {
    increase = pacing.RV_Delay();
  } else if (type == AdType::Interstitial) {
    increase = pacing.FS_Delay();
  } else {
    DevLog::LogError(this, "[RewardedVideo] Pacing after an ad of kind {0} is not implemented",
                     AdTypeName(type));
    return;
  }
  if (increase > 0) State().IncreaseSmartInterstitialTimer(increase, pacing.MaxTime().Seconds());
}

bool IAdController::WatchRV(AdPlacement placement, std::function<void()> reward,
                            std::function<void()> failed) {
  const float gameTime = gameController ? gameController->GameTime() : 0.0f;
  if (gameTime < delayInteractionRV || CurrentAd != AdPlacement::INVALID) return false;
  delayInteractionRV = gameTime + 1;
  CurrentAd = placement;
  const platform::Ref<IAdController> self(this);
  if (waitForAd)
    waitForAd->Show([self] {
      if (self) self->HideWaitForAdScreen(true);
    });
  const bool shown = ShowIncentivized(
      placement,
      [self, reward, failed](bool rewarded) {
        if (!self) return;
        if (rewarded) {
          if (reward) reward();
          self->CurrentAd = AdPlacement::INVALID;
          if (self->waitForAd && !self->waitForAd->Failed()) self->waitForAd->Hide();
        } else if (failed) {
          failed();
        } else {
          self->HideWaitForAdScreen(true);
        }
      },
      [self](bool) {
        if (self) self->UnpauseHub();
      });
  if (!shown) {
    // The placement stays current until the overlay times out and its fail-back clears it.
    UnpauseHub();
    return false;
  }
  return true;
}

void IAdController::HideWaitForAdScreen(bool unpause) {
  CurrentAd = AdPlacement::INVALID;
  if (unpause) UnpauseHub();
  if (waitForAd && !waitForAd->Failed()) waitForAd->Hide();
}

void IAdController::DebugResetState() { State(AdState{}); }

void IAdController::AudioStarting() {
  platform::AudioSystem* audio = platform::Engine::CurrentSystem<platform::AudioSystem>();
  if (!audio) return;
  beforeAdVolume = audio->volume();
  audio->SetVolume(0);
  audio->PauseAll();
  DevLog::Log(this, "[Audio] {1}, volume {0:P}", audio->volume(), std::string("Start"));
}

void IAdController::AudioFinished() {
  platform::AudioSystem* audio = platform::Engine::CurrentSystem<platform::AudioSystem>();
  if (!audio) return;
  audio->SetVolume(beforeAdVolume);
  audio->ResumeAll();
  DevLog::Log(this, "[Audio] {1}, volume {0:P}", audio->volume(), std::string("Finish"));
}

}  // namespace qv
