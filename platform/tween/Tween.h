#pragma once
// Tweens animate a value over time: a Tweener drives one value from its start
// (read when the tween first runs, after its delay) to an end value; a
// Sequence plays tweens and callbacks on one time line.
//
// Tweens are owned by the TweenSystem and handed out as shared pointers; a
// killed tween stays a valid, inert object for whoever still holds it. A tween
// with a target dies quietly once its target is destroyed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Ease.h"

namespace platform {

enum class LoopType { Restart, Yoyo };

class Sequence;
class TweenSystem;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- settings (chainable) ---
  Tween& SetDelay(float seconds);
  // Total loops; -1 loops for ever. Fewer than 1 (other than -1) means 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0);
  // An authored curve over 0..1 replaces the ease.
  Tween& SetEase(AnimationCurve curve);
  // true: runs on unscaled (real) time, so it plays while the time scale is 0.
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetId(std::string id);
  // The object whose destruction ends the tween and by which it can be found.
  Tween& SetTarget(const Object* target);
  // Kill on completion (default true). Authored tweens keep themselves for restarts.
  Tween& SetAutoKill(bool autoKill);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  Tween& OnStart(Callback cb);
  Tween& OnUpdate(Callback cb);
  // After each loop but the last.
  Tween& OnStepComplete(Callback cb);
  Tween& OnComplete(Callback cb);
  Tween& OnKill(Callback cb);
  // Adds a completion action after any already set.
  Tween& AddOnComplete(Callback cb);
  void SetDuration(float seconds);

  // --- state ---
  const std::string& id() const { return id_; }
  const Object* target() const { return target_.get(); }
  float delay() const { return delay_; }
  float duration() const { return duration_; }
  // Duration times loops (infinity for endless loops).
  float fullDuration() const;
  int loops() const { return loops_; }
  float elapsed() const { return position_; }
  bool isUnscaled() const { return unscaled_; }
  bool autoKill() const { return autoKill_; }
  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
  bool IsComplete() const { return complete_; }
  bool IsInSequence() const { return inSequence_; }
  int completedLoops() const { return completedLoops_; }

  // --- control ---
  void Play();
  void Pause();
  // From the beginning; with includeDelay the delay plays again.
  void Restart(bool includeDelay = true);
  // Jumps to the end; completion callbacks run only when asked.
  void Complete(bool withCallbacks = true);
  // Back to the start value, paused.
  void Rewind();
  // Ends the tween for good (completing it first when asked).
  void Kill(bool complete = false);
  // Moves to a time (delay excluded), optionally playing on from there.
  void Goto(float time, bool andPlay = false);

  // Advances by dt seconds; the system and the owning sequence call it.
  void Step(float dt);

 protected:
  Tween() = default;
  // Reads the start values; runs once, the first time the tween runs.
  virtual void Startup() {}
  // Shows progress t of one loop (0..1, before easing).
  virtual void Render(float t, bool forward) = 0;
  virtual void OnRestart() {}
  virtual void OnKilled() {}
  float EaseValue(float t) const;
  bool relative() const { return relative_; }
  // Whether the move being rendered runs callbacks (a sequence passes it on).
  bool callbacksOn() const { return callbacksOn_; }
  bool startupDone() const { return startupDone_; }

  // Moves to position p (delay excluded), running callbacks when asked.
  void GotoPosition(float p, bool callbacks);
  void ResetPlayState();
  void RunCallbacks(std::vector<Callback>& list);
  void Invoke(const Callback& cb, std::string_view what);

 private:
  friend class Sequence;
  friend class TweenSystem;

  std::string id_;
  Ref<Object> target_;
  bool hasTarget_ = false;
  float delay_ = 0;
  float duration_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::Unset;
  float overshoot_ = kDefaultOvershoot;
  float period_ = 0;
  std::optional<AnimationCurve> curve_;
  bool unscaled_ = false;
  bool autoKill_ = true;
  bool relative_ = false;

  float delayElapsed_ = 0;
  float position_ = 0;
  int completedLoops_ = 0;
  bool startupDone_ = false;
  bool started_ = false;
  bool playing_ = true;
  bool complete_ = false;
  bool killed_ = false;
  bool inSequence_ = false;
  bool isSequence_ = false;
  bool callbacksOn_ = true;

  Callback onStart_, onUpdate_, onStepComplete_, onKill_;
  std::vector<Callback> onComplete_;
};

// Drives one value between a start and an end.
class Tweener : public Tween {
 public:
  // apply(eased): shows eased progress (0 start, 1 end, may overshoot);
  // startup(relative): reads the start value when the tween first runs.
  Tweener(float duration, std::function<void(bool relative)> startup,
          std::function<void(float eased)> apply);

 protected:
  void Startup() override;
  void Render(float t, bool forward) override;

 private:
  std::function<void(bool)> startup_;
  std::function<void(float)> apply_;
};

class Sequence : public Tween {
 public:
  Sequence();
  // Adds a tween after everything so far.
  Sequence& Append(const std::shared_ptr<Tween>& tween);
  // Adds a tween at the start time of the last one appended or inserted.
  Sequence& Join(const std::shared_ptr<Tween>& tween);
  Sequence& Insert(float atTime, const std::shared_ptr<Tween>& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(Callback cb);
  Sequence& InsertCallback(float atTime, Callback cb);
  size_t size() const { return items_.size(); }

 protected:
  void Render(float t, bool forward) override;
  void OnRestart() override;
  void OnKilled() override;

 private:
  struct Item {
    float start = 0;
    std::shared_ptr<Tween> tween;  // null for a callback
    Callback callback;
  };
  void Add(float at, const std::shared_ptr<Tween>& tween);
  float ItemLength(const Tween& t) const;

  std::vector<Item> items_;
  float lastStart_ = 0;
  float time_ = -1;  // the last rendered time; -1 before the first
};

}  // namespace platform
