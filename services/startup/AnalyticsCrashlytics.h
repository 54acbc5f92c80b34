#pragma once
// The crash reporter: error log lines and reported exceptions become
// non-fatal reports, appended to a file in the data folder while collection
// is on, each with the custom keys set so far.
#include <atomic>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {
class Object;
}

namespace qv {

// An exception with the stack trace captured where it was made.
class QVLogException : public std::runtime_error {
 public:
  explicit QVLogException(const std::string& message, std::exception_ptr inner = nullptr);
  const std::string& StackTrace() const { return stackTrace_; }
  std::exception_ptr Inner() const { return inner_; }

 private:
  std::string stackTrace_;
  std::exception_ptr inner_;
};

class AnalyticsCrashlytics {
 public:
  // Reports one error line; may run on any thread that logs an error.
  static void LogError(const platform::Object* context, const std::string& taggedMsg);
  // Reports the exception; one without a trace of its own is wrapped in a
  // QVLogException, which captures one here.
  static void LogException(const std::exception& exception);
  // A custom key written with every later report; nothing while collection
  // is off, and never an exception.
  static void SetKeyValue(const std::string& key, const std::string& value);
  static void FirebaseInitialize();
  static void SetCollectionEnabled(bool enabled) { collecting_.store(enabled); }
  static bool CollectionEnabled() { return collecting_.load(); }
  static std::filesystem::path ReportFile();
  // Adds LogError to the error log once, however many threads ask.
  static void Subscribe();
  static void UnsubscribeForTesting();
  static void ClearKeysForTesting();

 private:
  static inline std::atomic<bool> collecting_{true};
};

}  // namespace qv
