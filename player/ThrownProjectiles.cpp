/*
 * Runs the thrown and falling weapons after they are spawned: how they fly, what sets them off and
 * whom they hurt. A launch or throw call comes first, since it stores the damage and starts the
 * motion or the timer; contacts, triggers or coroutines then take over. The exploding kinds go
 * through BeginExplosion, which lets just one of several possible causes carry out the blast
 * before the object is destroyed. Puddles and rain do not explode but deal damage in ticks, then
 * fade out and destroy themselves. Damage reaches an enemy by one of two routes, depending on
 * whether it has a damageable tree.
 */
#include "player/ThrownProjectiles.h"

#include <algorithm>
#include <cmath>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/SoundSettings.h"
#include "player/EnemyTarget.h"
#include "player/EnemyTrigger.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/IDamageable.h"
#include "player/ParticleController.h"
#include "run/LevelController.h"
#include "run/ObstacleController.h"
#include "toolkit/Trajectory.h"

namespace qv {

namespace {

// Builds a physics mask with one bit per layer: layers 3 and 5 give 8 + 32 = 40. Numbers outside 0
// to 31 are skipped because such a shift is undefined, and an empty list gives 0.
int MaskOf(const std::vector<LayerSelector>& layers) {
  int mask = 0;
  for (const LayerSelector& l : layers)
    if (l.layer >= 0 && l.layer < 32) mask |= 1 << l.layer;
  return mask;
}

LevelController* LevelOf(const GameController* hub) { return hub ? hub->levelController.Get() : nullptr; }

// A classic enemy takes DoDamage from the object; a tree-driven one a hit
// from the owner.
void HurtEnemy(EnemyTarget* enemy, int damage, platform::GameObject* by, GameBehaviour* owner, bool fromExplosion,
               const Damage* given = nullptr) {
  if (!enemy) return;
  // The optional ready-made Damage is used on this route only. The other route reads the plain
  // number, so a caller passing both has to keep them equal, as Throw does for the puddle.
  if (IDamageable* tree = enemy->Damageable()) {
    tree->ReceiveHitOther(owner ? owner->gameObject() : nullptr, by,
                          given ? *given : Damage(damage, false, fromExplosion, false));
    return;
  }
  enemy->DoDamage(damage, by, fromExplosion);
}

}  // namespace

// ---- grenade ----------------------------------------------------------------------

void Grenade::Launch(platform::Vector3 at, int damage) {
  // Scaled once here and rounded down, so 7 damage at a multiplier of 1.5 explodes for 10.
  explosionDamage = static_cast<int>(std::floor(damageMultiplier * static_cast<float>(damage)));
  // A time scale of 2 or more, or no authored flight time, would leave no
  // time to fly: the throw takes the shortest flight instead.
  const float flightTime = std::max((1 - timeScale + 1) * timeToTarget, kMinFlightTime);
  // The arc is solved for the chosen flight time, and the solver also returns the gravity which
  // that arc needs. The aim point is put at height 0, whatever height the target had. If no usable
  // arc exists, the grenade goes off where it is.
  platform::Vector3 velocity;
  float arcGravity = 0;
  if (!Trajectory::GetVelocityAndGravityToHitTargetWithTime(transform()->position(), flightTime, {at.x, 0, at.z},
                                                            maxThrowHeigth, velocity, arcGravity) ||
      !std::isfinite(arcGravity)) {
    Explode();
    return;
  }
  // Kept for FixedUpdate, which has to pull with exactly this strength or the throw will miss its
  // mark.
  gravity = arcGravity;
  if (rigidbody) rigidbody->SetVelocity(velocity);
  randomCalculatedRotation = {platform::Random::Range(-randomAngularVelocity, randomAngularVelocity),
                              platform::Random::Range(-randomAngularVelocity, randomAngularVelocity),
                              platform::Random::Range(-randomAngularVelocity, randomAngularVelocity)};
  // Set last: until then FixedUpdate applies no pull and OnTriggerEnter ignores contacts, such as
  // one with something beside the thrower.
  launched = true;
}

void Grenade::FixedUpdate() {
  if (!launched || exploded_) return;
  // Applies the arc's own gravity as an acceleration, so the mass of the body does not change the
  // flight.
  if (rigidbody) rigidbody->AddForce(platform::Vector3::up() * -gravity, platform::ForceMode::Acceleration);
  if (meshToRotate && randomCalculatedRotation != platform::Vector3{0, 0, 0})
    meshToRotate->Rotate(randomCalculatedRotation);
}

void Grenade::OnTriggerEnter(platform::Collider&) {
  if (!launched || exploded_) return;
  // The push comes before Explode because Explode ends by destroying the object. A grenade that
  // goes off inside Launch skips this push.
  GiveExplosionForce();
  Explode();
}

void Grenade::DoExplosionSound() {
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.playerGrenadeExplosion, transform()->position());
}

