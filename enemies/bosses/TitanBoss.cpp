/*
 * Drives a boss that turns towards the hero and, on a timer, stomps, leaps or throws. HandleAttack
 * counts down, picks an attack and has Cast raise an animator flag; the damage, the leap and the
 * throw happen later, when the animation's calls arrive through ReceiveMessage. The final call of
 * each attack returns the state to CHASING, which clears the flags and restarts the timer, and a
 * timeout does the same if that call never comes. The three ground markers are created once and
 * shown or hidden per attack.
 */
#include "enemies/bosses/TitanBoss.h"

#include <algorithm>
#include <cmath>

#include "enemies/EnemyGrenade.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/TweenSystem.h"
#include "player/Indicator.h"
#include "player/PlayerInstance.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
// Faded out and switched off until the next attack shows it again.
void HideMarker(Indicator* marker) {
  // A marker is null when its prefab was missing, so callers pass it in unchecked.
  if (!marker) return;
  marker->Hide(0);
  marker->SetActive(false);
}

// AnswersMessage and ReceiveMessage both match these names exactly; a new call has to be added to
// both.
constexpr std::string_view kStompImpact = "DoFootStompDamage";
constexpr std::string_view kTakeOff = "JumpLaunch";
constexpr std::string_view kTouchDown = "DoJumpStomp";
constexpr std::string_view kPickUp = "SpawnThrowable";
constexpr std::string_view kAim = "OnAimThrow";
constexpr std::string_view kRelease = "ReleaseThrowable";
}  // namespace

void TitanBoss::OnInitialize() {
  // The tuning's health wins; without one the template's own stands.
  if (const int tuned = Settings().titanBossSettings.health; tuned > 0)
    health = tuned;
  else
    DevLog::LogWarning(this, "{0} has no titan health in the enemy settings; the template's {1} is used",
                       gameObject()->name(), health);
  Boss::OnInitialize();
  if (AnimatorContains("StompSpeed")) animator->SetFloat("StompSpeed", stompSpeedMultiplier);
  if (AnimatorContains("ThrowSpeed")) animator->SetFloat("ThrowSpeed", throwSpeedMultiplier);
  if (AnimatorContains("JumpSpeed")) animator->SetFloat("JumpSpeed", 1);
  _allowRotation = true;
  _currentState = TitanState::CHASING;
  AddToBossBar(GetBossHealth());
  // Made once and reused by every attack.
  _jumpIndicator.Reset(MakeMarker(jumpAreaIndicatorPrefab));
  _stompIndicator.Reset(MakeMarker(stompAreaIndicatorPrefab));
  _throwIndicator.Reset(MakeMarker(throwAreaIndicatorPrefab));
  const TitanBossSettings& s = Settings().titanBossSettings;
  _throwableDamage = AdjustDamage(s.throwDamage);
  _stompDamage = AdjustDamage(s.stompDamage);
  _jumpLandDamage = AdjustDamage(s.jumpDamage);
  if (AnimatorContains(chaseParameter)) animator->SetTrigger(chaseParameter);
  // The first wait is read at full health, the same point TimeToNextAttack uses for an unhurt
  // titan.
  _nextAttackTime = timeBetweenAttacksGraph.Evaluate(1);
}

Indicator* TitanBoss::MakeMarker(const platform::Ref<Indicator>& prefab) {
  if (!prefab) {
    DevLog::LogWarning(this, "{0} has a missing attack marker; that attack shows none", gameObject()->name());
    return nullptr;
  }
  // Placed beside the titan under the same parent, not beneath it, so a marker stays on its spot
  // while the body turns or leaps.
  Indicator* marker = gameObject()->scene()->Instantiate(*prefab, transform()->parent());
  if (!marker) return nullptr;
  marker->transform()->SetPositionAndRotation(transform()->position(), platform::Quaternion::identity());
  marker->SetActive(false);
  return marker;
}

PlayerInstance* TitanBoss::Hero() const { return target ? target.get() : Links().Player(); }

// Without a hero this is the titan's own position: the distance becomes zero, so HandleAttack does
// not turn the body and leaves a stomp as a stomp.
platform::Vector3 TitanBoss::HeroPosition() const {
  PlayerInstance* hero = Hero();
  return hero ? hero->transform()->position() : transform()->position();
}

// The graph is read by remaining health: 150 of 600 evaluates it at 0.25. The cast to float
// matters, since integer division would give 0 for any wound.
float TitanBoss::TimeToNextAttack() const {
  // Before the health is set there is no fraction to read: count it as full.
  const float fraction = maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 1.0f;
  return timeBetweenAttacksGraph.Evaluate(fraction);
}

