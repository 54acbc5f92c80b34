#pragma once
// The crash reporter: error log lines become non-fatal reports, appended to
// a file in the data folder while collection is on.
#include <atomic>
#include <filesystem>
#include <string>

namespace platform {
class Object;
}

namespace qv {

class AnalyticsCrashlytics {
 public:
  // Reports one error line; may run on any thread that logs an error.
  static void LogError(const platform::Object* context, const std::string& taggedMsg);
  static void FirebaseInitialize();
  static void SetCollectionEnabled(bool enabled) { collecting_.store(enabled); }
  static bool CollectionEnabled() { return collecting_.load(); }
  static std::filesystem::path ReportFile();
  // Adds LogError to the error log once, however many threads ask.
  static void Subscribe();
  static void UnsubscribeForTesting();

 private:
  static inline std::atomic<bool> collecting_{true};
};

}  // namespace qv
