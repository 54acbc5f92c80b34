#pragma once
// Advances every enabled animator and legacy clip player once per frame,
// after the per-frame updates and routines.
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace platform {

class Animator;
class Animation;

class AnimationSystem : public EngineSystem {
 public:
  int order() const override { return -100; }
  void Update(float dt) override;

  void Add(Animator* animator);
  void Add(Animation* player);
  size_t listedCount() const { return animators_.size() + players_.size(); }

 private:
  template <class T, class F>
  static void StepAll(std::vector<Ref<T>>& list, F&& step);
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animation>> players_;
};

}  // namespace platform
