/*
 * Plays the intro of a floor's bosses: it lifts them, holds the hero and the pause menu, drops the
 * bosses to the floor and then sets them fighting. OnInitialize gathers the bosses and starts the
 * Intro coroutine, which times the camera, the drop and the release. Each drop is a tween that
 * reports back to HandleLanding. The hold is undone at the end of the intro and again in
 * OnDestroy, which covers an intro cut short.
 */
#include "enemies/bosses/BossSequence.h"

#include "core/GameController.h"
#include "core/HapticSettings.h"
#include "core/IHaptics.h"
#include "enemies/Boss.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "enemies/NewBoss.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "run/CameraController.h"
#include "run/LevelController.h"

namespace qv {

namespace {
constexpr float kShadowFadeOut = 0.3f;
}

// The landing height for bosses and shadows is this node's own starting height, not a boss's.
void BossSequence::Awake() { startY = transform()->position().y; }

void BossSequence::OnInitialize() {
  cameraController.Reset(gameController ? gameController->cameraController.Get() : nullptr);
  PlayerController* players = gameController ? gameController->playerController.Get() : nullptr;
  player.Reset(players ? players->Player() : nullptr);
  bosses.clear();
  for (EnemyBase* enemy : gameObject()->scene()->FindObjectsOfType<EnemyBase>())
    if (enemy->IsBoss()) bosses.emplace_back(enemy);
  // Without a boss, the hero and the pause menu are left alone, and the division below cannot be
  // by zero.
  if (bosses.empty()) return;
  // Authored inside a boss: stand on the floor on its own, so the drop and
  // the boss's removal leave the shadows and the camera point in place.
  if (platform::Transform* parent = transform()->parent())
    if (parent->gameObject()->GetComponent<EnemyBase>()) transform()->SetParent(parent->parent(), true);

  // The camera point is the mean of the boss positions, taken before they are lifted: bosses at x
  // -2 and 6 put it at x 2.
  platform::Vector3 sum;
  for (auto& boss : bosses) sum = sum + boss->transform()->position();
  if (cameraTarget) cameraTarget->SetPosition(sum / static_cast<float>(bosses.size()));
  if (player) player->SetMove(false);
  BlockPause(true);
  for (auto& boss : bosses) {
    boss->StopAllCoroutines();
    if (auto* classic = dynamic_cast<Boss*>(boss.get())) classic->ToggleFreedom(false);
    // The lift is relative to each boss's own height, while the drop ends at the absolute startY,
    // so bosses authored at different heights land level.
    boss->transform()->SetPosition(boss->transform()->position() + platform::Vector3{0, startBossYPosition, 0});
  }
  started = true;
  StartCoroutine(Intro());
}

platform::Routine BossSequence::Intro() {
  // The waits run on real time, so a changed game time scale does not stretch them.
  co_await platform::WaitRealtime(startDelay);
  if (cameraController && cameraTarget) cameraController->SetFollowTarget(cameraTarget->gameObject());
  co_await platform::WaitRealtime(cameraToBossDuration);
  // A boss may be gone after the waits, so its reference is tested again here and before the
  // release.
  for (auto& boss : bosses)
    if (boss) DropBoss(boss.get());
  // Counts from the start of the drop, so the tween's duration is included before the extra delay.
  co_await platform::WaitRealtime(bossToFloor.duration + delayAfterBossDrop);
  if (cameraController && player) cameraController->SetFollowTarget(player->gameObject());
  co_await platform::WaitRealtime(delayBeforeBossAttack);

  if (navMeshAgent) navMeshAgent->SetEnabled(true);
  for (auto& boss : bosses) {
    if (!boss) continue;
    // Initialisation comes before the release: NewBoss makes itself untargetable in OnInitialize,
    // and Activate has to be the later of the two.
    boss->Initialize(gameController);
    if (auto* classic = dynamic_cast<Boss*>(boss.get()))
      classic->ToggleFreedom(true);
    else if (auto* tree = dynamic_cast<NewBoss*>(boss.get()))
      tree->Activate();
  }
  if (player) player->SetMove(true);
  BlockPause(false);
  // Removes this component only; OnDestroy then repeats the release, which BlockPause ignores
  // because its flag is already clear.
  gameObject()->scene()->Destroy(this);
}

void BossSequence::BlockPause(bool block) {
  // Only a change of state is relayed, so one block is matched by one release however often this
  // is called.
  if (pauseBlocked_ == block) return;
  pauseBlocked_ = block;
  // The floor's registry relays it to the HUD, as for the boss-death cinematic.
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  EnemyController* registry = level ? level->enemyController.get() : nullptr;
  if (registry && registry->links.BlockPauseMenu) registry->links.BlockPauseMenu(block);
}

void BossSequence::DropBoss(EnemyBase* boss) {
  platform::Transform* node = boss->transform();
  platform::SpriteRenderer* shadow = nullptr;
  if (dropShadow) {
    const platform::Vector3 at{node->position().x, startY, node->position().z};
    platform::GameObject* copy = gameObject()->scene()->Instantiate(
        *dropShadow->gameObject(), at, dropShadow->transform()->rotation(), transform());
    copy->SetActive(true);
    shadow = copy->GetComponent<platform::SpriteRenderer>();
    if (shadow) {
      copy->transform().SetLocalScale(platform::Vector3::zero());
      platform::Tweens::Scale(copy->transform(), dropShadowScale, bossToFloor.duration)
          ->SetEase(bossToFloor.easeType);
      // The template's own opacity is kept as the fade's goal before the copy is made clear;
      // shadow and boss share duration and easing, so the shadow is full as the boss lands.
      const float alpha = shadow->color.a;
      platform::Color clear = shadow->color;
      clear.a = 0;
      shadow->color = clear;
      platform::Tweens::Fade(*shadow, alpha, bossToFloor.duration)->SetEase(bossToFloor.easeType);
    }
  }
  if (boss->animator) boss->animator->SetTrigger(jumpAnimation);
  // The tween can finish after the sequence or the boss is destroyed, so the callback holds
  // references it can test instead of raw pointers.
  const platform::Ref<BossSequence> self(this);
  const platform::Ref<EnemyBase> dropped(boss);
  const platform::Ref<platform::SpriteRenderer> shadowRef(shadow);
  platform::Tweens::MoveY(*node, startY, bossToFloor.duration)
      ->SetEase(bossToFloor.easeType)
      .OnComplete([self, dropped, shadowRef] {
        if (self && dropped) self->HandleLanding(dropped.get(), shadowRef.get());
      });
}

void BossSequence::HandleLanding(EnemyBase* enemy, platform::SpriteRenderer* shadow) {
  if (enemy->animator) enemy->animator->SetTrigger(landAnimation);
  bossLandEffects.DoPizzazz(enemy->transform(), -1, true);
  if (IHaptics* haptics = gameController ? gameController->hapticController.Get() : nullptr)
    haptics->Vibrate(haptics->HapticNamed("bossLanding"));
  if (shadow) platform::Tweens::Fade(*shadow, 0, kShadowFadeOut);
}

void BossSequence::OnDestroy() {
  // A floor torn down mid-intro never leaves the hero frozen or the pause blocked.
  if (player) player->SetMove(true);
  BlockPause(false);
}

}  // namespace qv