void TitanBoss::SetFlag(const std::string& name, bool value) {
  if (AnimatorContains(name)) animator->SetBool(name, value);
}

// While forceWait is set, nothing below runs, so the countdown, the attack timeout and the turning
// all pause together.
void TitanBoss::HandleAttack() {
  if (forceWait || !alive) return;
  const float dt = platform::Time::deltaTime();
  _nextAttackTime -= dt;
  if (_currentState == TitanState::ATTACKING) {
    // An animation that never makes its last call must not hold the attack for good.
    _attackTime += dt;
    if (_attackTime > kAttackTimeout) {
      DevLog::LogWarning(this, "{0} attack ended without its last call", gameObject()->name());
      _allowRotation = true;
      HideMarker(_stompIndicator.get());
      HideMarker(_throwIndicator.get());
      SetTitanState(TitanState::CHASING);
    }
  }
  if (_nextAttackTime <= 0 && _currentState != TitanState::ATTACKING) {
    // A provisional value: the return to CHASING sets the wait afresh, so the pause is measured
    // from the end of the attack.
    _nextAttackTime = TimeToNextAttack();
    TitanBossAttack attack = testing ? forceAttackState
                                     : static_cast<TitanBossAttack>(platform::Random::Range(
                                           0, static_cast<int>(TitanBossAttack::TOTAL)));
    platform::Vector3 apart = HeroPosition() - transform()->position();
    // A stomp that could not reach becomes a leap: with stompRadius 3 and the hero 4 away, JUMP is
    // cast. This also applies to an attack forced by testing.
    if (attack == TitanBossAttack::FOOT_STOMP && apart.magnitude() > stompRadius) attack = TitanBossAttack::JUMP;
    _currentState = TitanState::ATTACKING;
    Cast(attack);
  }
  if (_allowRotation) {
    platform::Vector3 toHero = HeroPosition() - transform()->position();
    // Height is dropped so that the titan turns without tilting. With the hero directly above or
    // below, no direction remains and the turn is skipped.
    toHero.y = 0;
    if (toHero.sqrMagnitude() > 1e-6f) {
      const platform::Quaternion want = platform::Quaternion::LookRotation(toHero.normalized());
      transform()->SetRotation(platform::Quaternion::RotateTowards(transform()->rotation(), want, rotationSpeed * dt));
    }
  }
}

void TitanBoss::Cast(TitanBossAttack attack) {
  _lastAttack = attack;
  _attackTime = 0;
  switch (attack) {
    case TitanBossAttack::FOOT_STOMP:
      // The body holds its facing until DoFootStompDamage, or the timeout, lets it turn again.
      _allowRotation = false;
      if (_stompIndicator)
        _stompIndicator->ShowIndicator(transform()->position(), stompIndicatorStartAlpha, stompIndicatorEndAlpha,
                                       stompIndicatorFadeDuration, stompRadius);
      SetFlag(stompParameter, true);
      break;
    case TitanBossAttack::JUMP:
      // No marker yet: the landing spot is chosen only at take-off, in JumpLaunch.
      _allowRotation = !lockRotationWhenJumping;
      SetFlag(jumpParameter, true);
      break;
    case TitanBossAttack::OBJECT_THROW:
      _allowRotation = false;
      SetFlag(throwParameter, true);
      break;
    // The count of attacks, not an attack; it can get here if testing forces it. Returning to
    // CHASING at once avoids sitting in ATTACKING until the timeout.
    case TitanBossAttack::TOTAL:
      SetTitanState(TitanState::CHASING, true);
      break;
  }
}

void TitanBoss::SetTitanState(TitanState state, bool force) {
  // An animation call that arrives after the timeout finds the titan already CHASING and stops
  // here, so it does not restart the wait.
  if (state == _currentState && !force) return;
  if (state == TitanState::CHASING) {
    _nextAttackTime = TimeToNextAttack();
    // All three flags are cleared, whichever attack ran, so no raised flag is carried into the
    // chase.
    SetFlag(stompParameter, false);
    SetFlag(jumpParameter, false);
    SetFlag(throwParameter, false);
    if (AnimatorContains(chaseParameter)) animator->SetTrigger(chaseParameter);
  }
  _currentState = state;
}

