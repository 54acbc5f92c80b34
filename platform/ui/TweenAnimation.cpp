#include "platform/ui/TweenAnimation.h"

#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITweens.h"

namespace platform {

TweenAnimation::~TweenAnimation() {
  if (run_->tween) run_->tween->Kill();
}

std::shared_ptr<Tween> TweenAnimation::Create() {
  GameObject* go = gameObject();
  Transform& t = go->transform();
  std::shared_ptr<Tween> tw;
  switch (animationType) {
    case TweenAnimationType::Move:
      tw = Tweens::Move(t, endValueV3, duration);
      break;
    case TweenAnimationType::LocalMove:
      tw = Tweens::LocalMove(t, endValueV3, duration);
      break;
    case TweenAnimationType::AnchorPos:
      if (auto* rt = go->GetComponent<RectTransform>())
        tw = UITweens::AnchorPos(*rt, {endValueV3.x, endValueV3.y}, duration);
      break;
    case TweenAnimationType::SizeDelta:
      if (auto* rt = go->GetComponent<RectTransform>())
        tw = UITweens::SizeDelta(*rt, {endValueV3.x, endValueV3.y}, duration);
      break;
    case TweenAnimationType::Scale:
      tw = Tweens::Scale(t, endValueV3, duration);
      break;
    case TweenAnimationType::Rotate:
      tw = Tweens::Rotate(t, endValueV3, duration);
      break;
    case TweenAnimationType::LocalRotate:
      tw = Tweens::LocalRotate(t, endValueV3, duration);
      break;
    case TweenAnimationType::Fade:
      if (auto* g = go->GetComponent<CanvasGroup>())
        tw = UITweens::Fade(*g, endValueFloat, duration);
      else if (auto* gr = go->GetComponent<Graphic>())
        tw = UITweens::Fade(*gr, endValueFloat, duration);
      else if (auto* s = go->GetComponent<SpriteRenderer>())
        tw = Tweens::Fade(*s, endValueFloat, duration);
      break;
    case TweenAnimationType::Color:
      if (auto* gr = go->GetComponent<Graphic>())
        tw = UITweens::ColorTo(*gr, endValueColor, duration);
      else if (auto* s = go->GetComponent<SpriteRenderer>())
        tw = Tweens::ColorTo(*s, endValueColor, duration);
      break;
    case TweenAnimationType::Jump:
      tw = Tweens::LocalJump(t, endValueV3, jumpPower, numJumps, duration);
      break;
    case TweenAnimationType::ShakePosition:
      tw = Tweens::ShakePosition(t, duration, endValueV3, vibrato, randomness, fadeOut);
      break;
    case TweenAnimationType::ShakeRotation:
      tw = Tweens::ShakeRotation(t, duration, endValueV3, vibrato, randomness, fadeOut);
      break;
  }
  if (!tw) {
    if (!run_->reported)
      log::Write(LogLevel::Warning,
                 "[Tween] '" + id + "' on '" + go->name() + "' has nothing to animate", go);
    run_->reported = true;
    return nullptr;
  }
  bool shake = animationType == TweenAnimationType::ShakePosition ||
               animationType == TweenAnimationType::ShakeRotation;
  bool jump = animationType == TweenAnimationType::Jump;
  tw->SetId(id).SetTarget(go).SetDelay(delay).SetLoops(loops, loopType);
  tw->SetUpdate(ignoreTimeScale).SetAutoKill(false).SetRelative(isRelative);
  if (useCurve)
    tw->SetEase(easeCurve);
  else if (!shake && !jump)
    tw->SetEase(easeType);
  Ref<TweenAnimation> self(this);
  tw->OnComplete([self] {
    if (TweenAnimation* a = self.get()) a->onComplete.Invoke();
  });
  return tw;
}

std::shared_ptr<Tween> TweenAnimation::tween() {
  if ((!run_->tween || !run_->tween->IsActive()) && gameObject() && !isDestroying()) {
    run_->tween = Create();
    if (run_->tween) run_->tween->Pause();  // plays when asked, or at Start with autoPlay
  }
  return run_->tween;
}

void TweenAnimation::Start() {
  if (autoPlay)
    if (auto tw = tween()) tw->Play();
}

void TweenAnimation::OnDestroy() {
  if (run_->tween) run_->tween->Kill();
  run_->tween.reset();
}

void TweenAnimation::Play() {
  if (auto tw = tween()) tw->Play();
}
void TweenAnimation::Pause() {
  if (run_->tween) run_->tween->Pause();
}
void TweenAnimation::Restart(bool includeDelay) {
  if (auto tw = tween()) tw->Restart(includeDelay);
}
void TweenAnimation::Complete(bool withCallbacks) {
  if (auto tw = tween()) tw->Complete(withCallbacks);
}
void TweenAnimation::Rewind() {
  if (auto tw = tween()) tw->Rewind();
}
void TweenAnimation::Kill() {
  if (run_->tween) run_->tween->Kill();
  run_->tween.reset();
}

void TweenAnimation::SetDelay(float seconds) {
  delay = seconds;
  if (run_->tween) run_->tween->SetDelay(seconds);
}

void TweenAnimation::SetDuration(float seconds) {
  duration = seconds;
  if (run_->tween) run_->tween->SetDuration(seconds);
}

std::vector<TweenAnimation*> TweenAnimation::WithId(GameObject& go, std::string_view id,
                                                    bool includeChildren) {
  std::vector<TweenAnimation*> all = includeChildren
                                         ? go.GetComponentsInChildren<TweenAnimation>(true)
                                         : go.GetComponents<TweenAnimation>();
  std::vector<TweenAnimation*> out;
  for (TweenAnimation* a : all)
    if (a->id == id) out.push_back(a);
  return out;
}

std::vector<TweenAnimation*> TweenAnimation::AllWithId(std::string_view id) {
  std::vector<TweenAnimation*> out;
  Engine* e = Engine::Current();
  if (!e) return out;
  for (Scene* s : {&e->activeScene(), &e->persistentScene()})
    for (TweenAnimation* a : s->FindObjectsOfType<TweenAnimation>())
      if (a->id == id) out.push_back(a);
  return out;
}

namespace {
template <class F>
int ForAll(std::vector<TweenAnimation*> list, F&& f) {
  // Handles: a completion action may destroy other tweens' objects.
  std::vector<Ref<TweenAnimation>> refs(list.begin(), list.end());
  int n = 0;
  for (auto& r : refs)
    if (TweenAnimation* a = r.get()) {
      f(*a);
      ++n;
    }
  return n;
}
}  // namespace

int TweenAnimation::RestartById(std::string_view id, bool includeDelay) {
  int n = ForAll(AllWithId(id), [&](TweenAnimation& a) { a.Restart(includeDelay); });
  if (TweenSystem* sys = TweenSystem::Current()) sys->Restart(id, includeDelay);
  return n;
}

int TweenAnimation::CompleteById(std::string_view id, bool withCallbacks) {
  int n = ForAll(AllWithId(id), [&](TweenAnimation& a) { a.Complete(withCallbacks); });
  if (TweenSystem* sys = TweenSystem::Current()) sys->Complete(id, withCallbacks);
  return n;
}

int TweenAnimation::RewindById(std::string_view id) {
  int n = ForAll(AllWithId(id), [](TweenAnimation& a) { a.Rewind(); });
  if (TweenSystem* sys = TweenSystem::Current()) sys->Rewind(id);
  return n;
}

int TweenAnimation::Restart(GameObject& go, std::string_view id, bool includeDelay) {
  return ForAll(WithId(go, id), [&](TweenAnimation& a) { a.Restart(includeDelay); });
}

int TweenAnimation::Complete(GameObject& go, std::string_view id, bool withCallbacks) {
  return ForAll(WithId(go, id), [&](TweenAnimation& a) { a.Complete(withCallbacks); });
}

int TweenAnimation::Rewind(GameObject& go, std::string_view id) {
  return ForAll(WithId(go, id), [](TweenAnimation& a) { a.Rewind(); });
}

}  // namespace platform
