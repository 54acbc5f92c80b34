#include "toolkit/ApiTimer.h"

#include "platform/text/Format.h"
#include "toolkit/DevLog.h"

namespace qv {

ApiTimer::ApiTimer(std::string text)
    : m_Text(std::move(text)), m_Start(std::chrono::steady_clock::now()) {}

std::string ApiTimer::Describe(const std::string& text, int64_t ticks,
                               const std::string& addMessage) {
  if (ticks > 999) {
    int64_t wholeMs = ticks / 10000;
    return DevLog::FormatSafely("Profiled {0}: {1:0.00}ms {2}", text, wholeMs, addMessage);
  }
  return DevLog::FormatSafely("Profiled {0}: {1} ticks {2}", text, ticks, addMessage);
}

void ApiTimer::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  auto elapsed = std::chrono::steady_clock::now() - m_Start;
  int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
  DevLog::Log(nullptr, Describe(m_Text, ticks, addMessage));
}

}  // namespace qv
