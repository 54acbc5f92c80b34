/*
 * Runs the Firebase dependency check on a worker thread and starts the dependent systems from
 * there once it succeeds. State is published through atomics, with the checking flag cleared last,
 * so whoever sees the check finished also sees its result. One mutex guards the worker and the
 * check function, and another serves only the timed wait.
 */
#include "services/startup/FirebaseCore.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "services/analytics/AnalyticsDestinations.h"
#include "services/remote/BaseRemoteConfigFirebase.h"
#include "services/startup/AnalyticsCrashlytics.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

struct CheckThread {
  std::mutex mutex;
  std::mutex doneMutex;
  std::condition_variable done;
  std::thread worker;
  FirebaseCore::DependencyCheck check;
  // Moves the thread out under the lock and joins it outside, so two callers cannot join the same
  // thread and the lock is not held while waiting.
  void Join() {
    std::thread done;
    {
      std::lock_guard lock(mutex);
      done = std::move(worker);
    }
    if (done.joinable()) done.join();
  }
  // Destroying a std::thread that is still joinable would end the program.
  ~CheckThread() { Join(); }
};

CheckThread& Checker() {
  static CheckThread checker;
  return checker;
}

void NotifyDone() {
  // The flag changes outside doneMutex. Taking the mutex once lets a waiter that has just seen the
  // old flag go to sleep before the notify, which it would otherwise miss until its time limit.
  CheckThread& checker = Checker();
  { std::lock_guard lock(checker.doneMutex); }
  checker.done.notify_all();
}

}  // namespace

bool FirebaseCore::WaitForCheckFor(std::chrono::milliseconds limit) {
  CheckThread& checker = Checker();
  std::unique_lock lock(checker.doneMutex);
  // True at once when no check is running, even if none was started; false if the limit passes
  // first.
  return checker.done.wait_for(lock, limit, [] { return !Checking(); });
}

void FirebaseCore::Initialize() {
  if (FirebaseReady()) return;
  if (checking_.exchange(true)) return;  // one check at a time
  CheckThread& checker = Checker();
  // An earlier worker must be joined before a new thread is assigned over it. It has to happen
  // before the lock below, as Join takes the same mutex.
  checker.Join();
  std::lock_guard lock(checker.mutex);
  DependencyCheck check = checker.check;
  checker.worker = std::thread([check] {
    // With no check function set, the dependencies count as available.
    CompleteCheck(check ? check() : DependencyStatus::Available);
  });
}

// Runs on the worker thread.
void FirebaseCore::CompleteCheck(DependencyStatus status) {
  status_.store(status, std::memory_order_release);
  if (status != DependencyStatus::Available) {
    DevLog::LogError(nullptr, "Could not resolve all Firebase dependencies: {0}",
                     std::string(platform::serial::EnumToName(status)));
    failed_.store(true, std::memory_order_release);
    checking_.store(false, std::memory_order_release);
    NotifyDone();
    return;
  }
  failed_.store(false, std::memory_order_release);
  BaseRemoteConfigFirebase::FirebaseInitialize();
  AnalyticsFirebase::FirebaseInitialize();
  AnalyticsCrashlytics::Subscribe();
  AnalyticsCrashlytics::FirebaseInitialize();
  // Set only after the systems have been started, so a reader that sees ready finds them
  // initialized.
  ready_.store(true, std::memory_order_release);
  checking_.store(false, std::memory_order_release);
  NotifyDone();
}

void FirebaseCore::SetSystems(const EnabledSystems& enabledSystems) {
  // Two of the switches are inverted into blocks: analytics false stores blocked true. Crash
  // reports take theirs unchanged.
  analyticsBlocked_.store(!enabledSystems.analytics);
  BaseRemoteConfigFirebase::SetBlocked(!enabledSystems.remoteConfig);
  AnalyticsCrashlytics::SetCollectionEnabled(enabledSystems.crashlytics);
}

void FirebaseCore::SetDependencyCheckForTesting(DependencyCheck check) {
  CheckThread& checker = Checker();
  std::lock_guard lock(checker.mutex);
  checker.check = std::move(check);
}

void FirebaseCore::WaitForCheck() { Checker().Join(); }

void FirebaseCore::ResetForTesting() {
  // Comes first, or a worker still running could overwrite the flags reset below.
  WaitForCheck();
  ready_.store(false);
  failed_.store(false);
  checking_.store(false);
  analyticsBlocked_.store(false);
  status_.store(DependencyStatus::UnavailableOther);
  BaseRemoteConfigFirebase::ResetForTesting();
  AnalyticsFirebase::ResetForTesting();
  AnalyticsCrashlytics::SetCollectionEnabled(true);
  AnalyticsCrashlytics::UnsubscribeForTesting();
}

}  // namespace qv
