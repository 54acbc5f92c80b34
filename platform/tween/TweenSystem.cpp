#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/Guarded.h"
#include "platform/time/Time.h"

namespace platform {

TweenSystem* TweenSystem::Current() { return Engine::CurrentSystem<TweenSystem>(); }

void TweenSystem::SetCapacity(int tweens, int sequences) {
  if (capacitySet_) {
    log::Write(LogLevel::Warning,
               "[Tween] The tween capacity is set once; the new size is ignored");
    return;
  }
  capacitySet_ = true;
  tweenCapacity_ = std::max(1, tweens);
  sequenceCapacity_ = std::max(1, sequences);
  tweens_.reserve(static_cast<size_t>(tweenCapacity_ + sequenceCapacity_));
}

void TweenSystem::CheckCapacity() {
  int t = tweenCount(), s = sequenceCount();
  if (t > tweenCapacity_) {
    int grown = tweenCapacity_ * 2;
    log::Write(LogLevel::Warning, "[Tween] More than " + std::to_string(tweenCapacity_) +
                                      " tweens are running; the capacity grows to " +
                                      std::to_string(grown));
    tweenCapacity_ = grown;
  }
  if (s > sequenceCapacity_) {
    int grown = sequenceCapacity_ * 2;
    log::Write(LogLevel::Warning, "[Tween] More than " + std::to_string(sequenceCapacity_) +
                                      " sequences are running; the capacity grows to " +
                                      std::to_string(grown));
    sequenceCapacity_ = grown;
  }
}

void TweenSystem::Add(std::shared_ptr<Tween> tween) {
  if (!tween) return;
  tweens_.push_back(std::move(tween));
  CheckCapacity();
}

void TweenSystem::Update(float /*dt*/) {
  const TimeState& t = Time::State();
  Step(t.deltaTime, t.unscaledDeltaTime);
}

void TweenSystem::Step(float scaledDt, float unscaledDt) {
  ++stepping_;
  size_t count = tweens_.size();  // tweens made by callbacks start next frame
  for (size_t i = 0; i < count; ++i) {
    // A callback may kill or add tweens, but nothing leaves the list before
    // Compact, which waits for the step to end: the list keeps each one alive
    // without a count of its own here.
    Tween* tw = tweens_[i].get();
    if (!tw->IsActive() || tw->IsInSequence()) continue;
    // A tween whose value setter throws is logged and ends; the others go on.
    // Its target is looked up only then.
    try {
      tw->Step(tw->isUnscaled() ? unscaledDt : scaledDt);
    } catch (...) {
      LogCallbackThrow("A tween's step", tw->target());
      detail::Guarded(tw->target(), "A tween's kill", [&] { tw->Kill(); });
    }
  }
  --stepping_;
  Compact();
}

void TweenSystem::Compact() {
  if (stepping_ > 0) return;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const std::shared_ptr<Tween>& t) {
                                 return !t->IsActive() || (t->hasTarget_ && !t->target_);
                               }),
                tweens_.end());
}

std::vector<std::shared_ptr<Tween>> TweenSystem::All() const {
  std::vector<std::shared_ptr<Tween>> out;
  for (auto& t : tweens_)
    if (t->IsActive()) out.push_back(t);
  return out;
}

std::vector<std::shared_ptr<Tween>> TweenSystem::ById(std::string_view id) const {
  std::vector<std::shared_ptr<Tween>> out;
  for (auto& t : tweens_)
    if (t->IsActive() && t->id() == id) out.push_back(t);
  return out;
}

std::vector<std::shared_ptr<Tween>> TweenSystem::OfTarget(const Object* target) const {
  std::vector<std::shared_ptr<Tween>> out;
  if (!target) return out;
  for (auto& t : tweens_)
    if (t->IsActive() && t->target() == target) out.push_back(t);
  return out;
}

int TweenSystem::tweenCount() const {
  int n = 0;
  for (auto& t : tweens_)
    if (t->IsActive() && !t->isSequence_) ++n;
  return n;
}

int TweenSystem::sequenceCount() const {
  int n = 0;
  for (auto& t : tweens_)
    if (t->IsActive() && t->isSequence_) ++n;
  return n;
}

template <class Pred, class Act>
int TweenSystem::ForEach(Pred&& pred, Act&& act) {
  ++stepping_;
  int n = 0;
  // Copy: acting may run callbacks that add or kill tweens.
  std::vector<std::shared_ptr<Tween>> list = tweens_;
  for (auto& t : list) {
    if (!t->IsActive() || t->IsInSequence() || !pred(*t)) continue;
    detail::Guarded(t->target(), "A tween's control", [&] { act(*t); });
    ++n;
  }
  --stepping_;
  Compact();
  return n;
}

int TweenSystem::Restart(std::string_view id, bool includeDelay) {
  return ForEach([&](Tween& t) { return t.id() == id; },
                 [&](Tween& t) { t.Restart(includeDelay); });
}

int TweenSystem::Restart(const Object* target, std::string_view id, bool includeDelay) {
  return ForEach([&](Tween& t) { return target && t.target() == target && t.id() == id; },
                 [&](Tween& t) { t.Restart(includeDelay); });
}

int TweenSystem::Complete(std::string_view id, bool withCallbacks) {
  return ForEach([&](Tween& t) { return t.id() == id; },
                 [&](Tween& t) { t.Complete(withCallbacks); });
}

int TweenSystem::Complete(const Object* target, bool withCallbacks) {
  return ForEach([&](Tween& t) { return target && t.target() == target; },
                 [&](Tween& t) { t.Complete(withCallbacks); });
}

int TweenSystem::Rewind(std::string_view id) {
  return ForEach([&](Tween& t) { return t.id() == id; }, [](Tween& t) { t.Rewind(); });
}

int TweenSystem::Rewind(const Object* target) {
  return ForEach([&](Tween& t) { return target && t.target() == target; },
                 [](Tween& t) { t.Rewind(); });
}

int TweenSystem::Kill(std::string_view id, bool complete) {
  return ForEach([&](Tween& t) { return t.id() == id; }, [&](Tween& t) { t.Kill(complete); });
}

int TweenSystem::Kill(const Object* target, bool complete) {
  return ForEach([&](Tween& t) { return target && t.target() == target; },
                 [&](Tween& t) { t.Kill(complete); });
}

void TweenSystem::KillAll(bool complete) {
  ForEach([](Tween&) { return true; }, [&](Tween& t) { t.Kill(complete); });
}

}  // namespace platform
