#include "toolkit/DevLog.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <vector>

#ifndef GATERUN_APP_ID
#define GATERUN_APP_ID "com.quorvane.gaterun"
#endif

namespace qv {
namespace {

struct ErrorHandler {
  DevLog::SubscriptionId id;
  DevLog::LogFunction function;
};
using HandlerList = std::vector<ErrorHandler>;

// Lists are never changed once published: writers swap in a new list, so
// readers iterate a consistent snapshot without taking a lock.
std::atomic<std::shared_ptr<const HandlerList>>& ErrorHandlers() {
  static std::atomic<std::shared_ptr<const HandlerList>> handlers{
      std::make_shared<const HandlerList>()};
  return handlers;
}

std::atomic<DevLog::SubscriptionId> gNextId{1};

std::atomic<std::shared_ptr<const DevLog::LogFunction>>& InfoHook() {
  static std::atomic<std::shared_ptr<const DevLog::LogFunction>> hook;
  return hook;
}

std::atomic<std::shared_ptr<const DevLog::LogFunction>>& WarningHook() {
  static std::atomic<std::shared_ptr<const DevLog::LogFunction>> hook;
  return hook;
}

void SetHook(std::atomic<std::shared_ptr<const DevLog::LogFunction>>& slot,
             DevLog::LogFunction hook) {
  slot.store(hook ? std::make_shared<const DevLog::LogFunction>(std::move(hook)) : nullptr);
}

// Applies `change` to the current list and publishes the result, retrying if
// another thread published first.
template <class Change>
void UpdateHandlers(Change change) {
  auto& slot = ErrorHandlers();
  std::shared_ptr<const HandlerList> current = slot.load();
  while (true) {
    auto next = std::make_shared<HandlerList>(*current);
    if (!change(*next)) return;
    std::shared_ptr<const HandlerList> published = std::move(next);
    if (slot.compare_exchange_weak(current, published)) return;
  }
}

std::string Line(std::string_view message) {
  std::string line = DevLog::Tag();
  line += ' ';
  line += message;
  return line;
}

void WriteWithHook(platform::LogLevel level, const platform::Object* context,
                   std::string_view message,
                   std::atomic<std::shared_ptr<const DevLog::LogFunction>>& hook) {
  const std::string line = Line(message);
  platform::log::Write(level, line, context);
  if (const auto function = hook.load()) (*function)(context, line);
}

void WriteError(const platform::Object* context, const std::string& line) {
  platform::log::Write(platform::LogLevel::Error, line, context);
  const std::shared_ptr<const HandlerList> handlers = ErrorHandlers().load();
  for (const ErrorHandler& handler : *handlers) handler.function(context, line);
}

}  // namespace

const std::string& DevLog::Tag() {
  static const std::string tag = TagFor(GATERUN_APP_ID);
  return tag;
}

std::string DevLog::TagFor(std::string_view appId) {
  const std::size_t dot = appId.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? appId : appId.substr(dot + 1);
  std::string tag = "[";
  for (const char c : last) tag += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  tag += ']';
  return tag;
}

void DevLog::Log(const platform::Object* context, std::string_view message) {
  WriteWithHook(platform::LogLevel::Info, context, message, InfoHook());
}

void DevLog::LogWarning(const platform::Object* context, std::string_view message) {
  WriteWithHook(platform::LogLevel::Warning, context, message, WarningHook());
}

void DevLog::LogError(const platform::Object* context, std::string_view message) {
  WriteError(context, Line(message));
}

void DevLog::LogException(const std::exception& e) { WriteError(nullptr, Tag() + e.what()); }

void DevLog::Log(const platform::Object* context, const char* format,
                 std::span<const platform::FormatArg> args) {
  Log(context, FormatSafely(format, args));
}

void DevLog::LogWarning(const platform::Object* context, const char* format,
                        std::span<const platform::FormatArg> args) {
  LogWarning(context, FormatSafely(format, args));
}

void DevLog::LogError(const platform::Object* context, const char* format,
                      std::span<const platform::FormatArg> args) {
  LogError(context, FormatSafely(format, args));
}

std::string DevLog::FormatSafely(const char* format, std::span<const platform::FormatArg> args) {
  try {
    return platform::Format(format, args);
  } catch (const platform::FormatError& e) {
    const std::string text = format != nullptr ? std::string(format) + " " : std::string();
    if (e.kind == platform::FormatError::Format) {
      return text + "(FORMAT EXCEPTION: " + e.what() + ")";
    }
    return text + "(ARGUMENT NULL EXCEPTION: " + e.what() + ")";
  }
}

void DevLog::LogWithTime(const platform::Object*, std::string_view) {}

void DevLog::TraceHelper() { platform::log::Write(platform::LogLevel::Info, "", nullptr); }

DevLog::SubscriptionId DevLog::SubscribeError(LogFunction handler) {
  const SubscriptionId id = gNextId.fetch_add(1);
  UpdateHandlers([&](HandlerList& list) {
    list.push_back({id, handler});
    return true;
  });
  return id;
}

void DevLog::UnsubscribeError(SubscriptionId id) {
  UpdateHandlers([&](HandlerList& list) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const ErrorHandler& h) { return h.id == id; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
  });
}

void DevLog::SetInfoHookForTesting(LogFunction hook) { SetHook(InfoHook(), std::move(hook)); }

void DevLog::SetWarningHookForTesting(LogFunction hook) { SetHook(WarningHook(), std::move(hook)); }

}  // namespace qv
