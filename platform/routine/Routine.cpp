#include "platform/routine/Routine.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Guarded.h"
#include "platform/time/Time.h"

namespace platform {

namespace {
// Every started routine has a state (a hit's flash, a stopped bullet's
// clean-up); the blocks of finished ones wait here for the next start instead
// of going back to the heap. One list per thread, given back when it ends.
struct StateBlocks {
  // The link is written into the unused block itself, so the list needs no memory of its own.
  struct Free {
    Free* next;
  };
  Free* head = nullptr;
  std::size_t size = 0;  // the one block size handed out here
  bool gone = false;
  ~StateBlocks() {
    while (Free* b = head) {
      head = b->next;
      ::operator delete(b);
    }
    gone = true;
  }
};
thread_local StateBlocks tStateBlocks;

// std::allocate_shared rebinds this to its own type, which holds the state and the reference
// counts together. Blocks are therefore matched by size in bytes, not by T.
template <class T>
struct StateAllocator {
  using value_type = T;
  StateAllocator() = default;
  template <class U>
  StateAllocator(const StateAllocator<U>&) {}
  T* allocate(std::size_t n) {
    StateBlocks& b = tStateBlocks;
    const std::size_t bytes = n * sizeof(T);
    if (!b.gone && b.head && bytes == b.size) {
      StateBlocks::Free* f = b.head;
      b.head = f->next;
      return reinterpret_cast<T*>(f);
    }
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    StateBlocks& b = tStateBlocks;
    const std::size_t bytes = n * sizeof(T);
    // The first block given back sets the size for this thread's list. Blocks of another size, or
    // too small to hold the link, go to the heap.
    if (b.gone || bytes < sizeof(StateBlocks::Free) || (b.size != 0 && bytes != b.size)) {
      ::operator delete(p);
      return;
    }
    b.size = bytes;
    auto* f = reinterpret_cast<StateBlocks::Free*>(p);
    f->next = b.head;
    b.head = f;
  }
  template <class U>
  friend bool operator==(const StateAllocator&, const StateAllocator<U>&) {
    return true;
  }
};

// Coroutine frames, in size classes of 64 bytes up to 2 KiB (a larger frame
// goes straight to the heap). A finished routine's frame waits for the next
// routine of its class; each class keeps at most a few thousand, so a burst
// does not stay held. One set of lists per thread, given back when it ends.
struct FrameBlocks {
  static constexpr std::size_t kStep = 64;
  static constexpr std::size_t kClasses = 32;
  static constexpr std::size_t kKeep = 4096;
  struct Free {
    Free* next;
  };
  Free* heads[kClasses] = {};
  std::size_t counts[kClasses] = {};
  bool gone = false;
  ~FrameBlocks() {
    for (Free*& head : heads)
      while (Free* b = head) {
        head = b->next;
        ::operator delete(b);
      }
    gone = true;
  }
  static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }
};
thread_local FrameBlocks tFrameBlocks;

// One line per routine that throws, naming its owner; the routine ends.
void LogRoutineError(std::exception_ptr e, const Object* owner) {
  try {
    // Rethrown so that LogCallbackThrow runs while this is the current exception.
    std::rethrow_exception(e);
  } catch (...) {
    LogCallbackThrow("A routine", owner);
  }
}
}  // namespace

void* RoutinePromise::operator new(std::size_t size) {
  FrameBlocks& b = tFrameBlocks;
  const std::size_t c = FrameBlocks::ClassOf(size);
  if (b.gone || c >= FrameBlocks::kClasses) return ::operator new(size);
  if (FrameBlocks::Free* f = b.heads[c]) {
    b.heads[c] = f->next;
    --b.counts[c];
    return f;
  }
  return ::operator new((c + 1) * FrameBlocks::kStep);
}

void RoutinePromise::operator delete(void* frame, std::size_t size) noexcept {
  FrameBlocks& b = tFrameBlocks;
  const std::size_t c = FrameBlocks::ClassOf(size);
  if (b.gone || c >= FrameBlocks::kClasses || b.counts[c] >= FrameBlocks::kKeep) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FrameBlocks::Free*>(frame);
  f->next = b.heads[c];
  b.heads[c] = f;
  ++b.counts[c];
}

Routine RoutinePromise::get_return_object() {
  return Routine(Routine::Handle::from_promise(*this));
}

// Clears what the last wait left behind, so callers must set remaining, poll or child after this
// call, not before. The frame number and fixed-step flag are what Ready uses to decide when the
// wait may end.
void RoutinePromise::SetWait(WaitKind k) {
  kind = k;
  remaining = 0;
  poll = nullptr;
  child.reset();
  setFrame = Time::frameCount();
  setInFixedStep = Time::inFixedTimeStep();
}

