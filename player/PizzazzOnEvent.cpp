/*
 * Plays one feedback effect for an event: it picks the entry for the touched layer, then triggers
 * its shake, haptic pulse and particles in turn. The entry getters fold the condition and the
 * entry's switches into one id, where -1 means skip, so a false condition plays nothing. The three
 * outputs are reached through the global game controller, and without it the effect stays silent.
 */
#include "player/PizzazzOnEvent.h"

#include <optional>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/IHaptics.h"
#include "player/ParticleController.h"
#include "run/CameraController.h"
#include "toolkit/CameraShake.h"

namespace qv {

const PizzazzOnLayer* PizzazzOnEvent::EntryFor(int layer) const {
  if (allLayers) return &allLayerEffects;
  // The first matching entry wins; a later entry for the same layer does not play.
  for (const PizzazzOnLayer& e : effects)
    if (e.AnswersLayer(layer)) return &e;
  return nullptr;
}

void PizzazzOnEvent::ShakeCamera(int shakeId) {
  auto* hub = dynamic_cast<GameController*>(AbstractGameController::AbstractGC());
  if (shakeId == -1 || !hub || !hub->artSettings) return;
  if (CameraShake::ShakeDataPtr data = hub->artSettings->cameraShakeSettings.GetShakeData(shakeId))
    if (CameraController* camera = hub->cameraController.Get())
      if (auto* shaker = camera->gameObject()->GetComponentInChildren<CameraShake>()) shaker->Shake(data);
}

void PizzazzOnEvent::DoPizzazz(platform::Transform* at, int layer, bool condition,
                               platform::Vector3 position, platform::Vector3 rotation) const {
  if (!enabled) return;
  const PizzazzOnLayer* entry = EntryFor(layer);
  if (!entry) return;
  // An effect can be played from any object: the hub is the single instance.
  auto* hub = dynamic_cast<GameController*>(AbstractGameController::AbstractGC());

  if (const int shake = GetShake(*entry, condition); shake != -1) ShakeCamera(shake);
  if (const int haptic = Gethaptic(*entry, condition); haptic != -1 && hub)
    if (IHaptics* haptics = hub->hapticController.Get())
      haptics->Vibrate(static_cast<Haptic>(haptic));

  platform::Vector3 pos{0, 0, 0}, rot{0, 0, 0};
  if (at) {
    pos = at->position();
    rot = at->eulerAngles();
  }
  // A source without a usable value falls back to `at`: a Transform entry with no transform, or a
  // contact point of exactly (0, 0, 0), which counts as not given.
  if (entry->emitFrom == EmissionSource::Transform && entry->transform) {
    pos = entry->transform->position();
    rot = entry->transform->eulerAngles();
  } else if (entry->emitFrom == EmissionSource::CollisionPoint &&
             !(position.x == 0 && position.y == 0 && position.z == 0)) {
    pos = position;
    rot = rotation;
  }
  // The offset is added along world axes: (10, 0, 0) with offset (0, 2, 0) gives (10, 2, 0)
  // however the source is turned.
  if (entry->overrideTransform) {
    pos = pos + entry->positionOffset;
    rot = rot + entry->rotationOffset;
  }
  // Comes after the override, so it discards the rotation offset too.
  if (entry->ignoreRotation) rot = {0, 0, 0};
  const int particle = GetParticles(*entry, condition);
  if (particle == -1 || !hub) return;
  if (ParticleController* particles = hub->particleController.Get())
    particles->FireParticles(particle, pos, rot,
                             entry->overrideTransform ? std::optional<float>(entry->scaleMultiplier)
                                                      : std::nullopt);
}

}  // namespace qv
