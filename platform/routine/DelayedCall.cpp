/*
 * Builds both kinds of delayed call on one coroutine, Repeating, which adds up frame time and
 * calls the action when the sum reaches the due time; a single call is a repeat with a count of 1.
 */
#include "platform/routine/DelayedCall.h"

#include <algorithm>
#include <utility>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/time/Time.h"

namespace platform {

namespace {

double FrameDelta(TimeKind time) {
  return time == TimeKind::Scaled ? Time::deltaTime() : Time::unscaledDeltaTime();
}

// The parameters are copied into the routine's frame, so the routine owns them.
Routine Repeating(double interval, double firstDelay, int count, std::function<void()> action,
                  TimeKind time) {
  double elapsed = 0;
  double due = firstDelay;
  for (int done = 0; count < 0 || done < count;) {
    co_await NextFrame();
    elapsed += FrameDelta(time);
    // The small margin absorbs rounding in the sum. With interval 0.5 and frames of 0.2, calls
    // come at 0.6 and 1.0, because due grows by the interval and not from the late call.
    if (elapsed + 1e-6 < due) continue;
    ++done;
    due += std::max(0.0, interval);
    action();
  }
}

}  // namespace

RoutineHandle DelayedCall(Component* owner, float seconds, std::function<void()> action, TimeKind time) {
  // Cut to 0 because Repeat reads a negative first delay as one interval.
  return Repeat(owner, 0, std::move(action), time, 1, std::max(0.0f, seconds));
}

RoutineHandle Repeat(Component* owner, float interval, std::function<void()> action, TimeKind time,
                     int count, float firstDelay) {
  if (!action || count == 0) return {};
  if (!owner) {
    log::Write(LogLevel::Error, "A delayed call needs a component to belong to");
    return {};
  }
  double first = firstDelay < 0 ? std::max(0.0f, interval) : firstDelay;
  return owner->StartCoroutine(Repeating(interval, first, count, std::move(action), time));
}

}  // namespace platform
