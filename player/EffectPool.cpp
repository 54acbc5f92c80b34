#include "player/EffectPool.h"

#include <algorithm>

#include "services/sound/SoundSettings.h"

namespace qv {

void EffectPoolTimedObject::Animate(float seconds) {
  if (isAnimating) StopCoroutine(isAnimating);
  isAnimating = StartCoroutine(_ReleaseAfter(seconds));
}

platform::Routine EffectPoolTimedObject::_ReleaseAfter(float seconds) {
  co_await platform::Wait(seconds);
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
  const int index = std::clamp(info.index - offset, 0, last);
  if (EffectPool* pool = array[static_cast<size_t>(index)].get()) pool->Handle(info.position);
}

void RunSoundTrigger::RunSound(const platform::AnimationEventRecord& evt) {
  if (evt.clipWeight <= 0.5f) return;
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.step, transform());
}

}  // namespace qv