// The search covers the player layer alone. A collider may sit on a child of the hero, so the
// component is looked for on the object first and then on its parents.
void TitanBoss::DamageHeroWithin(float radius, int damage) {
  const platform::Vector3 at = transform()->position();
  std::vector<PlayerInstance*> hurt;
  for (platform::Collider* c : platform::Physics::OverlapSphere(at, radius, 1 << kPlayerLayer)) {
    platform::GameObject* go = c ? c->gameObject() : nullptr;
    if (!go) continue;
    PlayerInstance* hero = go->GetComponent<PlayerInstance>();
    if (!hero) hero = go->GetComponentInParent<PlayerInstance>();
    // A hero with several bodies in range is hurt once.
    if (!hero || std::find(hurt.begin(), hurt.end(), hero) != hurt.end()) continue;
    hurt.push_back(hero);
    hero->DoDamage(gameObject(), at, damage, false);
  }
}

// --- the animations' calls ---

void TitanBoss::DoFootStompDamage() {
  if (!alive) return;
  stompEffects.DoPizzazz(transform(), -1, true);
  HideMarker(_stompIndicator.get());
  // Reach is tested now, at the impact, so a hero who left the circle after the marker appeared is
  // not hurt.
  DamageHeroWithin(stompRadius, _stompDamage);
  _allowRotation = true;
  SetTitanState(TitanState::CHASING);
}

void TitanBoss::JumpLaunch() {
  if (!alive || forceWait) return;
  // Cannot be targeted in the air; DoJumpStomp turns this back on at the landing.
  isTargetable = false;
  // Stretches the animation to fit the flight: a base time of 1 with jumpTime 2 plays at 0.5. A
  // jumpTime of zero would divide by zero, so it plays at normal speed.
  if (AnimatorContains("JumpSpeed")) animator->SetFloat("JumpSpeed", jumpTime > 0 ? _jumpBaseTime / jumpTime : 1);
  const platform::Vector3 hero = HeroPosition();
  const platform::Vector2 disc = platform::Random::insideUnitCircle();
  // Lands within one unit of where the hero stands at take-off. Hero x 4, z 6 with disc (0.5,
  // -0.5) gives (4.5, 0, 5.5), which is then moved onto the nav mesh if some lies in range.
  _jumpTarget = GetSafePosition({hero.x + disc.x, 0, hero.z + disc.y});
  if (_jumpTween) _jumpTween->Kill();
  _jumpTween = platform::Tweens::Jump(*transform(), _jumpTarget, jumpPower, 1, jumpTime);
  _jumpTween->SetEase(platform::Ease::Linear);
  if (_jumpIndicator)
    _jumpIndicator->ShowIndicator(_jumpTarget, jumpIndicatorStartAlpha, jumpIndicatorEndAlpha, jumpTime,
                                  jumpLandingAOE);
}

void TitanBoss::DoJumpStomp() {
  if (!alive || forceWait) return;
  jumpEffects.DoPizzazz(transform(), -1, true);
  isTargetable = true;
  if (AnimatorContains("JumpSpeed")) animator->SetFloat("JumpSpeed", 1);
  HideMarker(_jumpIndicator.get());
  // The touch-down call may come before the tween has finished. Any tween still moving the
  // transform has to stop first, or it would pull the body off the landing spot set below.
  if (platform::TweenSystem* tweens = platform::TweenSystem::Current()) tweens->Kill(transform());
  if (_jumpTween) _jumpTween->Kill();
  _jumpTween.reset();
  // Has to come before the damage, which is measured around the titan's current position; this
  // puts it at the centre of the marked circle.
  transform()->SetPosition(_jumpTarget);
  DamageHeroWithin(jumpLandingAOE, _jumpLandDamage);
  _allowRotation = true;
  SetTitanState(TitanState::CHASING);
}

void TitanBoss::SpawnThrowable() {
  if (!alive) return;
  // Empty slots are left out first, so each prefab present has an equal chance and the roll cannot
  // land on a gap.
  std::vector<EnemyGrenade*> choices;
  for (const auto& prefab : throwablePrefabList)
    if (prefab) choices.push_back(prefab.get());
  if (choices.empty()) {
    // Nothing to throw: the attack ends here rather than waiting on a release.
    DevLog::LogWarning(this, "{0} has nothing to throw; the throw is skipped", gameObject()->name());
    _allowRotation = true;
    SetTitanState(TitanState::CHASING);
    return;
  }
  EnemyGrenade* chosen = choices[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(choices.size())))];
  platform::Transform* hand = throwableSpawnPos ? throwableSpawnPos.get() : transform();
  EnemyGrenade* held = gameObject()->scene()->Instantiate(*chosen, hand);
  // The attack stays open here; ReleaseThrowable or the timeout closes it.
  if (!held) return;
  held->transform()->SetLocalPosition({0, 0, 0});
  held->gameObject()->SetActive(true);
  // Held in the hand until release: no falling, no contacts.
  if (held->rigidbody) held->rigidbody->SetIsKinematic(true);
  _throwableObject.Reset(held);
  held->OnSpawnGrenade();
  // The aim is fixed at pick-up and the marker shows it. The titan may turn after the hero later
  // on, but the throw still goes to this spot.
  _throwPos = HeroPosition();
  if (_throwIndicator)
    _throwIndicator->ShowIndicator(_throwPos, throwIndicatorStartAlpha, throwIndicatorEndAlpha,
                                   throwIndicatorFadeDuration, throwableArea);
}

