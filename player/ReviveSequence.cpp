/*
 * Runs a revive as one coroutine: wait, still the ragdoll, push enemies back, wait again, stand
 * the hero up, then outlive the particles before destroying its own object. The hero reference is
 * resolved at initialization and tested again after each delay, because the game goes on during
 * the waits.
 */
#include "player/ReviveSequence.h"

#include "core/GameController.h"
#include "core/SoundSettings.h"
#include "player/EnemyTarget.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/Indicator.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/RagDollController.h"

namespace qv {

// If the hub, the player controller or the hero is missing, player keeps the value it had, and the
// object moves only when there is one.
void ReviveSequence::OnInitialize() {
  if (gameController)
    if (PlayerController* players = gameController->playerController.Get())
      if (PlayerInstance* hero = players->Player()) player.Reset(hero);
  if (player) transform()->SetPosition(player->transform()->position());
}

void ReviveSequence::StartSequence() { StartCoroutine(Sequence()); }

void ReviveSequence::End() { gameObject()->scene()->Destroy(gameObject()); }

platform::Routine ReviveSequence::Sequence() {
  co_await platform::Wait(delayAfterDeath);
  // A run that ended meanwhile took the hero with it: nothing is left to do.
  if (!player || player->isAlive) {
    End();
    co_return;
  }
  if (player->ragDollController) player->ragDollController->StayStill();
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.revive);
  ReviveKnockback();
  co_await platform::Wait(delayAfterKnockback);
  // The hero can vanish or come back to life during the second delay too, and must not be revived
  // twice.
  if (!player || player->isAlive) {
    End();
    co_return;
  }
  player->Revive();
  for (Indicator* marker : gameObject()->scene()->FindObjectsOfType<Indicator>()) marker->SetActive(false);
  if (knockbackParticles) {
    // The lambda holds its own reference, and a particle system that has been destroyed ends the
    // wait as well.
    const platform::Ref<platform::ParticleSystem> particles = knockbackParticles;
    co_await platform::WaitUntil([particles] { return !particles || !particles->IsAlive(true); });
  }
  End();
}

void ReviveSequence::ReviveKnockback() {
  if (knockbackParticles) knockbackParticles->Play();
  if (!player) return;
  const platform::Vector3 at = player->transform()->position();
  PlayerController* players = player->playerController.get();
  // Layers become bits: 1 << 12 is 4096 and 1 << 26 is 67108864, so the mask is 67112960 and other
  // layers are not searched.
  const int mask = (1 << kEnemyLayer) | (1 << kPhaseEnemyLayer);
  for (platform::Collider* c : platform::Physics::OverlapSphere(at, knockbackRange, mask)) {
    auto* enemy = c->gameObject()->GetComponent<EnemyTarget>();
    if (!enemy) continue;
    platform::Vector3 away = enemy->transform()->position() - at;
    // Normalizing first gives near and far enemies a push of the same strength.
    const platform::Vector3 push = away.normalized() * knockbackForce;
    if (players && players->links.RevivePushBack) players->links.RevivePushBack(*enemy, push);
  }
}

}  // namespace qv
