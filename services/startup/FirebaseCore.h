#pragma once
// The remote services' layer: one dependency check of the service SDK (on a
// worker thread), then analytics, remote configuration and crash reporting
// come up; the service switch record "Firebase" turns each of them off.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "core/IRemoteConfig.h"
#include "platform/serial/Fields.h"

namespace qv {

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavilableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdaterequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7
};

class FirebaseCore {
 public:
  static constexpr const char* SavePrefix = "GFB_";

  // The service switch record, read under "Firebase".
  class EnabledSystems : public IRemoteConfig {
   public:
    bool analytics = true;
    bool crashlytics = true;
    bool remoteConfig = true;
    template <class V>
    void Fields(V& v) {
      v("analytics", analytics);
      v("crashlytics", crashlytics);
      v("remoteConfig", remoteConfig);
    }
    std::string FieldName() const override { return "firebase"; }
    bool SanityCheck() const override { return true; }
  };

  FirebaseCore() = delete;

  // Starts the dependency check unless the services are ready or a check runs.
  static void Initialize();
  // The services are initialised; seen true, everything the check set up is visible.
  static bool FirebaseReady() { return ready_.load(std::memory_order_acquire); }
  // The last check finished without the services (they stay off until a new check).
  static bool CheckFailed() { return failed_.load(std::memory_order_acquire); }
  static DependencyStatus dependencyStatus() { return status_.load(std::memory_order_acquire); }

  static void SetSystems(const EnabledSystems& enabledSystems);
  static bool AnalyticsBlocked() { return analyticsBlocked_.load(); }

  // The services' debug trace: discarded.
  static void DebugLog(const std::string& /*subsystem*/, const std::string& /*text*/) {}

  // The SDK's check-and-fix; answers Available unless a test says otherwise.
  using DependencyCheck = std::function<DependencyStatus()>;
  static void SetDependencyCheckForTesting(DependencyCheck check);
  // Waits for a running check, then forgets everything (tests only).
  static void ResetForTesting();
  // Blocks until a running check has completed.
  static void WaitForCheck();
  // Gives a running check up to `limit` of wall-clock time to complete; true
  // when none is running any more. A frame that polls the check waits this
  // long, so a run with simulated frame times never outruns the check.
  static bool WaitForCheckFor(std::chrono::milliseconds limit);
  static bool Checking() { return checking_.load(std::memory_order_acquire); }

 private:
  static void CompleteCheck(DependencyStatus status);

  static inline std::atomic<bool> ready_{false};
  static inline std::atomic<bool> failed_{false};
  static inline std::atomic<bool> checking_{false};
  static inline std::atomic<bool> analyticsBlocked_{false};
  static inline std::atomic<DependencyStatus> status_{DependencyStatus::UnavailableOther};
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::DependencyStatus, {Available, "Available"},
                   {UnavailableDisabled, "UnavailableDisabled"},
                   {UnavailableInvalid, "UnavailableInvalid"},
                   {UnavilableMissing, "UnavilableMissing"},
                   {UnavailablePermission, "UnavailablePermission"},
                   {UnavailableUpdaterequired, "UnavailableUpdaterequired"},
                   {UnavailableUpdating, "UnavailableUpdating"},
                   {UnavailableOther, "UnavailableOther"});
