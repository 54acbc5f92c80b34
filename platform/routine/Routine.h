#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Blink() {
//     while (true) { Toggle(); co_await Wait(0.5f); }
//   }
//   StartCoroutine(Blink());
//
// A started routine belongs to a component: it ends when that component's object
// is switched off or destroyed, or when it is stopped; disabling only the
// component does not end it. A routine that uses other objects (one started on
// the hub that moves an enemy) is bound to them and ends, without resuming,
// once any of them is destroyed:
//
//   StartCoroutine(Chase(enemy)).BindTo(enemy);
//
// A routine that was never started can be stepped by hand with MoveNext(), which
// runs it to its next wait whatever the wait is.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {

class Component;
class RoutineScheduler;
struct RoutineState;

// --- wait kinds --------------------------------------------------------------
struct NextFrame {};
// Scaled seconds: resumes once the remaining time drops below zero.
struct Wait {
  float seconds;
  explicit Wait(float s) : seconds(s) {}
};
struct WaitRealtime {
  float seconds;
  explicit WaitRealtime(float s) : seconds(s) {}
};
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitFixedStep {};
struct EndOfFrame {};

// Any object with `bool keepWaiting()` can be awaited: it is polled once per frame.
template <class T>
concept CustomWait = requires(T& t) {
  { t.keepWaiting() } -> std::convertible_to<bool>;
};

enum class WaitKind { None, NextFrame, Scaled, Realtime, Until, FixedStep, EndOfFrame, Routine, Custom };

class Routine;

class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  void Stop();
  // Ends the routine, before its next resumption, once `object` (a game object
  // or a component) is destroyed. Null or dead objects end it at once.
  RoutineHandle& BindTo(const Object* object);
  std::shared_ptr<RoutineState> state() const { return state_.lock(); }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
    return !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
  }

 private:
  std::weak_ptr<RoutineState> state_;
};

struct RoutinePromise {
  WaitKind kind = WaitKind::None;
  double remaining = 0;
  std::function<bool()> poll;  // Until: ready when true; Custom: ready when false
  std::shared_ptr<RoutineState> child;
  std::unique_ptr<Routine> manualChild;  // awaited while being stepped by hand
  int setFrame = -1;
  bool setInFixedStep = false;
  RoutineState* state = nullptr;  // set once scheduled
  std::exception_ptr error;

  // Frames come from per-thread free lists by size, so the short routines
  // started on every hit or landed bullet reuse the frames of finished ones.
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  struct Suspend {
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };
  void SetWait(WaitKind k);

  Suspend await_transform(NextFrame) { SetWait(WaitKind::NextFrame); return {}; }
  Suspend await_transform(Wait w) { SetWait(WaitKind::Scaled); remaining = w.seconds; return {}; }
  Suspend await_transform(WaitRealtime w) { SetWait(WaitKind::Realtime); remaining = w.seconds; return {}; }
  Suspend await_transform(WaitUntil w) { SetWait(WaitKind::Until); poll = std::move(w.predicate); return {}; }
  Suspend await_transform(WaitWhile w) {
    SetWait(WaitKind::Until);
    poll = [p = std::move(w.predicate)] { return !p(); };
    return {};
  }
  Suspend await_transform(WaitFixedStep) { SetWait(WaitKind::FixedStep); return {}; }
  Suspend await_transform(EndOfFrame) { SetWait(WaitKind::EndOfFrame); return {}; }
  Suspend await_transform(Routine&& child);
  Suspend await_transform(RoutineHandle other);
  template <CustomWait T>
  Suspend await_transform(T&& waitObject) {
    SetWait(WaitKind::Custom);
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(waitObject));
    poll = [held] { return static_cast<bool>(held->keepWaiting()); };
    return {};
  }
  template <CustomWait T>
  Suspend await_transform(std::shared_ptr<T> waitObject) {
    SetWait(WaitKind::Custom);
    poll = [waitObject] { return static_cast<bool>(waitObject->keepWaiting()); };
    return {};
  }
};

class Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Runs to the next wait, ignoring what the wait asks for; false once finished.
  bool MoveNext();
  WaitKind currentWait() const { return handle_ ? handle_.promise().kind : WaitKind::None; }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// A scheduled routine.
struct RoutineState {
  Routine::Handle handle;
  Ref<Component> owner;
  Component* ownerRaw = nullptr;  // for bookkeeping after the owner died
  std::vector<Ref<Object>> bound;  // the routine ends when one of these goes
  bool finished = false;
  bool running = false;
  bool stopRequested = false;
  ~RoutineState();
};

// Runs every started routine at its point of the frame.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  RoutineHandle Start(Component* owner, Routine routine);
  // Bound from the start, so even the first run waits on the objects being alive.
  RoutineHandle Start(Component* owner, Routine routine, std::vector<Ref<Object>> bound);
  void Stop(const RoutineHandle& handle);
  void StopAll(Component* owner);
  void StopAllOnObject(const class GameObject* object);

  // Frame phases.
  void RunFixedStep();
  void RunUpdate();
  void RunEndOfFrame();

  size_t runningCount() const;
  // Whether one of the objects the routine is bound to was destroyed.
  static bool BoundObjectGone(const RoutineState& s);

 private:
  friend struct RoutinePromise;
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Finish(RoutineState& s);
  bool Ready(RoutinePromise& p, WaitKind phase);
  bool ReadySafely(RoutineState& s, WaitKind phase);
  void Compact();

  std::vector<std::shared_ptr<RoutineState>> routines_;
  int depth_ = 0;
};

}  // namespace platform