// One-way latch for the blast. The first caller gets true and does the work; later calls, such as
// a second contact, get false. An Explode that leaves this out could deal its damage twice.
bool Grenade::BeginExplosion() {
  if (exploded_) return false;
  exploded_ = true;
  launched = false;
  return true;
}

void Grenade::DestroySelf() {
  if (platform::Scene* scene = gameObject()->scene()) scene->Destroy(gameObject());
}

// The object is destroyed last, since the sound, the effects and the target search all read its
// position.
void Grenade::Explode() {
  if (!BeginExplosion()) return;
  DoExplosionSound();
  explosionEffects.DoPizzazz(transform(), -1, true);
  DealDamageToTargets(GetTargetsInRadius(explosionRadius), explosionDamage);
  DestroySelf();
}

void Grenade::GiveExplosionForce() {
  // The push reaches three times as far as the damage: a radius of 2 moves bodies up to 6 away.
  const float reach = 3 * explosionRadius;
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  const platform::Vector3 at = transform()->position();
  // A body with several colliders turns up more than once in the search; the list keeps it to a
  // single push. The grenade's own body is left out as well.
  std::vector<platform::Rigidbody*> pushed;
  for (platform::Collider* c : platform::Physics::OverlapSphere(at, reach, MaskOf(affectedByExplosionForce))) {
    platform::Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
    if (!body || body == rigidbody.get() || std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
    pushed.push_back(body);
    // Drawn anew for each body, so debris scatters unevenly; without art settings, every body gets
    // 5 before the multiplier.
    const float strength = art ? art->ragdollSettings.explosionForce.directionalForce.GetRandom() : 5.0f;
    body->AddExplosionForce(strength * explosionForceMultiplier, at, reach);
  }
}

// ---- homing missile -----------------------------------------------------------------

void HomingMissile::Launch(int damage) {
  explosionDamage = static_cast<int>(std::floor(damageMultiplier * static_cast<float>(damage)));
  StartCoroutine(Home());
}

// Returns the target only while it still exists and can be targeted. Home asks again each frame,
// because either can change between frames.
ITargetable* HomingMissile::Target() const {
  auto* target = dynamic_cast<ITargetable*>(target_.get());
  return target && target->IsTargetable() ? target : nullptr;
}

// Flies in two phases: a rise without gravity for targetDelay seconds, then homing with gravity
// switched back on. The target is picked once, after the rise. When it is lost, steering stops and
// the missile keeps its last velocity under gravity.
platform::Routine HomingMissile::Home() {
  if (rigidbody) {
    rigidbody->SetUseGravity(false);
    // Normalising after adding the random offset means the spread changes the direction only; the
    // speed stays at upwardsSpeed.
    const platform::Vector3 rise =
        (platform::Vector3::up() + platform::Random::insideUnitSphere() * upwardsSpread).normalized();
    rigidbody->SetVelocity(rise * upwardsSpeed);
  }
  co_await platform::Wait(targetDelay);
  if (rigidbody) rigidbody->SetUseGravity(true);
  LevelController* level = LevelOf(gameController);
  platform::Component* enemy = level && level->links.GetRandomEnemy ? level->links.GetRandomEnemy() : nullptr;
  // An enemy takes priority, and the closest targetable obstacle is asked for only if there is
  // none. With neither, target_ is not set here and the steering loop has nothing to follow.
  if (enemy) {
    target_.Reset(enemy);
  } else if (level && level->obstacleController) {
    target_.Reset(dynamic_cast<platform::Component*>(
        level->obstacleController->GetClosestTargetable(transform()->position())));
  }
  launched = true;
  while (ITargetable* target = Target()) {
    if (rigidbody) {
      // The minus sign turns the vector from target to missile round, so it points at the target.
      const platform::Vector3 toward =
          -(transform()->position() - target->GetPosition()).normalized() * homingSpeed;
      // Blends toward the wanted velocity instead of setting it, which makes the missile curve.
      // With an acceleration of 5 and a frame of 0.02 seconds, it covers a tenth of the
      // difference.
      rigidbody->SetVelocity(
          platform::Vector3::Lerp(rigidbody->velocity(), toward, platform::Time::deltaTime() * acceleration));
    }
    co_await platform::NextFrame();
  }
}

void HomingMissile::FixedUpdate() {
  if (!rigidbody || !meshToRotate) return;
  const platform::Vector3 v = rigidbody->velocity();
  // Below a speed of about 0.001 there is no meaningful direction to face, so the mesh keeps its
  // rotation.
  if (v.sqrMagnitude() < 1e-6f) return;
  // The quarter turn is applied in the mesh's own frame, after the rotation that faces the
  // velocity.
  const platform::Quaternion facing =
      platform::Quaternion::LookRotation(v) * platform::Quaternion::Euler(-90, 0, 0);
  meshToRotate->SetRotation(platform::Quaternion::Slerp(meshToRotate->rotation(), facing,
                                                        platform::Time::fixedDeltaTime() * rotationSmoothness));
}

void HomingMissile::DoExplosionSound() {
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.homingMissleExplosion, transform()->position());
}

