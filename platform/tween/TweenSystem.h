#pragma once
// Steps every running tween once per frame in the frame's update phase, on
// scaled or unscaled time as each tween asks, and finds tweens by id or target.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"

namespace platform {

class TweenSystem : public EngineSystem {
 public:
  // The system of the current engine; null without one.
  static TweenSystem* Current();

  static constexpr int kDefaultTweenCapacity = 200;
  static constexpr int kDefaultSequenceCapacity = 50;

  // Sizes the pool. Set once at start-up; a later call only logs a warning.
  // Running past the size still works, but logs a warning and grows it.
  void SetCapacity(int tweens, int sequences);
  int tweenCapacity() const { return tweenCapacity_; }
  int sequenceCapacity() const { return sequenceCapacity_; }

  int order() const override { return 50; }
  void Update(float dt) override;
  // Steps by explicit times (tests and tools).
  void Step(float scaledDt, float unscaledDt);

  // Takes ownership of a new tween; it starts playing at the next step.
  void Add(std::shared_ptr<Tween> tween);

  // Live tweens (sequence children included), in creation order.
  std::vector<std::shared_ptr<Tween>> All() const;
  std::vector<std::shared_ptr<Tween>> ById(std::string_view id) const;
  std::vector<std::shared_ptr<Tween>> OfTarget(const Object* target) const;
  int tweenCount() const;
  // Tweens the system still holds, ended ones included until it compacts.
  size_t heldCount() const { return tweens_.size(); }
  int sequenceCount() const;

  // Each answers how many tweens it touched (top-level ones only).
  int Restart(std::string_view id, bool includeDelay = true);
  int Restart(const Object* target, std::string_view id, bool includeDelay = true);
  int Complete(std::string_view id, bool withCallbacks = true);
  int Complete(const Object* target, bool withCallbacks = true);
  int Rewind(std::string_view id);
  int Rewind(const Object* target);
  int Kill(std::string_view id, bool complete = false);
  int Kill(const Object* target, bool complete = false);
  void KillAll(bool complete = false);

 private:
  template <class Pred, class Act>
  int ForEach(Pred&& pred, Act&& act);
  void CheckCapacity();
  void Compact();

  std::vector<std::shared_ptr<Tween>> tweens_;
  int tweenCapacity_ = kDefaultTweenCapacity;
  int sequenceCapacity_ = kDefaultSequenceCapacity;
  bool capacitySet_ = false;
  int stepping_ = 0;
};

}  // namespace platform
