/*
 * Runs the giant bat as a small state machine. HandleAttack counts _attackTimer down between
 * attacks, ChooseAttack picks one and sets _attackCount, and the attack's own steps lower that
 * count until _isAttacking is cleared and _hoverDelay starts the next pause. Egg throws are paced
 * by animation messages, dashes move in HandleFixedUpdate and end on a wall or a timeout, and
 * stomps alternate FlyUp and StompGround. Tween callbacks and egg actions hold Ref handles,
 * because the boss may be gone when they run.
 */
#include "enemies/bosses/GiantBatBoss.h"

#include <cmath>

#include "enemies/EnemyController.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/TweenSystem.h"
#include "player/PlayerInstance.h"
#include "toolkit/DevLog.h"
#include "toolkit/UtilityExtensions.h"

namespace qv {

namespace {
// These are message names matched in ReceiveMessage and AnswersMessage. The animator bool
// spawnAnimBool has the same default text but is a separate thing.
constexpr std::string_view kSpawnEgg = "SpawnEgg";
constexpr std::string_view kStopAttacking = "StopAttacking";

// Deactivating matters as much as hiding: FreeEggMarker takes an inactive marker to be free for
// the next egg. Null is accepted, so callers can pass a handle's pointer unchecked.
void HideMarker(Indicator* marker) {
  if (!marker) return;
  marker->Hide(0);
  marker->SetActive(false);
}
}  // namespace

// ---- egg --------------------------------------------------------------------------

void GiantBatEgg::SetRegistry(EnemyController* registry) { registry_.Reset(registry); }

// Runs the thrower's action first, then hurts the hero, hatches the bat and destroys the egg.
// BeginExplosion is the gate that decides whether this call goes ahead.
void GiantBatEgg::Explode() {
  if (!BeginExplosion()) return;
  // Taken before it runs: the action may be what destroys the last handle to it.
  if (std::function<void()> done = done_) done();
  // The landing point is read once, so the damage and the hatchling use the same spot.
  const platform::Vector3 at = transform()->position();
  explosionEffects.DoPizzazz(transform(), -1, true);
  // The buffer is a reused member, so it is cleared to keep a collider from an earlier query out
  // of this one. The mask admits one layer, and the first hit is the one examined.
  _playerCollider.fill(nullptr);
  if (platform::Physics::OverlapSphereNonAlloc(at, explosionRadius, _playerCollider, 1 << kPlayerColliderLayer) > 0)
    if (platform::Collider* hit = _playerCollider[0]; hit && hit->gameObject())
      if (auto* body = hit->gameObject()->GetComponent<PlayerCollider>(); body && body->player) {
        // A thrower that has gone is no source: the egg itself is.
        GameBehaviour* thrower = GetOwner();
        body->player->DoDamage(thrower ? thrower->gameObject() : gameObject(), at, explosionDamage, true);
      }
  // Set before the prefab check, so this egg makes one hatching attempt even if the template is
  // missing.
  if (!_spawned) {
    _spawned = true;
    if (miniBatPrefab) {
      platform::Transform* parent = transform()->parent();
      EnemyBase* bat = gameObject()->scene()->Instantiate(*miniBatPrefab, parent);
      if (bat) {
        // The hatchling starts at height 0 whatever the egg's own height was, keeping just x and z
        // of the landing point.
        bat->transform()->SetPositionAndRotation({at.x, 0, at.z}, platform::Quaternion::identity());
        hatchling_.Reset(bat);
        if (registry_)
          registry_->AddAndInitializeEnemy(bat);
        else
          DevLog::LogWarning(this, "{0} hatched with no registry to join", gameObject()->name());
      }
    } else {
      DevLog::LogWarning(this, "{0} has no hatchling template; nothing hatches", gameObject()->name());
    }
  }
  DestroySelf();
}

void GiantBatEgg::OnDestroy() {
  // Covers eggs that go away without exploding, such as those destroyed in Die. After an explosion
  // this is the second run, and by then the egg is already out of the boss's list.
  if (done_) done_();
}

// ---- boss -------------------------------------------------------------------------

void GiantBatBoss::OnInitialize() {
  _settings = Settings().giantBatBossSettings;
  ShowDust(false);
  _indicator.Reset(MakeMarker());
  // Set before the base initialisation, so the configured health is in place when that runs. The
  // boss bar is filled afterwards, from the health as the base left it.
  health = _settings.health;
  Boss::OnInitialize();
  _hoverDelay = attackBuffer;
  _eggDamage = AdjustDamage(_settings.eggExplosionDamage);
  _stompDamage = AdjustDamage(_settings.stompDamage);
  SetCollisionDamage(_settings.collisionDamage);
  AddToBossBar(GetBossHealth());
  // The throwing animation takes its rate from the same setting as the eggs, since the animation's
  // messages are what trigger SpawnEgg.
  if (AnimatorContains(spawnRateAnimFloat)) animator->SetFloat(spawnRateAnimFloat, _settings.eggThrowRate);
  if (dropShadow) {
    // The copy is parented beside the boss, not under it, so it stays on the ground while the boss
    // rises. It waits inactive with zero alpha until an egg attack fades it in.
    platform::GameObject* copy = gameObject()->scene()->Instantiate(*dropShadow->gameObject(), transform()->parent());
    if (auto* shadow = copy ? copy->GetComponent<platform::SpriteRenderer>() : nullptr) {
      copy->transform().SetPosition({0, 0, 0});
      copy->transform().SetRotation(dropShadow->transform()->rotation());
      copy->transform().SetLocalScale({shadowScale, shadowScale, shadowScale});
      shadow->color.a = 0;
      copy->SetActive(false);
      _batShadow.Reset(shadow);
    }
  }
  // With the timer at zero, the first HandleAttack call that finds a living hero chooses an attack
  // at once.
  _attackTimer = 0;
  _isAttacking = false;
  _firstAttack = true;
}

// Builds an inactive marker beside the boss, so it does not move with it. Returns null without a
// template or when instantiation fails, and callers have to allow for that. The stomp marker and
// the egg markers both come from here.
Indicator* GiantBatBoss::MakeMarker() {
  if (!indicatorPrefab) {
    DevLog::LogWarning(this, "{0} has no marker template; its attacks show none", gameObject()->name());
    return nullptr;
  }
  Indicator* marker = gameObject()->scene()->Instantiate(*indicatorPrefab, transform()->parent());
  if (!marker) return nullptr;
  marker->transform()->SetPositionAndRotation(transform()->position(), platform::Quaternion::identity());
  marker->SetActive(false);
  return marker;
}

// Reuses the first inactive marker and creates one when none is free, so the list grows with the
// number of eggs in the air at once. The caller should show the marker before asking again, or the
// same one may be handed out twice.
Indicator* GiantBatBoss::FreeEggMarker() {
  for (const auto& marker : _indicatorList)
    if (marker && !marker->IsActive()) return marker.get();
  Indicator* fresh = MakeMarker();
  if (fresh) _indicatorList.emplace_back(fresh);
  return fresh;
}

// The assigned target wins; the linked player is the fallback. The result can still be null.
PlayerInstance* GiantBatBoss::Hero() const { return target ? target.get() : Links().Player(); }

// Without a hero this gives the boss's own position, so aiming code needs no null check and simply
// aims at itself.
platform::Vector3 GiantBatBoss::HeroPosition() const {
  PlayerInstance* hero = Hero();
  return hero ? hero->transform()->position() : transform()->position();
}

// Parameters the animator does not have are skipped, so a differently built animator costs the
// boss an animation and not its attack.
void GiantBatBoss::SetFlag(const std::string& name, bool value) {
  if (AnimatorContains(name)) animator->SetBool(name, value);
}

void GiantBatBoss::SetTrigger(const std::string& name) {
  if (AnimatorContains(name)) animator->SetTrigger(name);
}

// Called before a new vertical move. Those moves are relative to the current height, so starting
// one from a half-finished move would leave the boss at the wrong height.
void GiantBatBoss::CompleteTweens() {
  if (platform::TweenSystem* tweens = platform::TweenSystem::Current()) tweens->Complete(transform());
}

void GiantBatBoss::ShowDust(bool on) {
  if (dustClouds) dustClouds->emission.enabled = on;
}

// Picks the attack and prepares its count and timer. The index stays in 0 to 2, matching the
// values of GiantBatAttack, which is what makes the cast below valid.
void GiantBatBoss::ChooseAttack() {
  if (_firstAttack) {
    _curAttackIndex = platform::Random::Range(0, 3);
    _firstAttack = false;
  } else {
    // One or two steps on from the last: never the same attack twice running.
    _curAttackIndex += platform::Random::Range(1, 3);
    // From index 2, a step of 1 gives 3 and wraps to 0, and a step of 2 gives 4 and wraps to 1;
    // neither returns to 2.
    if (_curAttackIndex >= 3) _curAttackIndex -= 3;
  }
  // The debug choice replaces the attack but not the index, so the rotation goes on underneath and
  // the forced attack does repeat.
  _curAttack = useDebug ? forcedAttack : static_cast<GiantBatAttack>(_curAttackIndex);
  ++attacksChosen_;
  switch (_curAttack) {
    case GiantBatAttack::EGG: {
      // No timer is set for this attack: SpawnEgg is driven by animation messages, and the last
      // egg ends it.
      CompleteTweens();
      platform::Transform& self = *transform();
      platform::Tweens::LocalMoveY(self, self.localPosition().y + spawnFlyHeight, spawnTweenDuration)
          ->SetEase(spawnFlyUpEase);
      if (platform::SpriteRenderer* shadow = _batShadow.get()) {
        const platform::Vector3 at = transform()->position();
        // The shadow goes under the boss just above height 0, and must be active before its fade
        // can be seen.
        shadow->transform()->SetPosition({at.x, 0.05f, at.z});
        shadow->gameObject()->SetActive(true);
        platform::Tweens::Fade(*shadow, shadowFade, spawnTweenDuration);
      }
      SetFlag(spawnAnimBool, true);
      // Stays false until the descent started by the last egg has finished.
      isTargetable = false;
      _attackCount = _settings.eggAttackCount;
      break;
    }
    case GiantBatAttack::CHARGE:
      SetTrigger(dashAnimTrigger);
      // False means winding up. HandleAttack turns toward the hero for chargeTime and then starts
      // the dash.
      _isCharging = false;
      _attackCount = _settings.chargeCount;
      _attackTimer = _settings.chargeTime;
      break;
    case GiantBatAttack::STOMP:
      _attackCount = _settings.stompCount;
      _attackTimer = _settings.stompIdleTime;
      break;
  }
  _isAttacking = true;
}

// Advances the current attack by one frame. With the hero missing or dead it returns before
// touching the timer, so the attack resumes where it stood.
void GiantBatBoss::HandleAttack() {
  if (!alive) return;
  PlayerInstance* hero = Hero();
  if (!hero || !hero->isAlive) return;
  const float dt = platform::Time::deltaTime();
  if (!_isAttacking) {
    _attackTimer -= dt;
    if (_attackTimer <= 0) ChooseAttack();
    return;
  }
  switch (_curAttack) {
    case GiantBatAttack::EGG:
      UtilityExtensions::LookAtHorizontal(transform(), HeroPosition());
      break;
    case GiantBatAttack::CHARGE:
      // During a dash the timer and the facing are left alone; a wall contact or the timeout ends
      // it.
      if (_isCharging) break;
      _attackTimer -= dt;
      UtilityExtensions::LookAtHorizontal(transform(), HeroPosition());
      if (_attackTimer <= 0) ChargeAtPlayer();
      break;
    case GiantBatAttack::STOMP:
      _attackTimer -= dt;
      if (_attackTimer <= 0) {
        // For a stomp this flag means the boss is up in the air, so the expiring timer alternates
        // between rising and slamming.
        if (_isCharging) {
          SetFlag(rapidAnimBool, false);
          StompGround();
        } else {
          SetFlag(rapidAnimBool, true);
          FlyUp();
        }
      }
      break;
  }
}

void GiantBatBoss::HandleFixedUpdate() {
  // The attack has to be checked too, because a stomp also sets _isCharging and must not slide the
  // boss along an old dash direction.
  if (!alive || !_isCharging || _curAttack != GiantBatAttack::CHARGE || !rigidbody) return;
  // Scaled by the fixed step: at a speed of 10 and a step of 0.02 seconds, the boss moves 0.2
  // units.
  rigidbody->MovePosition(rigidbody->position() +
                          _chargeDirection * (platform::Time::fixedDeltaTime() * _settings.chargeSpeed));
}

// ---- eggs -------------------------------------------------------------------------

void GiantBatBoss::SpawnEgg() {
  if (!alive) return;
  // A message arriving after the last egg finds the count at 0, throws nothing and returns below
  // without ending the attack a second time.
  if (_attackCount > 0) {
    spawnEggPizzazz.DoPizzazz(transform(), -1, true);
    _attackTimer = _settings.eggThrowRate;
    // The aim is fixed at the throw, and the marker and the egg share it, so a hero who keeps
    // moving can leave the marked area.
    const platform::Vector3 aim = HeroPosition();
    GiantBatEgg* egg = nullptr;
    if (eggPrefab) {
      egg = gameObject()->scene()->Instantiate(*eggPrefab, transform()->parent());
    } else {
      DevLog::LogWarning(this, "{0} has no egg template; the throw is empty", gameObject()->name());
    }
    if (egg) {
      egg->transform()->SetPositionAndRotation(transform()->position() + platform::Vector3{0, 2, 0},
                                               platform::Quaternion::identity());
      egg->gameObject()->SetActive(true);
      activeEggs.emplace_back(egg);
      Indicator* marker = FreeEggMarker();
      // The marker is given the same radius as the explosion, so what it shows matches what will
      // hurt.
      if (marker) marker->ShowIndicator(aim, eggIndicatorSettings, _settings.eggExplosionArea);
      // Held by handles only: the boss or the marker may be gone when the egg lands.
      platform::Ref<GiantBatBoss> self(this);
      platform::Ref<Indicator> markerRef(marker);
      platform::Ref<GiantBatEgg> eggRef(egg);
      auto done = [self, markerRef, eggRef] {
        if (GiantBatBoss* boss = self.get()) {
          auto& eggs = boss->activeEggs;
          // Also drops handles whose egg is already gone. Finding no match is fine, which matters
          // because the action can run twice.
          for (auto it = eggs.begin(); it != eggs.end();)
            it = (!*it || it->get() == eggRef.get()) ? eggs.erase(it) : it + 1;
        }
        if (Indicator* m = markerRef.get(); m && m->IsActive()) HideMarker(m);
      };
      egg->SetDoneAction(done);
      egg->SetRegistry(registry.get());
      egg->Initialize(gameController, this, aim, _eggDamage, _settings.eggExplosionArea, done);
    }
  }
  // With a count of 3, the calls leave 2, 1 and 0, and the third is the last. A throw without an
  // egg template still counts, so the attack can finish.
  const bool last = _attackCount == 1;
  --_attackCount;
  if (!last) return;
  SetFlag(spawnAnimBool, false);
  // Finishes the rise first, so the descent undoes it exactly: with the default height of 3, from
  // 2 up to 5 and back to 2.
  CompleteTweens();
  platform::Transform& self = *transform();
  platform::Ref<GiantBatBoss> selfRef(this);
  platform::Tweens::LocalMoveY(self, self.localPosition().y - spawnFlyHeight, spawnTweenDuration)
      ->SetEase(spawnFlyUpEase)
      .OnComplete([selfRef] {
        if (GiantBatBoss* boss = selfRef.get(); boss && boss->alive) boss->isTargetable = true;
      });
  if (platform::SpriteRenderer* shadow = _batShadow.get()) platform::Tweens::Fade(*shadow, 0, spawnTweenDuration);
  _isAttacking = false;
  _attackTimer = _hoverDelay;
}

// Puts the boss back into the pause between attacks; HandleAttack chooses again once _hoverDelay
// has run out.
void GiantBatBoss::StopAttacking() {
  if (!alive) return;
  _isAttacking = false;
  _attackTimer = _hoverDelay;
}

// ---- charge -----------------------------------------------------------------------

void GiantBatBoss::ChargeAtPlayer() {
  ShowDust(true);
  startDashPizzazz.DoPizzazz(transform(), -1, true);
  SetFlag(dashAnimBool, true);
  _isCharging = true;
  // Counted at the start of the dash, so StopCharge sees how many are left after this one.
  --_attackCount;
  // The direction is taken once and flattened. HandleFixedUpdate keeps to it, so the dash does not
  // follow a hero who steps aside.
  platform::Vector3 toward = HeroPosition() - transform()->position();
  toward.y = 0;
  // The hero straight above or below: the dash follows the boss's facing.
  _chargeDirection = toward.sqrMagnitude() > 1e-8f ? toward.normalized() : transform()->forward();
  // A timeout left from an earlier dash would cut this one short.
  if (_stopChargeRoutine) StopCoroutine(_stopChargeRoutine);
  _stopChargeRoutine = StartCoroutine(StopChargeAfter(_settings.maxChargeTime));
}

platform::Routine GiantBatBoss::StopChargeAfter(float seconds) {
  co_await platform::Wait(seconds);
  // No wall in reach: the whole charge ends.
  _attackCount = 0;
  // Cleared before StopCharge, which would otherwise try to stop the very routine it is being
  // called from.
  _stopChargeRoutine = {};
  StopCharge();
}

void GiantBatBoss::StopCharge() {
  ShowDust(false);
  hitWallDashPizzazz.DoPizzazz(transform(), -1, true);
  SetFlag(dashAnimBool, false);
  _isCharging = false;
  // The wind-up for the next dash, replaced by the longer-term pause below when no dashes are
  // left. With a chargeCount of 3, the first two walls lead to another dash and the third ends the
  // attack.
  _attackTimer = _settings.chargeTime;
  if (_attackCount <= 0) {
    SetTrigger(dashStopAnimTrigger);
    _isAttacking = false;
    _attackTimer = _hoverDelay;
  }
  // After a wall hit the timeout is still pending; left running, it would zero the count and end a
  // later dash.
  if (_stopChargeRoutine) StopCoroutine(_stopChargeRoutine);
  _stopChargeRoutine = {};
}

void GiantBatBoss::OnContact(const platform::Collision& contact) {
  if (!alive || _curAttack != GiantBatAttack::CHARGE) return;
  platform::GameObject* other = contact.gameObject();
  if (!other || (other->layer() != kWallsLayer && other->layer() != kDestructibleWallsLayer)) return;
  // Done before the contact points are examined, so a wall stops the dash even when the contact
  // reports none.
  StopCharge();
  if (contact.contactCount() == 0) return;
  // Moves the boss one unit straight away from the wall along the ground, so the next dash does
  // not begin pressed against it.
  platform::Vector3 away = transform()->position() - contact.GetContact(0).point;
  away.y = 0;
  if (away.sqrMagnitude() < 1e-8f) return;
  const platform::Vector3 to = transform()->position() + away.normalized();
  if (rigidbody)
    rigidbody->MovePosition(to);
  else
    transform()->SetPosition(to);
}

// ---- stomp ------------------------------------------------------------------------

void GiantBatBoss::FlyUp() {
  rapidFlyUpPizzazz.DoPizzazz(transform(), -1, true);
  // The landing spot is fixed at take-off; the marker, the shift overhead and Land share it.
  _landPosition = HeroPosition();
  CompleteTweens();
  platform::Transform& self = *transform();
  platform::Ref<GiantBatBoss> selfRef(this);
  platform::Tweens::LocalMoveY(self, self.localPosition().y + rapidFlyHeight, rapidFlyDuration)
      ->SetEase(rapidFlyUpEase)
      .SetDelay(rapidFlyDelay)
      .OnComplete([selfRef] {
        GiantBatBoss* boss = selfRef.get();
        if (!boss || !boss->alive) return;
        const platform::Vector3 now = boss->transform()->position();
        // Once up, the boss shifts over the landing spot at its present height and is hidden, so
        // the slam comes straight down.
        boss->transform()->SetPosition({boss->_landPosition.x, now.y, boss->_landPosition.z});
        boss->ToggleRenderers(false);
      });
  _isCharging = true;
  isTargetable = false;
  _attackTimer = _settings.stompDelayTime;
  if (_indicator) _indicator->ShowIndicator(_landPosition, indicatorSettings, _settings.stompArea);
}

void GiantBatBoss::StompGround() {
  // The default rise takes 0.1 + 0.2 = 0.3 seconds. If stompDelayTime is shorter, finishing the
  // rise here keeps the slam from starting too low. Renderers are shown afterwards, because the
  // end of the rise hides them.
  CompleteTweens();
  ToggleRenderers(true);
  platform::Transform& self = *transform();
  platform::Ref<GiantBatBoss> selfRef(this);
  platform::Tweens::LocalMoveY(self, self.localPosition().y - rapidFlyHeight, rapidFlyDuration)
      ->SetEase(rapidFlyDownEase)
      .OnComplete([selfRef] {
        if (GiantBatBoss* boss = selfRef.get(); boss && boss->alive) boss->Land();
      });
  --_attackCount;
  HideMarker(_indicator.get());
  _isCharging = false;
  // The idle time starts with the slam, not with the landing, so it includes the fall.
  _attackTimer = _settings.stompIdleTime;
  if (_attackCount <= 0) {
    _isAttacking = false;
    _attackTimer = _hoverDelay;
  }
}

void GiantBatBoss::Land() {
  // Snaps to the stored spot, height included, so tween rounding or a lower start cannot leave the
  // boss beside its marker.
  transform()->SetPosition(_landPosition);
  rapidLandPizzazz.DoPizzazz(transform(), -1, true);
  const platform::Vector3 at = transform()->position();
  // Uses the radius the marker was shown with.
  for (platform::Collider* c : platform::Physics::OverlapSphere(at, _settings.stompArea, 1 << kPlayerColliderLayer)) {
    auto* body = c && c->gameObject() ? c->gameObject()->GetComponent<PlayerCollider>() : nullptr;
    if (body && body->player) body->player->DoDamage(gameObject(), at, _stompDamage, false);
  }
  isTargetable = true;
}

// ---- animation calls and death ----------------------------------------------------

bool GiantBatBoss::AnswersMessage(std::string_view name) const {
  // Keep these names in step with the ones ReceiveMessage handles.
  return name == kSpawnEgg || name == kStopAttacking;
}

bool GiantBatBoss::ReceiveMessage(std::string_view name, const std::any& /*arg*/) {
  if (name == kSpawnEgg)
    SpawnEgg();
  else if (name == kStopAttacking)
    StopAttacking();
  else
    return false;
  return true;
}

void GiantBatBoss::Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) {
  if (!alive) return;
  // The timeout would otherwise call StopCharge on a dead boss.
  if (_stopChargeRoutine) StopCoroutine(_stopChargeRoutine);
  _stopChargeRoutine = {};
  // A body killed mid-flight falls from where it is.
  if (platform::TweenSystem* tweens = platform::TweenSystem::Current()) tweens->Kill(transform());
  // A boss killed high in a stomp may be hidden; its body has to be visible as it falls.
  ToggleRenderers(true);
  Boss::Die(from, projectile, fromExplosion);
  if (platform::SpriteRenderer* shadow = _batShadow.get()) shadow->gameObject()->SetActive(false);
  HideMarker(_indicator.get());
  // While other enemies remain, eggs in the air are left to land and hatch. Once the floor is
  // cleared, they are destroyed with their markers, so no new enemy appears.
  if (registry && registry->EnemiesCleared()) {
    // Each egg's going removes it from the list: destroy from a copy.
    const std::vector<platform::Ref<GiantBatEgg>> eggs = activeEggs;
    for (const auto& egg : eggs)
      if (egg) gameObject()->scene()->Destroy(egg->gameObject());
    activeEggs.clear();
    for (const auto& marker : _indicatorList) HideMarker(marker.get());
  }
}

}  // namespace qv
