#pragma once
// Calls made later or again and again, as routines of the component that asks:
// they own their callable, end with that component's object (and with whatever
// they are bound to), and are cancelled by stopping the handle.
//
//   auto h = DelayedCall(this, 1.5f, [this] { Explode(); });
//   h.BindTo(target);   // dropped if the target goes first
//   h.Stop();           // cancelled
#include <functional>

#include "platform/routine/Routine.h"

namespace platform {

enum class TimeKind { Scaled, Unscaled };

// Runs `action` once, `seconds` from now.
RoutineHandle DelayedCall(Component* owner, float seconds, std::function<void()> action,
                          TimeKind time = TimeKind::Scaled);

// Runs `action` every `interval` seconds, the first time after `firstDelay`
// (negative: after one interval), `count` times (negative: until stopped). The
// schedule does not drift with the frame length; a frame that covers several
// due calls makes one, and the rest follow on the next frames. An interval of
// 0 or less calls once a frame.
RoutineHandle Repeat(Component* owner, float interval, std::function<void()> action,
                     TimeKind time = TimeKind::Scaled, int count = -1, float firstDelay = -1);

}  // namespace platform