RoutinePromise::Suspend RoutinePromise::await_transform(Routine&& childRoutine) {
  SetWait(WaitKind::Routine);
  if (state) {
    Engine* engine = Engine::Current();
    Component* owner = state->owner.get();
    if (engine && owner) {
      // The child uses what its parent uses, so it is bound to the same objects.
      RoutineHandle h = engine->routines().Start(owner, std::move(childRoutine), state->bound);
      // Start has already run the child to its first wait. If it ended there, the parent goes on
      // without suspending.
      if (!h.IsRunning()) return {true};
      child = h.state();
      return {};
    }
    return {true};
  }
  // Stepped by hand: the child is stepped by hand too.
  manualChild = std::make_unique<Routine>(std::move(childRoutine));
  if (!manualChild->MoveNext()) {
    manualChild.reset();
    return {true};
  }
  return {};
}

RoutinePromise::Suspend RoutinePromise::await_transform(RoutineHandle other) {
  SetWait(WaitKind::Routine);
  if (!other.IsRunning()) return {true};
  child = other.state();
  return {};
}

// A child awaited by hand takes the steps until it ends; the parent then resumes within the same
// call.
bool Routine::MoveNext() {
  if (done()) return false;
  RoutinePromise& p = handle_.promise();
  if (p.manualChild) {
    if (p.manualChild->MoveNext()) return true;
    p.manualChild.reset();
  }
  handle_.resume();
  if (p.error) {
    LogRoutineError(p.error, nullptr);
    p.error = nullptr;
    // Destroys the coroutine frame and the promise in it, so p must not be used afterwards.
    Reset();
    return false;
  }
  return !handle_.done();
}

RoutineState::~RoutineState() {
  if (handle) handle.destroy();
}

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  return s && !s->finished;
}

void RoutineHandle::Stop() {
  if (auto s = state_.lock())
    if (Engine* e = Engine::Current()) e->routines().Stop(*this);
}

RoutineScheduler::~RoutineScheduler() {
  // Finishing each one, rather than just clearing the list, also lowers the owners' counts and
  // marks states that somebody still holds.
  for (auto& s : routines_) Finish(*s);
  routines_.clear();
}

RoutineHandle& RoutineHandle::BindTo(const Object* object) {
  auto s = state_.lock();
  if (!s || s->finished) return *this;
  // The routine it is awaiting right now does its work, so it is bound too.
  for (RoutineState* at = s.get(); at && !at->finished;) {
    at->bound.emplace_back(const_cast<Object*>(object));
    // Follows the chain of awaited routines down to the innermost one.
    at = at->handle ? at->handle.promise().child.get() : nullptr;
  }
  // A running routine is left alone here; Resume tests its bindings before the next resumption.
  if (!s->running && RoutineScheduler::BoundObjectGone(*s))
    if (Engine* e = Engine::Current()) e->routines().Stop(*this);
  return *this;
}

bool RoutineScheduler::BoundObjectGone(const RoutineState& s) {
  for (const Ref<Object>& r : s.bound) {
    Object* o = r.get();
    if (!o) return true;
    // A deferred destroy counts from the call, not from the end of the frame,
    // and a destroyed parent takes its children with it.
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (auto* c = dynamic_cast<Component*>(o)) {
      if (c->isDestroying()) return true;
      go = c->gameObject();
    }
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
      if (t->gameObject()->isDestroying()) return true;
  }
  return false;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  return Start(owner, std::move(routine), {});
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, std::vector<Ref<Object>> bound) {
  // On each early return the routine parameter still owns the coroutine frame and destroys it.
  if (!routine.valid() || routine.done()) return {};
  if (!owner || Object::Resolve(owner->handleSlot(), owner->handleGeneration()) != owner ||
      owner->isDestroying()) {
    log::Write(LogLevel::Error, "Coroutine couldn't be started because its owner was destroyed");
    return {};
  }
  GameObject* go = owner->gameObject();
  if (!go || !go->activeInHierarchy()) {
    log::Write(LogLevel::Error, "Coroutine couldn't be started because the game object '" +
                                    (go ? go->name() : std::string()) + "' is inactive!");
    return {};
  }
  auto s = std::allocate_shared<RoutineState>(StateAllocator<RoutineState>{});
  s->handle = routine.release();
  s->owner = owner;
  s->ownerRaw = owner;
  s->bound = std::move(bound);
  // Must be set before the first Resume: await_transform takes a null state to mean that the
  // routine is stepped by hand.
  s->handle.promise().state = s.get();
  ++owner->routineCount_;
  // Listed before it runs, so a StopAll from inside its first run finds it.
  routines_.push_back(s);
  Resume(s);
  return RoutineHandle(s);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->finished || !s->handle) return;
  if (!s->bound.empty() && BoundObjectGone(*s)) {
    Finish(*s);
    return;
  }
  s->running = true;
  ++depth_;
  s->handle.resume();  // the body's throws land in the promise, never here
  --depth_;
  s->running = false;
  // The promise is still there after the resume: Stop only sets a flag on a running routine, and
  // final_suspend keeps a completed frame until Finish destroys it.
  RoutinePromise& p = s->handle.promise();
  if (p.error) {
    LogRoutineError(p.error, s->owner.get());
    p.error = nullptr;
    Finish(*s);
  } else if (s->handle.done() || s->stopRequested) {
    Finish(*s);
  }
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (s.finished) return;
  // Marked and emptied before the destroy, because destructors of the routine's locals run there
  // and may call Stop on this same routine. The flag also makes the owner's count fall only once.
  s.finished = true;
  if (s.handle) {
    auto h = std::exchange(s.handle, {});
    h.destroy();
  }
  if (Component* owner = s.owner.get()) --owner->routineCount_;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto s = handle.state();
  if (!s || s->finished) return;
  if (s->running) {
    s->stopRequested = true;  // ends when it next suspends
    return;
  }
  Finish(*s);
}