// ---- popsicle --------------------------------------------------------------------------

void Popsicle::DoExplosionSound() {
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.popsicleImpact, transform()->position());
}

// Handles enemies one at a time, unlike the grenade's single call for all targets, because each
// also gets a slowdown. The slowdown is applied before the damage.
void Popsicle::Explode() {
  if (!BeginExplosion()) return;
  DoExplosionSound();
  explosionEffects.DoPizzazz(transform(), -1, true);
  std::vector<EnemyTarget*> done;
  for (platform::Collider* c : GetTargetsInRadius(explosionRadius)) {
    EnemyTarget* enemy = c && c->gameObject() ? c->gameObject()->GetComponentInParent<EnemyTarget>() : nullptr;
    // The search returns colliders, so an enemy with two of them would otherwise be slowed and
    // hurt twice.
    if (!enemy || std::find(done.begin(), done.end(), enemy) != done.end()) continue;
    done.push_back(enemy);
    enemy->TrySlowDown(slowdownAmount, slowdownDuration, slowdownDurationDecrease,
                       static_cast<int>(slowdownParticleID));
    DealDamageToTarget(enemy, explosionDamage);
  }
  DestroySelf();
}

// ---- mine ----------------------------------------------------------------------------

int Mine::ExplodeMask() const { return MaskOf(explodeLayers); }

void Mine::SetRadius(float radius) {
  if (triggerCollider) triggerCollider->SetRadius(radius);
}

// Stores the damage unscaled; Explode applies the multiplier. The timer starts with the throw and
// not with the landing: with explodeAfter at 5, a mine that lands after 1 second has 4 left, and
// one that never lands still goes off.
void Mine::ThrowMine(float /*spread*/, int damage, float explodeAfter) {
  currentDamage = damage;
  // Makes the trigger as wide as the blast, so an enemy that sets the mine off stands at the edge
  // of its reach.
  SetRadius(explosionRadius);
  if (rigidbody) {
    rigidbody->AddForce(platform::Vector3::up() * launchSpeed, platform::ForceMode::Impulse);
    rigidbody->AddTorque(launchAngularSpeed, platform::ForceMode::Impulse);
  }
  OnThrow.Invoke();
  StartCoroutine(ExplodeAfter(explodeAfter));
}

platform::Routine Mine::ExplodeAfter(float seconds) {
  co_await platform::Wait(seconds);
  Explode();
}

void Mine::OnCollisionEnter(const platform::Collision& collision) {
  if (collision.collider()) OnContact(collision.collider()->gameObject());
}

