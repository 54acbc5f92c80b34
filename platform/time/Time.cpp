#include "platform/time/Time.h"

#include "platform/scene/Engine.h"

namespace platform {

TimeState& Time::State() {
  static TimeState fallback;
  Engine* e = Engine::Current();
  return e ? e->time() : fallback;
}

float Time::deltaTime() {
  const TimeState& s = State();
  return s.inFixedTimeStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() {
  const TimeState& s = State();
  return s.inFixedTimeStep ? s.fixedDeltaTime : s.unscaledDeltaTime;
}
float Time::time() {
  const TimeState& s = State();
  return s.inFixedTimeStep ? s.fixedTime : s.time;
}
float Time::unscaledTime() { return State().unscaledTime; }
double Time::realtimeSinceStartup() { return State().realtimeSinceStartup; }
float Time::timeSinceLevelLoad() { return State().time - State().timeSinceLevelLoadStart; }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  if (seconds > 0) State().fixedDeltaTime = seconds;
}
float Time::fixedTime() { return State().fixedTime; }
int Time::frameCount() { return State().frameCount; }
bool Time::inFixedTimeStep() { return State().inFixedTimeStep; }

}  // namespace platform
