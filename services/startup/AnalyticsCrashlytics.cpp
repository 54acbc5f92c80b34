#include "services/startup/AnalyticsCrashlytics.h"

#include <fstream>
#include <mutex>

#include "platform/storage/DataFolder.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
std::mutex gReportMutex;
std::mutex gSubscribeMutex;
DevLog::SubscriptionId gSubscription = 0;
}  // namespace

std::filesystem::path AnalyticsCrashlytics::ReportFile() {
  return platform::storage::DataFolder() / "crash-reports.log";
}

void AnalyticsCrashlytics::LogError(const platform::Object* /*context*/,
                                    const std::string& taggedMsg) {
  if (!CollectionEnabled()) return;
  std::lock_guard lock(gReportMutex);
  std::error_code ec;
  std::filesystem::create_directories(ReportFile().parent_path(), ec);
  std::ofstream out(ReportFile(), std::ios::app);
  if (out) out << "non-fatal: " << taggedMsg << '\n';
}

void AnalyticsCrashlytics::FirebaseInitialize() {}

void AnalyticsCrashlytics::Subscribe() {
  // The error log's listener list is published atomically; the lock only
  // keeps two threads from both adding the reporter.
  std::lock_guard lock(gSubscribeMutex);
  if (gSubscription != 0) return;
  gSubscription = DevLog::SubscribeError(&AnalyticsCrashlytics::LogError);
}

void AnalyticsCrashlytics::UnsubscribeForTesting() {
  std::lock_guard lock(gSubscribeMutex);
  if (gSubscription != 0) DevLog::UnsubscribeError(gSubscription);
  gSubscription = 0;
}

}  // namespace qv
