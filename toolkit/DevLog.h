#pragma once
// The game's one logger. Every line starts with the app tag ("[GATERUN] ") so
// it can be picked out of the engine log; error lines also go to subscribers
// (the crash reporter, the in-game console).
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/text/Format.h"

namespace qv {

class DevLog {
 public:
  using LogFunction =
      std::function<void(const platform::Object* context, const std::string& message)>;
  using SubscriptionId = std::uint64_t;

  DevLog() = delete;

  // "[" + last dot-separated part of the app id, upper-cased + "]"; worked out once.
  static const std::string& Tag();
  static std::string TagFor(std::string_view appId);

  static void Log(const platform::Object* context, std::string_view message);
  static void LogWarning(const platform::Object* context, std::string_view message);
  static void LogError(const platform::Object* context, std::string_view message);
  // Tag and what() with no blank between, as the crash reporter expects.
  static void LogException(const std::exception& e);

  // Composite-format forms; a bad format is logged with the reason instead of throwing.
  static void Log(const platform::Object* context, const char* format,
                  std::span<const platform::FormatArg> args);
  static void LogWarning(const platform::Object* context, const char* format,
                         std::span<const platform::FormatArg> args);
  static void LogError(const platform::Object* context, const char* format,
                       std::span<const platform::FormatArg> args);

  template <platform::FormatArgument... A>
  requires(sizeof...(A) > 0) static void Log(const platform::Object* context, const char* format,
                                             const A&... args) {
    Log(context, FormatSafely(format, args...));
  }
  template <platform::FormatArgument... A>
  requires(sizeof...(A) > 0) static void LogWarning(const platform::Object* context,
                                                    const char* format, const A&... args) {
    LogWarning(context, FormatSafely(format, args...));
  }
  template <platform::FormatArgument... A>
  requires(sizeof...(A) > 0) static void LogError(const platform::Object* context,
                                                  const char* format, const A&... args) {
    LogError(context, FormatSafely(format, args...));
  }

  // Formatted text, or the format with the reason appended when it is malformed.
  static std::string FormatSafely(const char* format, std::span<const platform::FormatArg> args);
  template <platform::FormatArgument... A>
  static std::string FormatSafely(const char* format, const A&... args) {
    const std::array<platform::FormatArg, sizeof...(A)> list{platform::FormatArg(args)...};
    return FormatSafely(format, std::span<const platform::FormatArg>(list));
  }

  // Timed lines were only for profiling builds; kept so call sites compile.
  static void LogWithTime(const platform::Object* context, std::string_view message);
  // An empty info line, handy as a breakpoint or separator.
  static void TraceHelper();

  // Error handlers run in subscription order on the logging thread. Safe to call
  // from any thread, including while other threads log.
  static SubscriptionId SubscribeError(LogFunction handler);
  static void UnsubscribeError(SubscriptionId id);

  // Test seams for the info and warning hooks; pass an empty function to clear.
  static void SetInfoHookForTesting(LogFunction hook);
  static void SetWarningHookForTesting(LogFunction hook);
};

}  // namespace qv