// Arms the mine on its first contact with activateLayer, which is a single layer number and not a
// mask. The mine is set upright and its spin is stopped, so it rests level.
void Mine::OnContact(platform::GameObject* other) {
  if (activated || Exploded() || !other || other->layer() != activateLayer) return;
  activated = true;
  transform()->SetRotation(platform::Quaternion::identity());
  if (rigidbody) rigidbody->SetAngularVelocity({0, 0, 0});
  // areaIndicator starts as a template and is swapped for a copy under this mine. ownIndicator_
  // records the swap, so showing and hiding act on the copy and leave the shared template alone.
  if (areaIndicator && !ownIndicator_) {
    if (platform::Scene* scene = gameObject()->scene()) {
      Indicator* copy = scene->Instantiate(*areaIndicator, transform());
      copy->transform()->SetPosition(transform()->position());
      areaIndicator.Reset(copy);
      ownIndicator_ = true;
    }
  }
  if (areaIndicator && ownIndicator_)
    areaIndicator->ShowIndicatorLocal(spawnOffset, startAlpha, endAlpha, fadeTime, explosionRadius);
  OnArm.Invoke();
  // Landing next to an enemy: it goes off in the same contact, pushing nothing.
  if (!platform::Physics::OverlapSphere(transform()->position(), explosionRadius, ExplodeMask()).empty()) Explode();
}

// Reacts only once armed. An enemy already inside the trigger when the mine lands had its entry
// ignored, which is why OnContact runs its own search on landing.
void Mine::OnTriggerEnter(platform::Collider& other) {
  if (!activated || Exploded() || !other.gameObject()) return;
  // Tests the bit of the other object's layer in the mask; layer 12, for example, is bit 4096.
  if ((ExplodeMask() & (1 << other.gameObject()->layer())) == 0) return;
  GiveExplosionForce();
  Explode();
}

void Mine::Explode() {
  // The timer, the landing search and the trigger can all lead here; only the first gets past this
  // line.
  if (!BeginExplosion()) return;
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.mineExplosion, transform()->position());
  if (areaIndicator && ownIndicator_) areaIndicator->Hide(0.1f);
  explosionEffects.DoPizzazz(transform(), -1, true);
  const int damage = static_cast<int>(std::floor(damageMultiplier * static_cast<float>(currentDamage)));
  std::vector<EnemyTarget*> done;
  for (platform::Collider* c : platform::Physics::OverlapSphere(transform()->position(), explosionRadius, ExplodeMask())) {
    // The enemy is reached through an EnemyTrigger on the collider's own object; colliders without
    // one are passed over.
    EnemyTrigger* hit = c && c->gameObject() ? c->gameObject()->GetComponent<EnemyTrigger>() : nullptr;
    EnemyTarget* enemy = hit ? hit->enemy.get() : nullptr;
    if (!enemy || std::find(done.begin(), done.end(), enemy) != done.end()) continue;
    done.push_back(enemy);
    HurtEnemy(enemy, damage, gameObject(), owner.get(), true);
  }
  DestroySelf();
}

// ---- puddle ---------------------------------------------------------------------------

void PuddleGrenade::OnInitialize() {
  ProjectileBase::OnInitialize();
  timeScale = 1;
  // A repeated initialisation must not add a second listener for the level exit.
  if (listening_) return;
  if (LevelController* level = LevelOf(gameController)) {
    // The callback holds a reference that can be tested, not a bare pointer, so it does nothing if
    // the puddle is already gone.
    const platform::Ref<PuddleGrenade> self(this);
    level->OnLevelExit.AddListener(this, "PuddleGrenade", [self] {
      if (self && self->gameObject()->scene()) self->gameObject()->scene()->Destroy(self->gameObject());
    });
    listening_ = true;
  }
}

// Takes the listener off again, so the level does not keep an entry for a destroyed puddle. The
// flag shows whether there is one to remove.
void PuddleGrenade::OnDestroy() {
  if (listening_)
    if (LevelController* level = LevelOf(gameController)) level->OnLevelExit.RemoveListenersOf(this);
  listening_ = false;
}

