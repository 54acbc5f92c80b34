#include "toolkit/Timer.h"

#include "platform/math/Mathf.h"
#include "platform/text/Format.h"
#include "platform/time/Time.h"

namespace qv {

float Timer::CurrentTime() const { return platform::Time::time(); }

void Timer::Start() {
  float now = CurrentTime();
  start = now;
  done = false;
  end = now + duration;
}

void Timer::StartOnce(float aDuration) {
  float now = CurrentTime();
  start = now;
  done = false;
  end = now + aDuration;
}

void Timer::Stop() {
  start = -1;
  end = -1;
  done = false;
}

bool Timer::IsDone() {
  if (done) return true;
  if (start < 0) return notStartedValue;
  if (end < CurrentTime()) {
    done = true;
    return true;
  }
  return false;
}

float Timer::LerpValue() const {
  if (start == end) return 0;
  return platform::Mathf::Clamp01((CurrentTime() - start) / (end - start));
}

std::string Timer::ToString(int precision, const std::string& extra) const {
  std::string format = "{0:F" + std::to_string(precision) + "}{1}";
  return platform::Format(format, end - CurrentTime(), extra);
}

}  // namespace qv
