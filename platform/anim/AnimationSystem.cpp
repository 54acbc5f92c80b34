#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/time/Time.h"

namespace platform {

void AnimationSystem::Add(Animator* animator) { animators_.emplace_back(animator); }
void AnimationSystem::Add(Animation* player) { players_.emplace_back(player); }

// Steps the live, enabled members; drops the rest (they list themselves again when enabled).
template <class T, class F>
void AnimationSystem::StepAll(std::vector<Ref<T>>& list, F&& step) {
  size_t count = list.size();  // members added while stepping wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    T* item = list[i].get();
    if (item && item->isActiveAndEnabled()) step(*item);
  }
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const Ref<T>& r) {
                              T* item = r.get();
                              if (!item) return true;
                              if (item->isActiveAndEnabled()) return false;
                              item->run_->listed = false;
                              return true;
                            }),
             list.end());
}

void AnimationSystem::Update(float) {
  float scaled = Time::deltaTime();
  float unscaled = Time::unscaledDeltaTime();
  StepAll(animators_, [&](Animator& a) {
    a.Step(a.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
  });
  StepAll(players_, [&](Animation& p) { p.Step(scaled); });
}

}  // namespace platform
