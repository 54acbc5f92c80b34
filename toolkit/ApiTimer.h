#pragma once
// Scoped stopwatch: logs how long the block took when it ends.
#include <chrono>
#include <cstdint>
#include <string>

namespace qv {

class ApiTimer {
 public:
  explicit ApiTimer(std::string text);
  ApiTimer(const ApiTimer&) = delete;
  ApiTimer& operator=(const ApiTimer&) = delete;
  ~ApiTimer() { Dispose(); }

  // Stops the stopwatch and logs the line once.
  void Dispose();
  // The line for a measurement in 100 ns ticks.
  static std::string Describe(const std::string& text, int64_t ticks, const std::string& addMessage);

  std::string m_Text;
  std::string addMessage;

 private:
  std::chrono::steady_clock::time_point m_Start;
  bool disposed_ = false;
};

}  // namespace qv
