/*
 * Gives an enemy its scaled health and coins, its health bar, its movement effects and its hit and
 * death looks. Initialisation saves the renderers' materials, obtains the bar and then sets
 * health, so the bar hears the first value. Questions about the run go through the registry's
 * links, and tuning values come from the hub's settings; both fall back to defaults when their
 * source is missing. Knock-back, slow-down, flash and revive push are coroutines that change
 * shared state (agent, speed, materials) and put it back at their end. The boss-death sequence is
 * instead started on the hub or the registry.
 */
#include "enemies/EnemyBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyArtSettings.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyHealthBarController.h"
#include "enemies/EnemySettings.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/TweenAnimation.h"
#include "player/PlayerInstance.h"

namespace qv {

namespace {
// Static fallbacks, so that Links() and Settings() can return references that stay valid without a
// registry or a hub.
const EnemyLinks kNoLinks;
const EnemySettings kDefaultSettings;
}  // namespace

const EnemyLinks& EnemyBase::Links() const { return registry ? registry->links : kNoLinks; }

void EnemyBase::SetTarget(PlayerInstance* hero) { target.Reset(hero); }

const EnemySettings& EnemyBase::Settings() const {
  const qv::GameSettings* game = gameController ? GameSettings() : nullptr;
  return game ? game->enemySettings : kDefaultSettings;
}

platform::Vector3 EnemyBase::GetPosition() const {
  return gameObject() ? transform()->position() : platform::Vector3{};
}

const EnemyArtSettings* EnemyBase::Art() const {
  const qv::ArtSettings* art = gameController ? ArtSettings() : nullptr;
  return art ? art->enemySettings.get() : nullptr;
}

// The order matters: the bar has to exist before SetHealth, which reports the new value to it, and
// the bar's transform is taken last, once the bar is known.
void EnemyBase::OnInitialize() {
  if (!overrideOnHitSettings)
    if (const EnemyArtSettings* art = Art()) onHitSettings = art->onHitSettings;
  oldMats.clear();
  // An empty renderer slot still gets an entry, so that index i in oldMats belongs to index i in
  // enemyRenderers.
  for (auto& r : enemyRenderers) oldMats.push_back(r ? r->sharedMaterials() : std::vector<std::shared_ptr<platform::Material>>{});
  const EnemyLinks& l = Links();
  enemyHealthBarController.Reset(l.HealthBars ? l.HealthBars() : nullptr);
  // An enemy that already has a bar keeps it, so a repeated initialisation doesn't create a second
  // one.
  if (enemyHealthBarController && !enemyHealthBar) {
    enemyHealthBar.Reset(enemyHealthBarController->CreateHealthBarForEnemy(*this));
    if (enemyHealthBar) enemyHealthBar->ResizeHealthBar(healthBarSize);
  }
  InitializeNavAgent();
  isTargetable = true;
  // The health field goes in as the base value and comes back scaled, with maxHealth equal to it.
  // SetCoin treats droppedCurrency the same way.
  SetHealth(health);
  SetCoin(droppedCurrency);
  alive = true;
  enemyHealthBarTrans.Reset(enemyHealthBar ? enemyHealthBar->rect.get() : nullptr);
}

void EnemyBase::OnDestroy() {
  ReturnSlowdownParticleToPool();
  // A floor torn down under a living enemy gives its bar back too.
  RemoveHealthBar();
}

void EnemyBase::InitializeNavAgent() {
  if (!useNavMesh || !navMeshAgent) return;
  navMeshAgent->SetSpeed(moveSpeed);
  navMeshAgent->SetAcceleration(moveAcceleration);
  navMeshAgent->SetAngularSpeed(moveAngularSpeed);
}

// Rounds down after each factor, so the order counts. With 25 health, a multiplier of 1.5 and a
// curve value of 1.5, the first step gives 37 (from 37.5) and the second 55 (from 55.5), where a
// single rounding would give 56. The curve is read at the floor number less one.
int EnemyBase::CalculateModifiedHealth(int h) const {
  const EnemyLinks& l = Links();
  if (!l.Completed()) return h;
  const int a = static_cast<int>(std::floor(l.HealthMultiplier() * static_cast<float>(h)));
  const float m = l.Curve(InternalUpgradeID::EnemyHP, l.Floor() - 1);
  return static_cast<int>(std::floor(m * static_cast<float>(a)));
}

void EnemyBase::SetHealth(int h) {
  const int value = KeepsUnscaledHealth() ? h : CalculateModifiedHealth(h);
  maxHealth = value;
  health = value;
  HealthChanged(true);
}

void EnemyBase::ChangeHealth(int change) {
  // The sum is made in a wider type so that a huge change can't overflow before the clamp. At 100
  // of 120 health, +50 ends at 120 and -500 ends at 0. maxHealth must not be negative, or the
  // clamp has no valid range. Reaching 0 only updates the bar; dying is not decided here.
  const long long next = static_cast<long long>(health) + change;
  health = static_cast<int>(std::clamp<long long>(next, 0, maxHealth));
  HealthChanged(change < 0);
}

void EnemyBase::SetCoin(const BigValue& currency) {
  droppedCurrency = currency * BigValue(static_cast<double>(Links().Coins()));
}

void EnemyBase::KnockbackFromPosition(platform::Vector3 position) {
  platform::Vector3 away = GetPosition() - position;
  // Height is dropped before normalising, so the push is horizontal and its length is
  // collisionKnockBack, however near the position is.
  away.y = 0;
  KnockBack(away.normalized() * collisionKnockBack);
}

void EnemyBase::KnockBack(platform::Vector3 force) {
  if (!CanKnockback()) return;
  // An earlier push has to end first; otherwise it would finish in the middle of the new one and
  // let the agent walk again too soon.
  StopCoroutine(knockBackRoutine);
  const EnemySettings& settings = Settings();
  // The percentage scales force and duration alike: a sensitivity of 50 gives half the speed for
  // half the time.
  const float s = knockbackSensitivity / 100.0f;
  knockBackVelocity = force * settings.baseKockBack * s;
  knockBackDuration = s * settings.baseKockBackDuration;
  knockBackRoutine = StartCoroutine(KnockBackRoutine(knockBackDuration));
}

// One routine for both paths, so stopping it stops the navigation push too.
platform::Routine EnemyBase::KnockBackRoutine(float duration) {
  // Without navigation the push is a single velocity change on the body; the duration plays no
  // part and the physics engine does the rest.
  if (!useNavMesh) {
    if (rigidbody) rigidbody->AddForce(knockBackVelocity, platform::ForceMode::VelocityChange);
    co_return;
  }
  if (!navMeshAgent || !navMeshAgent->enabled()) co_return;
  // The agent's own steering is halted while the push moves it, and released after the loop.
  navMeshAgent->SetIsStopped(true);
  float t = 0;
  // Setting disableKnockback in mid-push leaves the loop but still reaches the line that releases
  // the agent. A duration of 0 skips the loop, so the division below doesn't see a zero.
  while (t < duration && !disableKnockback) {
    t += platform::Time::deltaTime();
    // Checked again in every frame, since the agent may be disabled or gone after a wait.
    if (navMeshAgent && navMeshAgent->enabled()) {
      const float c = Settings().kockbackCurve.Evaluate(t / duration);
      navMeshAgent->Move(knockBackVelocity * 0.05f * c);
    }
    co_await platform::NextFrame{};
  }
  if (navMeshAgent) navMeshAgent->SetIsStopped(false);
}

float EnemyBase::slowdownTarget() const {
  return useNavMesh && navMeshAgent ? navMeshAgent->speed() : moveSpeed;
}

void EnemyBase::SetSlowdownTarget(float speed) {
  if (useNavMesh && alive && navMeshAgent)
    navMeshAgent->SetSpeed(speed);
  else
    moveSpeed = speed;
}

void EnemyBase::TrySlowDown(float amount, float duration, float durationDecrease,
                            int slowdownParticle) {
  if (isSlowedDown) return;
  // Earlier slow-downs shorten the next one. With a duration of 3 and a decrease of 0.5, the third
  // lasts 2 seconds, and after six the result is 0 and no more are started.
  const float d = duration - static_cast<float>(slowDowns) * durationDecrease;
  if (d > 0) StartCoroutine(DoSlowDown(amount, d, slowdownParticle));
}

platform::Routine EnemyBase::DoSlowDown(float amount, float duration, int slowdownParticle) {
  isSlowedDown = true;
  ++slowDowns;
  const EnemyLinks& l = Links();
  if (platform::GameObject* particle = l.TakeParticle ? l.TakeParticle(slowdownParticle) : nullptr) {
    activeSlowdownParticle.Reset(particle);
    particle->transform().SetPosition(GetPosition());
    particle->transform().SetParent(transform());
    particle->transform().SetLocalScale(platform::Vector3::one() * slowdownParticleScale);
    particle->SetActive(true);
  }
  // Both speeds are read once, before the loop, so the factor applies to the original values and
  // doesn't compound from frame to frame.
  const float oldSpeed = slowdownTarget();
  const float oldAnimationSpeed = animator ? animator->speed() : 0.0f;
  // An amount of 0.3 leaves 70% of the speed; amounts above 1 stop the enemy rather than reverse
  // it.
  const float k = std::max(0.0f, 1 - amount);
  float timer = duration;
  while (true) {
    timer -= platform::Time::deltaTime();
    if (timer <= 0) break;
    // Set anew in every frame, which overrides a speed that other code may have written meanwhile.
    SetSlowdownTarget(oldSpeed * k);
    if (animator) animator->SetSpeed(oldAnimationSpeed * k);
    co_await platform::NextFrame{};
  }
  // The slowed speed holds for one more frame after the timer runs out.
  co_await platform::NextFrame{};
  SetSlowdownTarget(oldSpeed);
  if (animator) animator->SetSpeed(oldAnimationSpeed);
  isSlowedDown = false;
  ReturnSlowdownParticleToPool();
}

void EnemyBase::DisableActiveSlowdownParticle() {
  if (activeSlowdownParticle) activeSlowdownParticle->SetActive(false);
}

void EnemyBase::ReturnSlowdownParticleToPool() {
  // Clearing the handle below makes a second call do nothing, so OnDestroy can follow a slow-down
  // that has already handed its particle back.
  if (!activeSlowdownParticle) return;
  activeSlowdownParticle->SetActive(false);
  const EnemyLinks& l = Links();
  if (l.ReturnParticle) l.ReturnParticle(activeSlowdownParticle.get());
  activeSlowdownParticle.Reset();
}

namespace {

// Runs on the hub, so it outlives the boss. It holds only handles and a
// copied focus point: the boss's object may be gone by the next frame.
platform::Routine DeathAnimation(platform::Ref<EnemyController> registry,
                                 platform::Ref<PlayerInstance> hero, platform::Vector3 focus,
                                 platform::Vector3 offset) {
  // The blocks set here are lifted after the camera wait, so this routine has to run to its end;
  // that is why its host must outlive the boss.
  const EnemyLinks* l = registry ? &registry->links : nullptr;
  if (l && l->BlockLevelCompletion) l->BlockLevelCompletion(true);
  if (hero) {
    hero->Invincible(true);
    hero->SetMove(false);
  }
  if (l && l->BlockPauseMenu) l->BlockPauseMenu(true);
  if (l && l->BossDeathCamera)
    co_await l->BossDeathCamera(focus, offset);
  else
    co_await platform::Wait(EnemyLinks::kBossDeathHold);
  if (hero) {
    hero->Invincible(false);
    hero->SetMove(true);
  }
  // Looked up again because the registry may have gone during the wait, which would leave the
  // earlier pointer dangling.
  l = registry ? &registry->links : nullptr;
  if (l && l->BlockLevelCompletion) l->BlockLevelCompletion(false);
  if (l && l->BlockPauseMenu) l->BlockPauseMenu(false);
}

}  // namespace

void EnemyBase::HandleBossDeath(bool forceActivate, platform::Transform* overrideTransform) {
  // The count includes the dying boss, so this must be called while it is still listed. Once
  // EnemyDestroyed has removed the last boss the count is 0, and nothing happens unless forced.
  if (!forceActivate && (!registry || registry->ActiveBossCount() != 1)) return;
  PlayerInstance* hero = target ? target.get() : Links().Player();
  if (!hero || !hero->isAlive) return;
  const EnemyLinks& l = Links();
  if (l.CameraInBossDeath && l.CameraInBossDeath()) return;
  // Bosses are passed over by this call, so it doesn't kill the caller a second time.
  if (registry) registry->KillRemainingEnemies();
  // A ragdoll's own focus point, unless the caller names one.
  platform::Transform* at = overrideTransform ? overrideTransform : transform();
  if (!overrideTransform && useRagdoll && ragDollController && ragDollController->zoomFocus)
    at = ragDollController->zoomFocus.get();
  if (const EnemyArtSettings* art = Art()) art->bossDeathAnimation.onDeathPizzaz.DoPizzazz(at, -1, true);
  const platform::Vector3 focus = at->position();
  // The hub (or, without one, the registry) outlives the boss.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(registry.get());
  if (!host) return;
  host->StartCoroutine(
      DeathAnimation(registry, platform::Ref<PlayerInstance>(hero), focus, deathAnimationOffset));
}

void EnemyBase::CreateDamagePopup(int damage, bool critical) {
  const EnemyLinks& l = Links();
  if (l.ShowDamageText)
    l.ShowDamageText("-" + std::to_string(damage), critical, enemyHealthBarTrans.get(), transform());
}

void EnemyBase::HitFlash() {
  if (hitFlashRoutine.IsRunning()) {
    // A flash cut short by the next one must not keep the flash material.
    StopCoroutine(hitFlashRoutine);
  } else {
    // The looks may have taken their materials after initialisation (a
    // template's shapes awake with their object): keep what they show now.
    oldMats.resize(enemyRenderers.size());
    for (size_t i = 0; i < enemyRenderers.size(); ++i)
      if (enemyRenderers[i] && !enemyRenderers[i]->sharedMaterials().empty())
        oldMats[i] = enemyRenderers[i]->sharedMaterials();
  }
  hitFlashRoutine = StartCoroutine(HitFlashRoutine());
}

platform::Routine EnemyBase::HitFlashRoutine() {
  // Without a hit material the renderers are left alone, but the bar still shakes and the routine
  // still waits.
  if (onHitSettings.hitMaterial)
    for (auto& r : enemyRenderers)
      if (r) r->SetSharedMaterial(onHitSettings.hitMaterial);
  if (enemyHealthBar)
    for (platform::TweenAnimation* shake :
         platform::TweenAnimation::WithId(*enemyHealthBar->gameObject(), onHitSettings.healthbarAnimationID))
      shake->Restart(true);
  co_await platform::Wait(onHitSettings.duration);
  // Bounded by both sizes, as the renderer list may have changed since the materials were saved.
  // An empty saved set is skipped so that it doesn't strip a renderer.
  for (size_t i = 0; i < enemyRenderers.size() && i < oldMats.size(); ++i)
    if (enemyRenderers[i] && !oldMats[i].empty()) enemyRenderers[i]->SetSharedMaterials(oldMats[i]);
}

void EnemyBase::EndHitFlash() {
  if (!hitFlashRoutine.IsRunning()) return;
  StopCoroutine(hitFlashRoutine);
  for (size_t i = 0; i < enemyRenderers.size() && i < oldMats.size(); ++i)
    if (enemyRenderers[i] && !oldMats[i].empty()) enemyRenderers[i]->SetSharedMaterials(oldMats[i]);
}

void EnemyBase::ApplyDeathMaterial() {
  if (useDeathMaterialSwapper) {
    if (!deathMaterialSwapper) return;
    // A flash ending later would put the living look back.
    StopCoroutine(hitFlashRoutine);
    deathMaterialSwapper->Swap();
    return;
  }
  if (!changeMaterialOnDeath) return;
  std::shared_ptr<platform::Material> material = deathMaterial;
  if (!overrideDeathMaterial) {
    const EnemyArtSettings* art = Art();
    material = art ? art->deathMaterial : nullptr;
  }
  if (!material) return;
  // The flash is stopped without restoring the materials, since the death material replaces them
  // next. The returns above leave a running flash to finish by itself.
  StopCoroutine(hitFlashRoutine);
  for (auto& r : enemyRenderers) {
    if (!r) continue;
    // A renderer with several material slots gets a copy for each: three slots need a list of
    // three, or parts of the mesh would lose their material.
    const size_t n = r->sharedMaterials().size();
    if (n < 2)
      r->SetSharedMaterial(material);
    else
      r->SetSharedMaterials(std::vector<std::shared_ptr<platform::Material>>(n, material));
  }
}

void EnemyBase::HealthChanged(bool shouldCheckActive) {
  if (enemyHealthBar) enemyHealthBar->OnHealthChanged(health, maxHealth, shouldCheckActive);
}

void EnemyBase::RemoveHealthBar() {
  if (enemyHealthBarController && enemyHealthBar)
    enemyHealthBarController->RemoveEnemyHealthBar(enemyHealthBar.get());
  // Dropping the handles makes a later call harmless, such as the one from OnDestroy after the bar
  // was removed at death.
  enemyHealthBar.Reset();
  enemyHealthBarTrans.Reset();
}

void EnemyBase::RevivePushBack(platform::Vector3 force) { StartCoroutine(ReviveKnockback(force)); }

platform::Routine EnemyBase::ReviveKnockback(platform::Vector3 direction) {
  // The agent is off while the body is moved directly, so the two don't compete for the position.
  if (useNavMesh && navMeshAgent) navMeshAgent->SetEnabled(false);
  float timer = Settings().baseKockBackDuration;
  while (timer > 0) {
    const float step = platform::Time::fixedDeltaTime();
    timer -= step;
    // The direction acts as a speed per second. With a duration of 0.05 and steps of 0.02 there
    // are three moves, covering 0.06 of it, because the last step isn't shortened.
    if (rigidbody) rigidbody->MovePosition(rigidbody->position() + direction * step);
    co_await platform::WaitFixedStep{};
  }
  // Leftover speed is cleared on the body, and on the agent after it is enabled, so the enemy
  // doesn't drift on after the push.
  if (rigidbody) rigidbody->SetVelocity({0, 0, 0});
  if (useNavMesh && navMeshAgent) {
    navMeshAgent->SetEnabled(true);
    navMeshAgent->SetVelocity({0, 0, 0});
  }
}

}  // namespace qv
