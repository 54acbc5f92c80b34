#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log/Log.h"
#include "platform/scene/Guarded.h"

namespace platform {

// --- settings ---------------------------------------------------------------

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops == -1 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
  ease_ = ease;
  overshoot_ = overshoot;
  period_ = period;
  curve_.reset();
  return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
  curve_ = std::move(curve);
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  unscaled_ = unscaledTime;
  return *this;
}

Tween& Tween::SetId(std::string id) {
  id_ = std::move(id);
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  target_.Reset(const_cast<Object*>(target));
  hasTarget_ = target != nullptr;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  relative_ = relative;
  return *this;
}

Tween& Tween::OnStart(Callback cb) {
  onStart_ = std::move(cb);
  return *this;
}
Tween& Tween::OnUpdate(Callback cb) {
  onUpdate_ = std::move(cb);
  return *this;
}
Tween& Tween::OnStepComplete(Callback cb) {
  onStepComplete_ = std::move(cb);
  return *this;
}
Tween& Tween::OnComplete(Callback cb) {
  onComplete_.clear();
  if (cb) onComplete_.push_back(std::move(cb));
  return *this;
}
Tween& Tween::AddOnComplete(Callback cb) {
  if (cb) onComplete_.push_back(std::move(cb));
  return *this;
}
Tween& Tween::OnKill(Callback cb) {
  onKill_ = std::move(cb);
  return *this;
}

void Tween::SetDuration(float seconds) { duration_ = std::max(0.0f, seconds); }

float Tween::fullDuration() const {
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return duration_ * static_cast<float>(loops_);
}

float Tween::EaseValue(float t) const {
  if (curve_) return curve_->Evaluate(t);
  return Evaluate(ease_, t, overshoot_, period_);
}

// --- control ----------------------------------------------------------------

void Tween::Play() {
  if (!killed_) playing_ = true;
}

void Tween::Pause() { playing_ = false; }

void Tween::ResetPlayState() {
  position_ = 0;
  completedLoops_ = 0;
  started_ = false;
  complete_ = false;
}

void Tween::Restart(bool includeDelay) {
  if (killed_) return;
  if (startupDone_) Render(0, false);
  ResetPlayState();
  OnRestart();
  delayElapsed_ = includeDelay ? 0 : delay_;
  playing_ = true;
}

void Tween::Rewind() {
  if (killed_) return;
  if (startupDone_) Render(0, false);
  ResetPlayState();
  OnRestart();
  delayElapsed_ = 0;
  playing_ = false;
}

void Tween::Complete(bool withCallbacks) {
  if (killed_ || complete_ || loops_ < 0) return;
  delayElapsed_ = delay_;
  GotoPosition(fullDuration(), withCallbacks);
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) Complete(true);
  if (killed_) return;  // completion may have killed it already
  killed_ = true;
  playing_ = false;
  OnKilled();
  if (onKill_) {
    Callback cb = std::move(onKill_);
    Invoke(cb, "A tween's kill callback");
  }
}

void Tween::Goto(float time, bool andPlay) {
  if (killed_) return;
  delayElapsed_ = delay_;
  if (complete_ && time < fullDuration()) complete_ = false;
  if (time < position_) {
    // Going back: start again from the beginning so loop state is right.
    if (startupDone_) Render(0, false);
    ResetPlayState();
    OnRestart();
  }
  GotoPosition(std::max(0.0f, time), false);
  if (!killed_) playing_ = andPlay && !complete_;
}

// --- stepping ---------------------------------------------------------------

void Tween::Step(float dt) {
  if (killed_ || !playing_ || complete_) return;
  if (hasTarget_ && !target_) {
    Kill();
    return;
  }
  if (delayElapsed_ < delay_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay_) return;
    dt = delayElapsed_ - delay_;
    delayElapsed_ = delay_;
  }
  GotoPosition(position_ + dt, true);
}

void Tween::Invoke(const Callback& cb, std::string_view what) {
  // A throwing callback is logged with the tween's target; the tween still
  // finishes its step (and is killed when done), so the system keeps compacting.
  if (cb) detail::Guarded(target_.get(), what, cb);
}

void Tween::RunCallbacks(std::vector<Callback>& list) {
  // A callback may add or clear callbacks; run a copy.
  std::vector<Callback> copy = list;
  for (auto& cb : copy) Invoke(cb, "A tween's completion callback");
}

