#pragma once
// The platform behind RemoteController, over the remote-configuration
// service: registers the defaults, fetches with a cache age of 15 minutes,
// skips a fetch while the service reports throttling, activates fetched
// values, tells fresh values from cached ones and reads single values.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "services/remote/IRemoteSystem.h"
#include "services/remote/RemoteConfigService.h"

namespace qv {

class IRemoteController;
struct RemoteData;

class BaseRemoteConfigFirebase : public IRemoteSystem {
 public:
  static constexpr const char* Subsystem = "Remote";
  static constexpr std::chrono::minutes RefetchDataAfter{15};

  explicit BaseRemoteConfigFirebase(std::unique_ptr<RemoteConfigService> service);
  ~BaseRemoteConfigFirebase() override;

  // The remote-configuration service is ready (set by the service start-up).
  static void FirebaseInitialize();
  static bool Initialized() { return initialized_.load(std::memory_order_acquire); }
  static bool Blocked() { return blocked_.load(); }
  static void SetBlocked(bool blocked) { blocked_.store(blocked); }
  static void ResetForTesting() {
    initialized_.store(false);
    blocked_.store(false);
  }
  bool IsReady() const { return Initialized() && !Blocked(); }

  bool CanInitialize() const override;
  void Initialize(IRemoteController* controller) override;
  void RequestUpdate(bool forced) override;
  RemoteDataStatus Status() const override { return status; }
  void TimedOut() override;
  void GetMinMax(const std::string& key, MinMaxFloat& range) override;
  void GetPercentage(const std::string& key, Percentage& chance) override;
  void GetBigValue(const std::string& key, BigValue& value) override;
  void GetString(const std::string& key, std::string& text) override;
  void GetInt(const std::string& key, int& value) override;
  void GetFloat(const std::string& key, float& value) override;
  void GetBool(const std::string& key, bool& value) override;

  virtual void SetupDefaults(RemoteData& data) = 0;

  RemoteConfigService& Service() { return *service_; }
  void Pump() override { service_->Pump(); }

 protected:
  void FetchDataAsync();
  void FetchComplete(const RemoteConfigService::FetchTask& task);
  void OnRemoteChanges();
  void OnRemoteFetchFailed();
  template <class T>
  T GetValue(const std::string& key, T defaultValue);
  static void DebugLog(const std::string& text);

  RemoteDataStatus status = RemoteDataStatus::NotInitialized;
  IRemoteController* controller = nullptr;

 private:
  static inline std::atomic<bool> initialized_{false};
  static inline std::atomic<bool> blocked_{false};
  std::unique_ptr<RemoteConfigService> service_;
};

// The game's platform: the defaults, and the service switch record read
// before and after the per-key reading.
class RemoteConfigFirebase : public BaseRemoteConfigFirebase {
 public:
  static constexpr const char* RC_Systems = "Firebase";
  using BaseRemoteConfigFirebase::BaseRemoteConfigFirebase;
  // The game's platform: the local document under the content, the cache in
  // the data folder, HTTP when an endpoint is configured.
  static std::unique_ptr<RemoteConfigFirebase> Create(const RemoteServiceSettings& settings);

  void SetupDefaults(RemoteData& data) override;
  void ReadRemoteSettings(ReadDataTime time) override;
};

}  // namespace qv
