#include "toolkit/Popup.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/TweenAnimation.h"

namespace qv {

void Popup::Start() {
  platform::GameObject* go = gameObject();
  if (!hideTweenId.empty()) {
    auto hides = platform::TweenAnimation::WithId(*go, hideTweenId);
    if (!hides.empty()) {
      platform::Ref<platform::GameObject> self(go);
      hides.front()->onComplete.AddListener([self] {
        if (platform::GameObject* g = self.get())
          if (g->scene()) g->scene()->Destroy(g);
      });
    }
  }
  platform::Ref<Popup> me(this);
  for (platform::Button* b : {closeButton.get(), backgroundButton.get()})
    if (b)
      b->onClick.AddListener([me] {
        if (Popup* p = me.get()) p->Close();
      });
  go->SetActive(true);
  if (!showTweenId.empty())
    for (platform::TweenAnimation* a : platform::TweenAnimation::WithId(*go, showTweenId))
      a->Restart(true);
}

void Popup::Close() {
  if (hideTweenId.empty()) return;
  auto hides = platform::TweenAnimation::WithId(*gameObject(), hideTweenId);
  if (hides.empty()) return;
  closing_ = true;
  for (platform::TweenAnimation* a : hides) a->Restart(true);
}

}  // namespace qv