void PuddleGrenade::Throw(int damage) {
  if (damageTrigger) damageTrigger->SetRadius(damageRadius);
  if (throwGraphics) throwGraphics->SetActive(true);
  if (activeGraphics) activeGraphics->SetActive(false);
  // The same amount is stored twice, as a number and as a Damage, because HurtEnemy needs one or
  // the other depending on the enemy.
  _damageAmount = damage;
  _damage = Damage(damage, false, false, false);
  if (rigidbody) {
    rigidbody->AddForce(platform::Vector3::up() * launchSpeed, platform::ForceMode::Impulse);
    rigidbody->AddTorque(launchAngularSpeed, platform::ForceMode::Impulse);
  }
}

void PuddleGrenade::OnCollisionEnter(const platform::Collision& collision) {
  if (collision.collider()) OnContact(collision.collider()->gameObject());
}

void PuddleGrenade::OnContact(platform::GameObject* other) {
  // activationLayer is used as a mask here, so several layers can turn the puddle active, but only
  // the first contact counts.
  if (_active || !other || (activationLayer & (1 << other->layer())) == 0) return;
  _active = true;
  if (rigidbody) {
    rigidbody->SetVelocity({0, 0, 0});
    // From here on physics no longer moves the body, so the puddle stays where the next lines put
    // it, flat at height 0.
    rigidbody->SetIsKinematic(true);
  }
  const platform::Vector3 p = transform()->position();
  transform()->SetPosition({p.x, 0, p.z});
  transform()->SetRotation(platform::Quaternion::identity());
  if (activeGraphics) {
    activeGraphics->SetActive(true);
    // A random turn about the vertical axis keeps neighbouring puddles from looking alike.
    activeGraphics->transform().SetEulerAngles({0, platform::Random::Range(0.0f, 360.0f), 0});
  }
  if (throwGraphics) throwGraphics->SetActive(false);
  if (areaIndicatorRef)
    areaIndicatorRef->ShowIndicator(transform()->position(), 0, 1, damageIndicatorShowDuration, damageRadius);
  if (gameController)
    if (ParticleController* particles = gameController->particleController.Get())
      particles->FireParticles(activationParticle, transform()->position());
  const platform::Ref<PuddleGrenade> self(this);
  // The lambda captures nothing and takes its values as parameters. Parameters are copied into the
  // coroutine's frame, whereas captures would die with the temporary lambda while the routine is
  // still waiting.
  lifetimeRoutine_ = StartCoroutine([](platform::Ref<PuddleGrenade> puddle, float wait) -> platform::Routine {
    co_await platform::Wait(wait);
    if (puddle) puddle->Deactivate();
  }(self, lifetime));
}

void PuddleGrenade::OnTriggerEnter(platform::Collider& other) {
  if (!_active || sinking_ || _activeDamageTicks.count(&other)) return;
  EnemyTarget* enemy = other.gameObject() ? other.gameObject()->GetComponentInParent<EnemyTarget>() : nullptr;
  if (!enemy) return;
  // Stored by collider, so OnTriggerExit can stop exactly the routine that this entry started.
  _activeDamageTicks[&other] = StartCoroutine(DamageTicks(platform::Ref<EnemyTarget>(enemy)));
}

void PuddleGrenade::OnTriggerExit(platform::Collider& other) {
  auto it = _activeDamageTicks.find(&other);
  if (it == _activeDamageTicks.end()) return;
  StopCoroutine(it->second);
  _activeDamageTicks.erase(it);
}

// Hits first and waits afterwards, so entering the puddle hurts at once; with a damageTick of 0.5,
// the next hits follow at 0.5 and 1.0 seconds. It ends by itself when the enemy is gone.
platform::Routine PuddleGrenade::DamageTicks(platform::Ref<EnemyTarget> enemy) {
  while (enemy) {
    HurtEnemy(enemy.get(), _damageAmount, gameObject(), owner.get(), false, &_damage);
    co_await platform::Wait(damageTick);
  }
}

void PuddleGrenade::Deactivate() {
  if (sinking_) return;
  // Raised before the ticks are stopped, so that OnTriggerEnter starts no new ones while the
  // puddle sinks.
  sinking_ = true;
  for (auto& [collider, routine] : _activeDamageTicks) StopCoroutine(routine);
  _activeDamageTicks.clear();
  StartCoroutine(Sink());
}