void Tween::GotoPosition(float p, bool callbacks) {
  if (killed_) return;
  float total = fullDuration();
  if (complete_ && p >= total) return;
  if (!startupDone_) {
    startupDone_ = true;
    Startup();
  }
  if (!started_) {
    started_ = true;
    if (callbacks) Invoke(onStart_, "A tween's start callback");
  }
  bool ending = p >= total;
  if (ending) p = total;
  position_ = p;

  int loopIndex;
  float t;
  if (ending) {
    loopIndex = loops_ - 1;
    t = 1;
  } else if (duration_ <= 0) {
    loopIndex = 0;
    t = 1;
  } else {
    loopIndex = static_cast<int>(std::floor(p / duration_));
    t = (p - static_cast<float>(loopIndex) * duration_) / duration_;
  }
  bool backwards = loopType_ == LoopType::Yoyo && (loopIndex % 2) == 1;
  callbacksOn_ = callbacks;
  Render(backwards ? 1 - t : t, !backwards);

  int loopsDone = ending ? loops_ : loopIndex;
  int newLoops = loopsDone - completedLoops_;
  completedLoops_ = loopsDone;
  if (callbacks) Invoke(onUpdate_, "A tween's update callback");
  if (callbacks && onStepComplete_) {
    int steps = ending ? newLoops - 1 : newLoops;
    for (int i = 0; i < steps; ++i) Invoke(onStepComplete_, "A tween's loop callback");
  }
  if (ending) {
    complete_ = true;
    playing_ = false;
    if (callbacks) RunCallbacks(onComplete_);
    if (autoKill_ && !inSequence_) Kill();
  }
}

// --- Tweener ----------------------------------------------------------------

Tweener::Tweener(float duration, std::function<void(bool)> startup,
                 std::function<void(float)> apply)
    : startup_(std::move(startup)), apply_(std::move(apply)) {
  SetDuration(duration);
}

void Tweener::Startup() {
  if (startup_) startup_(relative());
}

void Tweener::Render(float t, bool /*forward*/) {
  // The ends are exact, whatever the ease computes in between.
  float eased = t <= 0 ? 0 : (t >= 1 ? 1 : EaseValue(t));
  if (apply_) apply_(eased);
}

// --- Sequence ---------------------------------------------------------------

Sequence::Sequence() {
  isSequence_ = true;
  SetEase(Ease::Linear);
}

float Sequence::ItemLength(const Tween& t) const {
  float loops = t.loops_ < 0 ? 1.0f : static_cast<float>(t.loops_);
  return t.delay_ + t.duration_ * loops;
}

void Sequence::Add(float at, const std::shared_ptr<Tween>& tween) {
  if (!tween || tween.get() == this) return;
  if (tween->inSequence_) {
    log::Write(LogLevel::Warning, "[Tween] A tween can sit in one sequence only; ignored");
    return;
  }
  tween->inSequence_ = true;
  tween->playing_ = false;
  if (tween->loops_ < 0) tween->loops_ = 1;  // an endless child would never let the sequence end
  items_.push_back({at, tween, {}});
  lastStart_ = at;
  SetDuration(std::max(duration(), at + ItemLength(*tween)));
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
  Add(duration(), tween);
  return *this;
}

Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween) {
  Add(lastStart_, tween);
  return *this;
}

Sequence& Sequence::Insert(float atTime, const std::shared_ptr<Tween>& tween) {
  Add(std::max(0.0f, atTime), tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  SetDuration(duration() + std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(Callback cb) {
  return InsertCallback(duration(), std::move(cb));
}

Sequence& Sequence::InsertCallback(float atTime, Callback cb) {
  items_.push_back({std::max(0.0f, atTime), nullptr, std::move(cb)});
  SetDuration(std::max(duration(), atTime));
  return *this;
}

void Sequence::OnRestart() {
  // Children go back to their starts, last first, so earlier ones win.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!it->tween) continue;
    Tween& c = *it->tween;
    if (c.startupDone_) c.Render(0, false);
    c.ResetPlayState();
    c.OnRestart();
  }
  time_ = -1;
}

void Sequence::OnKilled() {
  for (auto& item : items_)
    if (item.tween) item.tween->Kill();
}

void Sequence::Render(float t, bool forward) {
  float time = t * duration();
  if (time < time_) {
    // Moving back (a yoyo loop or a rewind): children follow, last first.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (!it->tween || !it->tween->startupDone_) continue;
      Tween& c = *it->tween;
      float local = time - it->start - c.delay_;
      if (c.complete_ && local < c.fullDuration()) c.complete_ = false;
      if (local < c.position_) {
        c.Render(0, false);
        c.ResetPlayState();
        c.OnRestart();
        if (local > 0) c.GotoPosition(local, false);
      }
    }
    time_ = time;
    return;
  }
  float previous = time_;
  time_ = time;
  for (auto& item : items_) {
    if (killed_) return;
    if (!item.tween) {
      bool crossed =
          item.start <= time && (item.start > previous || (previous < 0 && item.start <= 0));
      if (crossed && forward && callbacksOn()) Invoke(item.callback, "A sequence's callback");
      continue;
    }
    Tween& c = *item.tween;
    if (c.killed_) continue;
    float local = time - item.start - c.delay_;
    if (local < 0) continue;
    c.GotoPosition(local, forward && callbacksOn());
  }
}

}  // namespace platform
