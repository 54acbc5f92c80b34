#pragma once
// The three analytics destinations: product analytics (Amplitude),
// analytics (Firebase) and attribution (AppsFlyer). Each decides from the
// call's destinations and its own state whether to pass the call on, and
// shapes what its service would receive; with no SDK in this build, that
// result goes to the local outbox, tagged with the destination, in place of
// the network call.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "services/analytics/AmplitudeSettings.h"
#include "services/analytics/HashFilter.h"
#include "services/analytics/IAnalyticsPlatform.h"

namespace qv {

class IRemoteController;

// Where a destination's result goes (the outbox unless a test listens).
using DestinationSink = std::function<void(const std::string& destination, nlohmann::ordered_json result)>;
void SetDestinationSinkForTesting(DestinationSink sink);
void HandToStandIn(const std::string& destination, nlohmann::ordered_json result);

class AnalyticsAmplitude : public IAnalyticsPlatform {
 public:
  static constexpr const char* kTag = "Amplitude";
  // The client the service's SDK would keep: its switches and its key.
  struct Client {
    std::string key;
    bool logging = false;
    bool trackSessions = true;
    bool optOut = false;
  };

  static AnalyticsAmplitude& Instance();
  // The platform whose flag decides whether it tracks. This desktop build
  // stands for the Android game (its store links are the Android ones).
  static inline RunningPlatform runningPlatform = RunningPlatform::Android;

  bool IsInitialized() const { return client_.has_value(); }
  const std::optional<Client>& GetClient() const { return client_; }
  const AmplitudeSettings& Settings() const { return settings_; }
  void InitializeAmplitude();

  std::string TAG() const override { return kTag; }
  void PlanCompatibileV1() override;
  void Initialize(GameController* gc) override;
  void SetGDPR(bool state, AnalyticPlatforms sendTo) override;
  void SendEvent(const std::string& name, const Dic* parameters, AnalyticPlatforms sendTo) override;
  void SetProperty(const std::string& name, const DicValue& value, AnalyticPlatforms sendTo) override;

  void ResetForTesting();

 private:
  bool DoNotSend(AnalyticPlatforms sendTo) const;
  std::optional<Client> client_;
  AmplitudeSettings settings_;
  GameController* gameController_ = nullptr;
};

class AnalyticsFirebase : public IAnalyticsPlatform {
 public:
  static constexpr const char* kTag = "FireBase";
  static AnalyticsFirebase& Instance();

  // Called where the service start-up finds its dependencies (a worker thread).
  static void FirebaseInitialize();
  static bool Initialized() { return initialized_.load(std::memory_order_acquire); }
  // The start-up's switch for this service.
  static bool Blocked();
  static bool IsActive() { return Initialized() && !Blocked(); }
  static bool CollectionEnabled() { return collection_.load(std::memory_order_acquire); }

  std::string TAG() const override { return kTag; }
  void PlanCompatibileV1() override;
  void Initialize(GameController*) override {}
  void SetGDPR(bool state, AnalyticPlatforms sendTo) override;
  void SendEvent(const std::string& name, const Dic* parameters, AnalyticPlatforms sendTo) override;
  void SetProperty(const std::string& name, const DicValue& value, AnalyticPlatforms sendTo) override;

  static void ResetForTesting();

 private:
  static bool DoNotSend(AnalyticPlatforms sendTo) { return !IsActive() || !HasFlag(sendTo, AnalyticPlatforms::Firebase); }
  static inline std::atomic<bool> initialized_{false};
  static inline std::atomic<bool> collection_{false};
};

class AnalyticsAppsFlyer : public IAnalyticsPlatform {
 public:
  static constexpr const char* CallbackObjectName = "QV_AppsFlyerCallbacks";
  static constexpr const char* TagAppsFlyer = "AppsFlyer";
  static constexpr const char* TaggedAppsFlyer = "[AppsFlyer]: ";
  static constexpr const char* filterStorage = "AppsFlyerFilter";
  static constexpr int SecondsBetweenSessions = 300;

  static AnalyticsAppsFlyer& Instance();
  // The build's identifier unless a test gives its own.
  static inline std::function<std::string()> appIdForTesting;
  static std::string AppID();

  bool IsInitialized() const { return isInitialized_; }
  bool DeviceTrackingDisabled() const { return trackingDisabled_; }
  const HashFilter* EventFilter() const { return eventFilter_.get(); }

  static std::uint64_t GetEventHash(const std::string& name, const Dic* parameters);
  static void LogDebug(const std::string& message);
  static void LogError(const std::string& message);

  std::string TAG() const override { return TagAppsFlyer; }
  void PlanCompatibileV1() override;
  void Initialize(GameController* gc) override;
  // The same over a given store and remote controller (either may be missing).
  void Initialize(ISaveController* store, IRemoteController* remote);
  void SetGDPR(bool state, AnalyticPlatforms sendTo) override;
  void SendEvent(const std::string& name, const Dic* parameters, AnalyticPlatforms sendTo) override;
  void SetProperty(const std::string&, const DicValue&, AnalyticPlatforms) override {}

  void ResetForTesting();

 private:
  bool DoNotSend(AnalyticPlatforms sendTo);
  void ConnectAppsflyer();
  bool isInitialized_ = false;
  bool trackingDisabled_ = false;
  std::unique_ptr<HashFilter> eventFilter_;
  IRemoteController* remoteSettings_ = nullptr;
};

// Receives the attribution SDK's callbacks as text messages.
class QV_AppsFlyerCallbacks {
 public:
  QV_AppsFlyerCallbacks();
  void didReceiveConversionData(const std::string& conversionData);
  void didReceiveConversionDataWithError(const std::string& error);
  void onAppOpenAttribution(const std::string& validateResult);
  void onAppOpenAttributionFailure(const std::string& error);
  void onInviteLinkGenerated(const std::string& link);
  // Opens the link only when it leads to an app store: the SDK's text is
  // outside input, and any other link (a web page, a file, a custom scheme)
  // is logged and left closed.
  void onOpenStoreLinkGenerated(const std::string& link);

  static bool IsStoreLink(const std::string& link);
};

// Adds the three destinations to analytics' fan-out.
void RegisterAnalyticsDestinations();

}  // namespace qv
