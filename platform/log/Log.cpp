#include "platform/log/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform::log {
namespace {
std::atomic<int> gVerbosity{static_cast<int>(LogLevel::Error)};
std::mutex gMutex;
Sink gCapture;
}  // namespace

void SetVerbosity(LogLevel minimum) { gVerbosity = static_cast<int>(minimum); }
LogLevel Verbosity() { return static_cast<LogLevel>(gVerbosity.load()); }

void Write(LogLevel level, std::string_view line, const Object* context) {
  std::lock_guard lock(gMutex);
  if (gCapture) gCapture(level, line, context);
  if (static_cast<int>(level) >= gVerbosity.load()) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

Sink SetCaptureSink(Sink sink) {
  std::lock_guard lock(gMutex);
  Sink old = std::move(gCapture);
  gCapture = std::move(sink);
  return old;
}

}  // namespace platform::log
