#include "services/remote/RemoteController.h"

#include <exception>

#include "core/GameController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "toolkit/DevLog.h"

namespace qv {

RemoteController::RemoteController() : refetchDataAfter(720) {}

RemoteController::RemoteController(const RemoteController& other)
    : platform::Component(other),
      assetRemoteData(other.assetRemoteData),
      requestDataOnStartup(other.requestDataOnStartup),
      timeOut(other.timeOut),
      refetchDataAfter(other.refetchDataAfter),
      platformFactory(other.platformFactory) {}

RemoteController::~RemoteController() {
  if (instance == this) instance = nullptr;
}

void RemoteController::Awake() {
  if (instance && instance != this) {
    duplicate_ = true;
    if (platform::Scene* scene = gameObject()->scene()) scene->Destroy(gameObject());
    return;
  }
  instance = this;
}

void RemoteController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void RemoteController::Update() {
  if (platform) platform->Pump();
}

void RemoteController::Initialize() {
  if (duplicate_) return;
  if (!platform && platformFactory) platform = platformFactory();
  if (!platform) {
    DevLog::LogError(this, "[RemoteSettings] No remote-configuration platform to initialise");
    return;
  }
  StartCoroutine(WaitForPlatform());
}

platform::Routine RemoteController::WaitForPlatform() {
  DevLog::Log(this, "[RemoteSettings] Waiting for Platform to finish loading");
  while (!platform->CanInitialize()) co_await platform::NextFrame();
  DevLog::Log(this, "[RemoteSettings] Platform is done! Loading Remote Settings stuff!");
  InitializeRemoteSettings();
}

void RemoteController::InitializeRemoteSettings() {
  if (Status() == RemoteDataStatus::NotInitialized) {
    platform->Initialize(this);
  } else if (IsFetching() || Status() >= RemoteDataStatus::HAS_DATA) {
    return;
  }
  if (requestDataOnStartup)
    RequestUpdate(
        false, [this] { InitializeSuccessCallback(); }, [this] { InitializeFailedCallback(); });
}

void RemoteController::AssignSelf(GameController* gameController) {
  if (gameController && instance) gameController->remoteSettings = instance;
}

void RemoteController::RequestUpdate(bool forced, std::function<void()> callback,
                                     std::function<void()> callbackOnFailed) {
  if (!platform) return;
  if (IsFetching()) {
    DevLog::LogWithTime(this, "[RemoteSetings] already fetching");
    return;
  }
  DevLog::LogWithTime(this, forced ? "[RemoteSetings] Request Update Forced"
                                   : "[RemoteSetings] Request Update");
  callbackOnDataUpdate = std::move(callback);
  callbackOnFailedUpdate = std::move(callbackOnFailed);
  platform->RequestUpdate(forced);
  timeOutTracker = StartCoroutine(TimeOutRoutine());
}

platform::Routine RemoteController::TimeOutRoutine() {
  // Real time: a paused game does not stretch the wait.
  co_await platform::WaitRealtime(timeOut);
  timeOutTracker = {};
  DevLog::LogWithTime(this, "[RemoteSettings] timed out");
  if (Status() == RemoteDataStatus::Initialized_NoCache) platform->TimedOut();
}

RemoteDataStatus RemoteController::Status() const {
  return platform ? platform->Status() : RemoteDataStatus::NotInitialized;
}

std::string RemoteController::RemoteText(const std::string& key) {
  std::string text;
  if (platform) platform->GetString(key, text);
  return text;
}

bool RemoteController::IsRemoteConfigDataNew(const std::string& key) {
  const std::string text = RemoteText(key);
  if (text.empty()) {
    DevLog::Log(this, "[RemoteSettings] " + key + " is empty");
    return false;
  }
  const std::size_t hash = std::hash<std::string>{}(text);
  if (auto it = hashMap.find(key); it != hashMap.end() && it->second == hash) {
    DevLog::Log(this, "Remote data for " + key + " is stale.");
    return false;
  }
  hashMap[key] = hash;
  return true;
}

void RemoteController::OnRemoteChanges() {
  if (timeOutTracker) timeOutTracker.Stop();
  timeOutTracker = {};
  ReadRemoteSettings();
  if (callbackOnDataUpdate) callbackOnDataUpdate();
}

void RemoteController::OnRemoteFailed() {
  if (timeOutTracker) {
    DevLog::LogWithTime(this, "[RemoteSettings] Fetch failed, stopping timer.");
    timeOutTracker.Stop();
    timeOutTracker = {};
  }
  if (callbackOnFailedUpdate) callbackOnFailedUpdate();
}

void RemoteController::ReadRemoteSettings() {
  try {
    platform->ReadRemoteSettings(ReadDataTime::Before);
    RemoteData& data = Data();
    platform->GetString(SegmentFieldName, data.segmentRemoteConfig);
    // Every holder, in the one fixed order of flagging.
    data.eventRemoteConfig.SetNewDataFlag(*this);
    data.energyRemoteConfig.SetNewDataFlag(*this);
    data.playerRemoteConfig.SetNewDataFlag(*this);
    data.permanentUpgradeRemoteConfig.SetNewDataFlag(*this);
    data.upgradeDropRemoteConfig.SetNewDataFlag(*this);
    data.worldRemoteConfig.SetNewDataFlag(*this);
    data.bossRemoteConfig.SetNewDataFlag(*this);
    data.ftueRemoteConfig.SetNewDataFlag(*this);
    data.milestonesRemoteConfig.SetNewDataFlag(*this);
    data.appVersionRemoteConfig.SetNewDataFlag(*this);
    data.rvRemoteConfig.SetNewDataFlag(*this);
    data.joystickRemoteConfig.SetNewDataFlag(*this);
    data.itemsRemoteConfig.SetNewDataFlag(*this);
    data.lootboxRemoteConfig.SetNewDataFlag(*this);
    data.worldDropTableRemoteConfig.SetNewDataFlag(*this);
    data.levelingRewardsRemoteConfig.SetNewDataFlag(*this);
    data.offerRemoteConfig.SetNewDataFlag(*this);
    data.worldKeysRemoteConfig.SetNewDataFlag(*this);
    data.shortRunRemoteConfig.SetNewDataFlag(*this);
    data.stopToShootRemoteConfig.SetNewDataFlag(*this);
    platform->ReadRemoteSettings(ReadDataTime::After);
  } catch (const std::exception& e) {
    DevLog::LogError(this, std::string(e.what()));
  }
}

RemoteConfigAppsFlyer RemoteController::ReadAppsFlyer() {
  ReadFromJSON("appsflyer_config", false, Data().appsFlyer);
  return Data().appsFlyer;
}

}  // namespace qv
