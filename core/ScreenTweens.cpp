#include "core/ScreenTweens.h"

#include <algorithm>

#include "platform/tween/Tween.h"
#include "platform/ui/TweenAnimation.h"

namespace qv {

int RestartTweens(platform::GameObject* go, std::string_view id) {
  if (!go || id.empty()) return 0;
  return platform::TweenAnimation::Restart(*go, id, true);
}

int RestartAllTweens(platform::GameObject* go) {
  if (!go) return 0;
  int n = 0;
  for (platform::TweenAnimation* t : go->GetComponents<platform::TweenAnimation>()) {
    t->Restart(true);
    ++n;
  }
  return n;
}

int CompleteTweens(platform::GameObject* go, std::string_view id) {
  if (!go || id.empty()) return 0;
  return platform::TweenAnimation::Complete(*go, id, true);
}

int RewindTweens(platform::GameObject* go, std::string_view id) {
  if (!go || id.empty()) return 0;
  return platform::TweenAnimation::Rewind(*go, id);
}

float LongestTween(platform::GameObject* go) {
  if (!go) return 0;
  float longest = 0;
  std::vector<platform::TweenAnimation*> tweens;
  go->GetComponentsInChildren(tweens, true);
  for (platform::TweenAnimation* t : tweens)
    longest = std::max(longest, t->delay + t->duration);
  return longest;
}

int BindTweenEnd(platform::GameObject* go, std::string_view id, std::function<void()> done) {
  if (!go || id.empty() || !done) return 0;
  std::vector<platform::TweenAnimation*> tweens = platform::TweenAnimation::WithId(*go, id, true);
  if (tweens.empty()) return 0;
  // The longest one ends last; its end is the screen's end.
  platform::TweenAnimation* last = tweens.front();
  for (platform::TweenAnimation* t : tweens)
    if (t->delay + t->duration > last->delay + last->duration) last = t;
  last->onComplete.AddListener(std::move(done));
  return static_cast<int>(tweens.size());
}

void SetActive(platform::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

}  // namespace qv