void RoutineScheduler::StopAll(Component* owner) {
  if (!owner || owner->routineCount_ == 0) return;
  // By index, with the size read afresh, as destructors run by Finish may start routines and grow
  // the vector.
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    // Compared by raw pointer, which works even when the Ref no longer resolves.
    if (s->finished || s->ownerRaw != owner) continue;
    if (s->running)
      s->stopRequested = true;
    else
      Finish(*s);
  }
  // A component that is going away must not be touched later.
  for (auto& s : routines_)
    if (s->ownerRaw == owner && !s->running) s->ownerRaw = nullptr;
}

void RoutineScheduler::StopAllOnObject(const GameObject* object) {
  for (auto& c : object->components())
    if (c->routineCount_ > 0) StopAll(c.get());
}

// Not a pure test: it takes the frame's delta off timed waits, so it must run once per routine in
// an update. RunUpdate passes NextFrame to cover the kinds that are not tied to a fixed step or
// the end of the frame.
bool RoutineScheduler::Ready(RoutinePromise& p, WaitKind phase) {
  if (phase == WaitKind::FixedStep) return p.kind == WaitKind::FixedStep;
  if (phase == WaitKind::EndOfFrame) return p.kind == WaitKind::EndOfFrame;
  int frame = Time::frameCount();
  // A wait set during Update in frame 10 can end in frame 11 at the earliest; one set in a fixed
  // step of frame 10 can end in that frame's update.
  bool eligible = p.setFrame < frame || (p.setFrame == frame && p.setInFixedStep);
  switch (p.kind) {
    case WaitKind::NextFrame:
      return eligible;
    case WaitKind::Scaled:
      if (!eligible) return false;
      p.remaining -= Time::deltaTime();
      // Strictly below zero, unlike the realtime case. With frames of 0.25, a scaled wait of 0.5
      // ends on the third frame and a realtime one on the second.
      return p.remaining < 0;
    case WaitKind::Realtime:
      if (!eligible) return false;
      p.remaining -= Time::unscaledDeltaTime();
      return p.remaining <= 0;
    case WaitKind::Until:
      return eligible && (!p.poll || p.poll());
    case WaitKind::Custom:
      // The opposite sense of Until: poll holds keepWaiting here, so false means ready.
      return eligible && (!p.poll || !p.poll());
    case WaitKind::Routine:
      // A child started by the await stands behind its parent in routines_, so when it ends during
      // RunUpdate the parent goes on in the next one.
      return !p.child || p.child->finished;
    default:
      return false;
  }
}

bool RoutineScheduler::ReadySafely(RoutineState& s, WaitKind phase) {
  // A wait predicate that throws ends its routine, like a throw in the body.
  bool ready = false;
  if (!detail::Guarded(s.owner.get(), "A routine's wait", [&] { ready = Ready(s.handle.promise(), phase); })) {
    Finish(s);
    return false;
  }
  return ready;
}

void RoutineScheduler::RunFixedStep() {
  // Taken once, so routines started during the pass wait for a later one; Start has already run
  // them to their first wait.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy of the shared pointer, since a resumed body may start routines and move the vector's
    // storage.
    auto s = routines_[i];
    if (!s->finished && s->handle && ReadySafely(*s, WaitKind::FixedStep)) Resume(s);
  }
  Compact();
}

void RoutineScheduler::RunUpdate() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = routines_[i];
    if (!s->finished && s->handle && ReadySafely(*s, WaitKind::NextFrame)) Resume(s);
  }
  Compact();
}

void RoutineScheduler::RunEndOfFrame() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = routines_[i];
    if (!s->finished && s->handle && ReadySafely(*s, WaitKind::EndOfFrame)) Resume(s);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  // While a routine body is on the stack, a loop further up may be walking routines_ by index;
  // erasing now would shift its entries.
  if (depth_ > 0) return;
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const auto& s) { return s->finished; }),
                  routines_.end());
}

size_t RoutineScheduler::runningCount() const {
  // Finished states can still be listed until the next Compact, so the vector's size would count
  // too many.
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                           [](const auto& s) { return !s->finished; }));
}

}  // namespace platform
