/*
 * Turns logged errors and exceptions into text blocks in one append-only file, each followed by
 * the custom keys. Subscribe hooks LogError into the error log, so errors arrive from whichever
 * thread logs them. One mutex covers both the file and the key map, and a second one covers the
 * subscription.
 */
#include "services/startup/AnalyticsCrashlytics.h"

#include <execinfo.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/storage/DataFolder.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
// Not recursive: code that holds it must not log an error, since the log calls LogError, which
// takes it again.
std::mutex gReportMutex;
std::mutex gSubscribeMutex;
// Zero means not subscribed.
DevLog::SubscriptionId gSubscription = 0;
std::map<std::string, std::string>& Keys() {
  static std::map<std::string, std::string> keys;
  return keys;
}

// The calling thread's frames, one per line, skipping this one.
std::string CaptureStack() {
  void* frames[48];
  // At most 48 frames are taken; the first is this function, which leaves up to 47 lines.
  const int n = backtrace(frames, 48);
  std::string text;
  char** names = backtrace_symbols(frames, n);
  for (int i = 1; i < n; ++i) text += std::string("    ") + (names ? names[i] : "?") + "\n";
  // The names lie in one block, so a single free releases them; they may be null when memory ran
  // out, hence the "?" above.
  std::free(names);
  return text;
}

// Under gReportMutex.
void Append(const std::string& report) {
  std::error_code ec;
  // The error code overload keeps a failure from throwing; the file then fails to open and the
  // report is dropped.
  std::filesystem::create_directories(AnalyticsCrashlytics::ReportFile().parent_path(), ec);
  std::ofstream out(AnalyticsCrashlytics::ReportFile(), std::ios::app);
  if (!out) return;
  out << report << '\n';
  // The map is sorted, so keys world=A and floor=3 give "  keys: floor=3, world=A".
  if (!Keys().empty()) {
    out << "  keys:";
    bool first = true;
    for (const auto& [key, value] : Keys()) {
      out << (first ? " " : ", ") << key << '=' << value;
      first = false;
    }
    out << '\n';
  }
}
}  // namespace

QVLogException::QVLogException(const std::string& message, std::exception_ptr inner)
    : std::runtime_error(message), stackTrace_(CaptureStack()), inner_(std::move(inner)) {}

std::filesystem::path AnalyticsCrashlytics::ReportFile() {
  return platform::storage::DataFolder() / "crash-reports.log";
}

void AnalyticsCrashlytics::LogError(const platform::Object* /*context*/,
                                    const std::string& taggedMsg) {
  if (!CollectionEnabled()) return;
  std::lock_guard lock(gReportMutex);
  Append("non-fatal: " + taggedMsg);
}

void AnalyticsCrashlytics::LogException(const std::exception& exception) {
  if (!CollectionEnabled()) return;
  const auto* traced = dynamic_cast<const QVLogException*>(&exception);
  // An exception that has its own trace keeps it. Otherwise the trace shows where it was reported,
  // not where it was thrown. This is done before locking, so the lock covers only the writing.
  const QVLogException wrapped = traced ? *traced : QVLogException(exception.what(), std::make_exception_ptr(exception));
  std::lock_guard lock(gReportMutex);
  Append("non-fatal exception: " + std::string(wrapped.what()) + "\n  stack:\n" + wrapped.StackTrace());
}

void AnalyticsCrashlytics::SetKeyValue(const std::string& key, const std::string& value) {
  if (!CollectionEnabled()) return;
  try {
    std::lock_guard lock(gReportMutex);
    Keys()[key] = value;
  } catch (...) {
    // A key that cannot be kept is not worth a crash.
  }
}

void AnalyticsCrashlytics::ClearKeysForTesting() {
  std::lock_guard lock(gReportMutex);
  Keys().clear();
}

void AnalyticsCrashlytics::FirebaseInitialize() {}

void AnalyticsCrashlytics::Subscribe() {
  // The error log's listener list is published atomically; the lock only
  // keeps two threads from both adding the reporter.
  std::lock_guard lock(gSubscribeMutex);
  // A repeated call adds no second listener, which would write each error twice.
  if (gSubscription != 0) return;
  gSubscription = DevLog::SubscribeError(&AnalyticsCrashlytics::LogError);
}

void AnalyticsCrashlytics::UnsubscribeForTesting() {
  std::lock_guard lock(gSubscribeMutex);
  if (gSubscription != 0) DevLog::UnsubscribeError(gSubscription);
  // Back to zero, so that Subscribe can add the listener again.
  gSubscription = 0;
}

}  // namespace qv
