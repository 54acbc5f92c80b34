/*
 * Lends out timed effects, plays the footstep sound and renews trail materials. EffectPool::Handle
 * gets an effect through Take, which links it to its pool, then shows it and starts its timer;
 * when the time is up the effect hands itself back through that link. EffectPoolArray forwards a
 * request to one of several pools. ParticleSystemFixer works alone, through a routine begun in
 * Start.
 */
#include "player/EffectPool.h"

#include <algorithm>

#include "core/SoundSettings.h"
#include "platform/device/Application.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "toolkit/AnimationEvent.h"

namespace qv {

void EffectPoolTimedObject::Animate(float seconds) {
  // Left running, the older timer would return the effect before the new time is up.
  if (isAnimating) StopCoroutine(isAnimating);
  isAnimating = StartCoroutine(_ReleaseAfter(seconds));
}

platform::Routine EffectPoolTimedObject::_ReleaseAfter(float seconds) {
  co_await platform::Wait(seconds);
  // Cleared before Release, so the handle no longer names a routine that is finishing.
  isAnimating = {};
  Release();
}

void EffectPoolTimedObject::Release() {
  EffectPool* pool = parent.get();
  if (!pool) return;
  pool->Deactivate(this, false);
  if (pool->hideEffectWhenDone && gameObject()) gameObject()->SetActive(false);
}

void EffectPool::OnInitialize() {
  PrefabPool<EffectPoolTimedObject>::OnInitialize();
  ReleaseSpawnNodeInBuild();
}

EffectPoolTimedObject* EffectPool::Take(platform::Vector3 position) {
  EffectPoolTimedObject* effect = Activate();
  if (!effect) return nullptr;
  effect->transform()->SetPosition(position);
  effect->parent.Reset(this);
  if (overrideTime) effect->time = time;
  return effect;
}

void EffectPool::Handle(platform::Vector3 position) {
  if (EffectPoolTimedObject* effect = Take(position)) {
    effect->gameObject()->SetActive(true);
    effect->Animate();
  }
}

void EffectPool::Handle(platform::Vector3 position, platform::Vector3 localRotation) {
  if (EffectPoolTimedObject* effect = Take(position)) {
    effect->transform()->SetLocalEulerAngles(localRotation);
    effect->gameObject()->SetActive(true);
    effect->Animate();
  }
}

void EffectPoolArray::Handle(const EffectPoolArrayInfo& info) {
  if (array.empty()) return;
  const int last = static_cast<int>(array.size()) - 1;
  // With offset 1 and three pools, index 2 picks slot 1, index 0 is raised to slot 0 and index 9
  // is lowered to slot 2.
  const int index = std::clamp(info.index - offset, 0, last);
  if (EffectPool* pool = array[static_cast<size_t>(index)].get()) pool->Handle(info.position);
}

void RunSoundTrigger::RunSound(const platform::AnimationEventRecord& evt) {
  // In a 0.7 to 0.3 blend one clip steps; at exactly 0.5 each, neither does.
  if (evt.clipWeight <= 0.5f) return;
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.step, transform());
}

bool RunSoundTrigger::ReceiveMessage(std::string_view name, const std::any& arg) {
  if (name != "RunSound") return false;
  RunSound(EventRecordOf(arg));
  return true;
}

void ParticleSystemFixer::Start() { StartCoroutine(FixTrail()); }

platform::Routine ParticleSystemFixer::FixTrail() {
  auto* trail = gameObject()->GetComponent<platform::TrailRenderer>();
  const std::shared_ptr<platform::Material> noted = trail ? trail->sharedMaterial() : nullptr;
  co_await platform::NextFrame{};
  co_await platform::WaitUntil([] { return platform::Application::isFocused(); });
  co_await platform::Wait(0.1f);
  co_await platform::NextFrame{};
  // Fetched again because the component may have gone during the waits.
  trail = gameObject()->GetComponent<platform::TrailRenderer>();
  if (!trail) co_return;
  trail->SetSharedMaterial(nullptr);
  if (!noted) co_return;
  auto fresh = std::make_shared<platform::Material>(*noted);
  fresh->SetName("New Material");
  trail->SetSharedMaterial(fresh);
}

}  // namespace qv