platform::Routine PuddleGrenade::Sink() {
  if (areaIndicatorRef) areaIndicatorRef->ShowIndicator(transform()->position(), 1, 0, deactivationDuration, damageRadius);
  // Without active graphics, the puddle's own transform sinks instead.
  platform::Transform* look = activeGraphics ? &activeGraphics->transform() : transform();
  const platform::Vector3 from = look->position();
  const platform::Vector3 to = from + platform::Vector3::down() * deactivateDepth;
  float elapsed = 0;
  // Moves by elapsed time: halfway through deactivationDuration, the graphics are half of
  // deactivateDepth down. A duration of 0 skips the loop, and with it the division, and goes
  // straight to the destroy.
  while (elapsed < deactivationDuration) {
    look->SetPosition(platform::Vector3::Lerp(from, to, elapsed / deactivationDuration));
    co_await platform::NextFrame();
    elapsed += platform::Time::deltaTime();
  }
  if (platform::Scene* scene = gameObject()->scene()) scene->Destroy(gameObject());
}

// ---- rain of bullets ---------------------------------------------------------------------

void RainOfBullets::Launch(int rainDamage, float rainPerSecond, float rainRadius, float rainDuration) {
  // The values are stored before Rain starts, because the coroutine reads them from the fields.
  damage = rainDamage;
  perSecond = rainPerSecond;
  radius = rainRadius;
  duration = rainDuration;
  const platform::Vector3 p = transform()->position();
  transform()->SetPosition({p.x, 0, p.z});
  StartCoroutine(Rain());
}

platform::Routine RainOfBullets::Rain() {
  if (areaIndicator) areaIndicator->ShowIndicator(transform()->position(), 0, 1, 0.3f, radius);
  if (bulletParticles) {
    // The scale is a full width, so a radius of 3 needs a 6 by 6 area.
    bulletParticles->shape.scale = {2 * radius, 2 * radius, 1};
    bulletParticles->Play();
  }
  // A rate of 0 or less would never tick; one tick a second stands in.
  const float wait = perSecond > 0 ? 1 / perSecond : 1;
  float remaining = duration;
  // Counts down in nominal waits, so the number of ticks does not depend on the frame rate. At 4
  // per second, a duration of 1 gives 4 ticks and 1.1 gives 5, since any remainder earns a whole
  // tick.
  while (remaining > 0) {
    co_await platform::Wait(wait);
    remaining -= wait;
    for (platform::Collider* c : platform::Physics::OverlapSphere(transform()->position(), radius, 1 << kRainLayer)) {
      EnemyTarget* enemy = c && c->gameObject() ? c->gameObject()->GetComponent<EnemyTarget>() : nullptr;
      if (!enemy || enemy->Damageable()) continue;  // classic enemies only
      enemy->DoDamage(damage, gameObject(), false);
    }
    ++ticksDealt;
    co_await platform::NextFrame();
  }
  if (areaIndicator) areaIndicator->Hide(0.3f);
  if (bulletParticles) {
    // Stops new drops, then waits for those in the air to finish; destroying the object now would
    // cut them off. The reference is tested again each frame as the particles may disappear
    // meanwhile.
    bulletParticles->Stop();
    while (bulletParticles && bulletParticles->particleCount() > 0) co_await platform::NextFrame();
  }
  if (platform::Scene* scene = gameObject()->scene()) scene->Destroy(gameObject());
}

// ---- debris ---------------------------------------------------------------------------------

void AddExplosionForceOnEnable::OnEnable() {
  // Looks for a body here or among the children, and does nothing if there is none.
  platform::Rigidbody* body = gameObject()->GetComponentInChildren<platform::Rigidbody>();
  if (!body) return;
  // The flat random offset becomes x and z, so (0.3, -0.2) moves the origin sideways and never up
  // or down. Pieces are thus thrown a little differently each time they are enabled.
  const platform::Vector2 offset = platform::Random::insideUnitCircle() * maxExplosionOriginOffset;
  body->AddExplosionForce(force, transform()->position() + platform::Vector3{offset.x, 0, offset.y}, radius, up);
}

}  // namespace qv