void TitanBoss::OnAimThrow() {
  if (!alive) return;
  _allowRotation = true;
}

void TitanBoss::ReleaseThrowable() {
  if (!alive) return;
  _allowRotation = true;
  EnemyGrenade* held = _throwableObject.get();
  // A grenade already launched may still be referenced from an earlier throw; it must not be
  // launched again.
  if (held && !held->launched) {
    // Taken out of the hand with its world position kept, so it stops following the titan's
    // animation. Physics is switched back on before the launch.
    held->transform()->SetParent(transform()->parent(), true);
    if (held->rigidbody) held->rigidbody->SetIsKinematic(false);
    // The callback holds its own reference to the marker and not the titan, so it does not depend
    // on the titan still existing when the grenade calls it. Until then the marker stays up.
    platform::Ref<Indicator> marker = _throwIndicator;
    held->Initialize(gameController, this, _throwPos, _throwableDamage, throwableArea, [marker] {
      HideMarker(marker.get());
    });
  } else {
    DevLog::LogWarning(this, "{0} released a throw with nothing held", gameObject()->name());
    HideMarker(_throwIndicator.get());
  }
  SetTitanState(TitanState::CHASING);
}

bool TitanBoss::AnswersMessage(std::string_view name) const {
  return name == kStompImpact || name == kTakeOff || name == kTouchDown || name == kPickUp || name == kAim ||
         name == kRelease;
}

// True means the name was recognised, even if the handler did nothing because the titan is dead or
// waiting.
bool TitanBoss::ReceiveMessage(std::string_view name, const std::any& /*arg*/) {
  if (name == kStompImpact)
    DoFootStompDamage();
  else if (name == kTakeOff)
    JumpLaunch();
  else if (name == kTouchDown)
    DoJumpStomp();
  else if (name == kPickUp)
    SpawnThrowable();
  else if (name == kAim)
    OnAimThrow();
  else if (name == kRelease)
    ReleaseThrowable();
  else
    return false;
  return true;
}

// Moves a point to the nav mesh when some lies within kSafePositionRange; otherwise the point
// comes back unchanged, so the caller always has somewhere to land.
platform::Vector3 TitanBoss::GetSafePosition(platform::Vector3 targetPos) const {
  platform::NavMeshHit hit;
  if (platform::NavMesh::SamplePosition(targetPos, hit, kSafePositionRange, platform::NavMesh::AllAreas))
    return hit.position;
  return targetPos;
}

void TitanBoss::OnContact(const platform::Collision& contact) {
  platform::GameObject* other = contact.gameObject();
  const bool touching = contact.contactCount() > 0;
  // Effects only, no damage. A contact without an object passes layer -1, and one without points
  // passes zero vectors, since GetContact(0) would have nothing to read.
  collisionEffects.DoPizzazz(transform(), other ? other->layer() : -1, true,
                             touching ? contact.GetContact(0).point : platform::Vector3{},
                             touching ? contact.GetContact(0).normal : platform::Vector3{});
}

void TitanBoss::Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) {
  if (!alive) return;
  // A jump cut short by death must not carry the body on.
  if (_jumpTween) _jumpTween->Kill();
  _jumpTween.reset();
  Boss::Die(from, projectile, fromExplosion);
  // Death can come in the middle of any attack, when the call that would hide its marker no longer
  // acts, so all three are hidden here.
  for (Indicator* marker : {_jumpIndicator.get(), _stompIndicator.get(), _throwIndicator.get()}) HideMarker(marker);
  if (EnemyGrenade* held = _throwableObject.get()) held->gameObject()->scene()->Destroy(held->gameObject());
  _throwableObject.Reset(nullptr);
}

}  // namespace qv
