/*
 * Runs the hero from spawn to death and back. Update turns the stick and the current target into
 * animation, facing and the direction dot, while FixedUpdate drives the body. Contacts and the
 * ReceiveHit methods meet in one DoDamage, which filters the hit, lowers health and calls Death at
 * zero. Death hands over to a ragdoll and a routine that waits for the camera, then either starts
 * the revive sequence or raises OnPlayerDeath. Revive switches back on what Death switched off.
 * These paths share isAlive, canMove, health and the hit cooldown.
 */
#include "player/PlayerInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/PermanentUpgrades.h"
#include "core/SoundSettings.h"
#include "platform/anim/AnimationEventRecord.h"
#include "platform/nav/NavMesh.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/EnemyTarget.h"
#include "player/HealthBar.h"
#include "player/HeroUpgrades.h"
#include "player/HostileBullet.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstanceSettings.h"
#include "player/ProjectileController.h"
#include "player/RagDollController.h"
#include "player/ReviveSequence.h"
#include "run/CameraController.h"
#include "run/DamageTileBase.h"
#include "run/Gateway.h"
#include "run/LevelController.h"
#include "run/LevelLoader.h"
#include "run/RunController.h"
#include "toolkit/AnimationEvent.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
constexpr int kEnemyProjectileLayer = 9;
constexpr int kEnemyLayer = 12;
constexpr int kBossLayer = 14;
// The hit flash's length without art settings.
constexpr float kDefaultFlash = 0.1f;
}  // namespace

void PlayerInstance::OnInitialize() {
  // Only the hero's layer opens a gateway: a template whose layer was
  // refused still gives a hero that can leave its floor.
  gameObject()->SetLayer(kHeroLayer);
  if (GameBehaviour* worn = sockets.get()) worn->Initialize(gameController);
  // The flag makes the attachment happen once, even when the hero is initialised again. It is set
  // only when a game controller is present, so a first call without one does not block a later
  // one.
  if (gameController && !listening_) {
    listening_ = true;
    if (LevelController* level = gameController->levelController.Get()) {
      level->OnLevelStart.AddListener(this, &PlayerInstance::LevelStart);
      level->OnLevelStart.AddListener(this, "DisableInvincibility", [this] { Invincible(false); });
      // The clear switches invincibility on and the next OnLevelStart switches it off. The target
      // is dropped too, so the hero stops aiming at the finished floor's enemy.
      level->OnLevelClear.AddListener(this, "LevelClear", [this](bool) {
        Invincible(true);
        currentTarget = nullptr;
      });
    }
    if (RunController* run = gameController->runController.Get())
      run->OnRunStart.AddListener(this, &PlayerInstance::LevelStart);
    if (auto* upgrades = dynamic_cast<PermanentUpgrades*>(gameController->permanentUpgradeController.Behaviour()))
      upgrades->OnUpgrade.AddListener(this, "ProcessUpgrade",
                                      [this](PermanentUpgradeType type, int level, int value) {
                                        ProcessUpgrade(type, level, static_cast<float>(value));
                                      });
  }
  if (playerController && playerController->playerHealthBar) {
    PlayerHealthBar* bar = playerController->playerHealthBar.get();
    bar->SetTarget(transform());
    if (gameController && ArtSettings()) bar->SetOffset(ArtSettings()->PlayerSettings.healthbarOffset);
    bar->OnHealthChanged(health, maxHealth, true);
  }
  const qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  const int cooldown = settings ? settings->playerSettings->barelySurviveSettings.survivalCooldown : 150;
  lastSurvivalTime = localNow() + std::chrono::seconds(cooldown);
  // LevelStart brings the hero back to this point, so the spawn position must be in place before
  // Initialize. CreatePlayer passes it to Instantiate.
  startPosition = transform()->position();
  if (settings) {
    movementSpeed = settings->playerSettings->moveSpeedBase;
    lifestealPercentage = settings->playerSettings->lifestealBase;
  }
  materialProperty.Clear();
  hitProp.SetUpMaterialProperty(materialProperty);
  HideDirectionDot();
  RaiseHealthChanged();
}

bool PlayerInstance::StickActive() const { return joystick && joystick->joystickActive; }

platform::Vector2 PlayerInstance::StickDirection() const {
  return joystick ? joystick->direction : platform::Vector2{0, 0};
}

void PlayerInstance::Update() {
  const platform::Vector2 d = StickDirection();
  // Written before the early return below, so a hero stopped by SetMove(false) gets false here and
  // does not run on the spot. Each axis is tested alone: with a threshold of 0.1, a stick at
  // (0.09, 0.09) counts as standing although its length is about 0.13.
  if (animator)
    animator->SetBool(isMovingParam, canMove && StickActive() &&
                                         (std::fabs(d.x) > minRunSpeedMagnitude ||
                                          std::fabs(d.y) > minRunSpeedMagnitude));
  if (!isAlive || !canMove) {
    HideDirectionDot();
    return;
  }
  // The cooldown may run below zero, as DoDamage and Collision only test for more than 0. It
  // stands still while the hero is dead or may not move.
  currentHitCooldown -= platform::Time::deltaTime();
  if (gameController)
    if (ProjectileController* fire = gameController->projectileController.Get()) fire->ReloadUpdate();
  UpdateAttackTarget();
  const bool aiming = currentTarget && currentTarget->IsTargetable();
  if (animator && fireIdleLayer >= 0 && fireIdleLayer < animator->layerCount())
    animator->SetLayerWeight(fireIdleLayer, aiming ? 1.0f : 0.0f);

  // Only the model turns when there is one. The hero's own transform then keeps its rotation.
  platform::Transform* model = playerVisuals ? playerVisuals.get() : transform();
  if (StickActive()) {
    wasMoving = true;
    // The model may face a target while the hero walks elsewhere, so the stick is turned into the
    // model's own axes to choose between running forward and sidestepping. Facing +x with the
    // stick at (0, 1), the forward part is 0 and the sideways part has size 1.
    const platform::Vector3 local = model->InverseTransformDirection({d.x, 0, d.y});
    if (animator) {
      animator->SetFloat(forwardVelocityParam, local.z);
      animator->SetFloat(sidewayVelocityParam, local.x);
      animator->SetFloat(animationRunSpeedParam, std::sqrt(d.x * d.x + d.y * d.y));
    }
  } else {
    // A footstep still sounding stops with the hero.
    if (wasMoving)
      if (SoundSettings* sounds = soundSettings()) StopAllSFXByID(sounds->SFX.step);
    wasMoving = false;
    if (animator) {
      animator->SetFloat(forwardVelocityParam, 0);
      animator->SetFloat(sidewayVelocityParam, 0);
      animator->SetFloat(animationRunSpeedParam, 0);
    }
  }

  // The stick dot: where the stick points (before its dead zone and length
  // limit), sized by how far it is pushed.
  if (StickActive()) {
    const platform::Vector2 t = joystick->trueDirection;
    // The size value is the stick's delta figure divided by 10000: 2500 gives 0.25 and 10000 gives
    // 1.
    if (playerController && playerController->links.ShowDirectionDot)
      playerController->links.ShowDirectionDot(
          transform()->position() + platform::Vector3{t.x * maxRange, dotYOffset, t.y * maxRange},
          joystick->JoyStickDeltaSqrMag() / 10000.0f);
  } else {
    HideDirectionDot();
  }

  // A target wins over the stick, so the hero shoots one way while walking another. Height is
  // dropped to keep the model upright. With neither, targetRotation keeps its last value and a
  // turn already begun is completed.
  if (aiming) {
    platform::Vector3 to = currentTarget->GetPosition() - transform()->position();
    to.y = 0;
    targetRotation = to.normalized();
  } else if (StickActive()) {
    targetRotation = {d.x, 0, d.y};
  }
  // A zero vector names no direction, as when the target stands on the hero's own spot, so the
  // model keeps its rotation.
  if (targetRotation.sqrMagnitude() > 0) {
    const platform::Quaternion goal = platform::Quaternion::LookRotation(targetRotation);
    // The turn is capped by frame time and so does not depend on the frame rate: a rotationSpeed
    // of 720 over 0.02 seconds allows a step of 14.4.
    model->SetRotation(platform::Quaternion::RotateTowards(
        model->rotation(), goal, rotationSpeed * platform::Time::deltaTime()));
  }
}

namespace {

// Round an open gateway the hero walks out of the floor on purpose.
constexpr float kGatewayReach = 4.0f;

// Height is left out, so a gateway whose origin lies above or below the hero is not counted as
// farther away.
float FlatDistance(platform::Vector3 a, platform::Vector3 b) {
  const float x = a.x - b.x, z = a.z - b.z;
  return std::sqrt(x * x + z * z);
}

}  // namespace

// Puts a hero that left the floor's bounds back on the nearest walkable point, unless it is
// leaving through the gateway. It writes to body without testing it, so the caller must have done
// so, as FixedUpdate does.
void PlayerInstance::KeepOnFloor() {
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  if (!level || !level->levelLoader || !level->levelLoader->CurrentLevelData()) return;
  // The bounds run through the middle of the border walls: a hero whose
  // middle lies beyond them is deep in a wall or behind it, where no step of
  // its own can take it.
  const platform::Bounds& bounds = level->levelLoader->CurrentLevelBounds();
  const platform::Vector3 at = transform()->position();
  // The edges count as inside: with a maximum x of 5, a hero at 5 stays and one at 5.1 goes on to
  // the checks below. Height is not looked at.
  if (at.x >= bounds.min().x && at.x <= bounds.max().x && at.z >= bounds.min().z && at.z <= bounds.max().z) return;
  if (const Gateway* gateway = level->currentGateway.get()) {
    const LevelEnd* exit = gateway->levelEnd.get();
    const bool open = exit && exit->gameObject()->activeInHierarchy();
    // Both the state and the distance must fit: the exit is active or the level is completed, and
    // the hero is nearer than the reach. At 3.9 from the gateway it may walk out, at 4.0 it is put
    // back.
    if ((open || level->completedCurrentLevel) && FlatDistance(at, gateway->transform()->position()) < kGatewayReach)
      return;
  }
  platform::NavMeshHit hit;
  // When no walkable point is found the hero stays where it is, since there is no better place to
  // name.
  if (!platform::NavMesh::SamplePosition(at, hit, 1000.0f, platform::NavMesh::AllAreas)) return;
  // Only x and z come from the walkable area. The hero keeps its own height, because the mesh
  // surface need not lie at the height of its origin.
  const platform::Vector3 back{hit.position.x, at.y, hit.position.z};
  char line[160];
  std::snprintf(line, sizeof line, "[Player] The hero was pushed off the floor to (%.1f, %.1f); it is put back at (%.1f, %.1f)",
                at.x, at.z, back.x, back.z);
  DevLog::LogWarning(this, line);
  // Transform and body are moved together so that the picture and the physics agree on the place
  // before the next step.
  transform()->SetPosition(back);
  body->SetPosition(back);
}

void PlayerInstance::FixedUpdate() {
  if (!isAlive || !canMove || !body) return;
  // Squeezed between enemies and a wall, the body can be pushed through the
  // wall, out of reach of every enemy and of every shot: it goes back.
  KeepOnFloor();
  if (StickActive()) {
    const platform::Vector2 d = StickDirection();
    // The whole velocity is replaced at each step, height included, so pushes from other bodies do
    // not build up as speed. What they already did to the position is left to KeepOnFloor.
    body->SetVelocity(platform::Vector3{d.x, 0, d.y} * movementSpeed);
  } else {
    body->SetVelocity({0, 0, 0});
  }
}

void PlayerInstance::HideDirectionDot() {
  if (playerController && playerController->links.HideDirectionDot) playerController->links.HideDirectionDot();
}

void PlayerInstance::LevelStart() {
  HideDirectionDot();
  // The dust is stopped before the jump to the start position and played again after it.
  if (dustParticles) dustParticles->Stop();
  if (animator) {
    animator->SetFloat(forwardVelocityParam, 0);
    animator->SetFloat(sidewayVelocityParam, 0);
  }
  transform()->SetPosition(startPosition);
  if (body) body->SetPosition(startPosition);
  if (dustParticles) {
    dustParticles->Play();
    // The dust trail of the last floor must not streak across to this one.
    if (gameObject()->activeInHierarchy()) StartCoroutine(ClearDustNextFrame());
  }
  currentTarget = nullptr;
}

platform::Routine PlayerInstance::ClearDustNextFrame() {
  // Clearing one frame after the jump also removes the particles emitted during that frame.
  co_await platform::NextFrame{};
  if (dustParticles) dustParticles->Clear();
}

// --- damage intake ---

void PlayerInstance::ReceiveHitProjectile(ProjectileBase* projectileObject,
                                          const Projectile& projectileData) {
  const Damage damage = projectileData.RecalculateDamage();
  GameBehaviour* owner = projectileObject ? projectileObject->GetOwner() : nullptr;
  platform::GameObject* by = owner ? owner->gameObject() : nullptr;
  // The record is filled before TakeDamage, which takes no attacker of its own: it reads the
  // attacker from _lastHitObject and tells a shot from a blow by whether _lastHit holds a
  // projectile.
  _lastHit = HitData(by, projectileObject ? projectileObject->gameObject() : nullptr, &projectileData,
                     damage);
  _lastHitObject.Reset(by);
  TakeDamage(damage);
}

void PlayerInstance::ReceiveHitOther(platform::GameObject* instigator,
                                     platform::GameObject* hitObject, Damage damage) {
  // The null in the projectile's place marks a hit that is no shot, so TakeDamage asks for no
  // bulletproof roll and the on-hit upgrades may answer.
  _lastHit = HitData(instigator, hitObject, nullptr, damage);
  _lastHitObject.Reset(instigator);
  TakeDamage(damage);
}

void PlayerInstance::TakeDamage(Damage damage) {
  DoDamage(_lastHitObject.get(), platform::Vector3{0, 0, 0}, damage.amount,
           _lastHit.projectile.has_value());
}

void PlayerInstance::Heal(Damage /*damage*/) {
  DevLog::LogError(this, "Heal through IDamageable is not implemented for the hero.");
}

void PlayerInstance::Die() {
  DevLog::LogError(this, "Die through IDamageable is not implemented for the hero.");
}

void PlayerInstance::DoDamage(platform::GameObject* hitBy, platform::Vector3 hitPosition,
                              int damage, bool fromProjectile) {
  if (Invincible()) return;
  // The reduced damage is rounded down: a quarter off 10 gives 7.5 and so 7, and a tenth off 1
  // gives 0. A hit of 0 is not dropped here; it still flashes the hero and starts the cooldown.
  if (damageReductionPercentage > 0)
    damage = static_cast<int>(std::floor((1 - damageReductionPercentage) * damage));
  // The cooldown is tested before the block below, so a hit that falls within it neither rolls for
  // bulletproof nor shows the blocked notice. The health test keeps a fallen hero from dying
  // twice.
  if (currentHitCooldown > 0 || health <= 0) return;
  // The roll stands first, so a shot raises the bulletproof events even under the bubble shield. A
  // blocked hit returns before the cooldown is set, and the next one can land at once.
  if ((fromProjectile && CheckBulletProof()) || bubbleShieldActive) {
    if (playerController && playerController->links.ShowBlocked) playerController->links.ShowBlocked(*this);
    return;
  }
  const int byLayer = hitBy ? hitBy->layer() : -1;
  hitEffects.DoPizzazz(transform(), byLayer, true);
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.playerHit, transform()->position());
  currentHitCooldown = hitCooldown;
  // The old flash is stopped before a new one starts. Left running, it would clear the hit look in
  // the middle of the new flash.
  StopCoroutine(hitFlashRoutine);
  if (gameObject()->activeInHierarchy()) hitFlashRoutine = StartCoroutine(HitFlash());
  // With --verbose: when each hit flashed the hero, to find it in a session's pictures.
  DevLog::Log(this, "[Player] Hit for {0} at frame {1}", damage, platform::Time::frameCount());
  const qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  const BarelySurviveSettings rule = settings ? settings->playerSettings->barelySurviveSettings
                                              : BarelySurviveSettings{};
  // What comes back is the health that remains, not an amount of damage. It can lie below zero,
  // hence the limit two steps down, which comes before the event so that listeners never hear a
  // negative health. The popup shows the damage after reduction, whatever the rule leaves of the
  // health.
  health = rule.CalculateDamage(damage, health, maxHealth, lastSurvivalTime, localNow());
  ShowHealthText("-" + std::to_string(damage), false);
  health = std::max(0, health);
  RaiseHealthChanged();
  // Only a body blow the hero really took answers with the on-hit upgrades.
  if (!fromProjectile)
    if (auto* upgrades = gameObject()->GetComponent<HeroUpgrades>())
      upgrades->ProcessHitUpgrades(hitBy ? hitBy->GetComponent<EnemyTarget>() : nullptr);
  // The on-hit upgrades have already run, so a killing blow is answered as well. The exact test
  // for 0 relies on the limit above.
  if (health == 0) {
    // Stored before Death, so whoever reacts to the death can already read the cause.
    causeOfDeath = hitBy ? hitBy->name() : std::string("None");
    Death(byLayer, hitPosition);
  }
  if (playerController && playerController->links.PlayerHit) playerController->links.PlayerHit(*this);
}

// The property block was filled once in OnInitialize and lies over the renderers' own materials.
// Clearing it brings the normal look back without changing a material.
void PlayerInstance::SetHitLook(bool on) {
  for (auto& r : renderers) {
    if (!r) continue;
    if (on)
      r->SetPropertyBlock(materialProperty);
    else
      r->ClearPropertyBlock();
  }
}

platform::Routine PlayerInstance::HitFlash() {
  SetHitLook(true);
  const qv::ArtSettings* art = gameController ? ArtSettings() : nullptr;
  const float duration = art ? art->PlayerSettings.onHitSettings.duration : kDefaultFlash;
  co_await platform::Wait(duration);
  SetHitLook(false);
}

void PlayerInstance::WalkEvent(const platform::AnimationEventRecord& evt) {
  // Blended walk clips each send their own footsteps, and only the dominant clip may sound. At
  // weights 0.7 and 0.3 one step is heard, not two; at exactly 0.5 each, none.
  if (evt.clipWeight <= 0.5f) return;
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.step, transform()->position());
  walkEffects.DoPizzazz(transform(), -1, true);
}

bool PlayerInstance::ReceiveMessage(std::string_view name, const std::any& arg) {
  // The false tells the sender that the hero did not take the message.
  if (name != "WalkEvent") return false;
  WalkEvent(EventRecordOf(arg));
  return true;
}

void PlayerInstance::ShowHealthText(const std::string& text, bool heal) {
  if (!playerController || !playerController->links.ShowHealthText) return;
  const qv::ArtSettings* art = gameController ? ArtSettings() : nullptr;
  const TextPopupArtSettings colours = art ? art->colorSettings.textPopupColors : TextPopupArtSettings{};
  playerController->links.ShowHealthText(*this, text, heal ? colours.playerHeal : colours.playerDamage);
}

bool PlayerInstance::CheckBulletProof() {
  // The first test is needed because the roll can be exactly 0, which would pass the <= even with
  // no chance at all. A chance of 0.25 blocks about one shot in four.
  if (bulletProofBlockChance > 0 && platform::Random::Range(0.0f, 1.0f) <= bulletProofBlockChance) {
    OnBulletProofActivated.Invoke();
    return true;
  }
  // Raised for each shot that is not blocked, also when the hero has no block chance.
  OnBulletProofDeActivated.Invoke();
  return false;
}

void PlayerInstance::DoDamage(DamageTileBase* hitBy, platform::Vector3 hitPosition, int damage) {
  DoDamage(hitBy ? hitBy->gameObject() : nullptr, hitPosition, damage, false);
}

void PlayerInstance::Collision(platform::Collider& other) {
  // During the cooldown a contact does nothing at all: no effect plays, no enemy is pushed and a
  // bullet is not ended.
  if (currentHitCooldown > 0 || health == 0) return;
  platform::GameObject* go = other.gameObject();
  if (!go) return;
  const int layer = go->layer();
  // A bullet that ended on a wall earlier in the step is back in its pool but
  // still heard among the step's contacts: it never reached the hero.
  auto* bullet = layer == kEnemyProjectileLayer ? go->GetComponentInParent<HostileBullet>(true) : nullptr;
  if (bullet && !bullet->InFlight()) return;
  collisionEffects.DoPizzazz(transform(), layer, true, other.ClosestPoint(transform()->position()));
  // Contacts on other layers, such as walls, have had their effect by now and do no harm.
  if (layer != kEnemyLayer && layer != kBossLayer && layer != kEnemyProjectileLayer) return;
  if (layer == kEnemyProjectileLayer) {
    // An enemy's bullet hurts as its shooter's shot and ends on the hero.
    if (!bullet) return;
    GameBehaviour* shooter = bullet->GetOwner();
    // The name of the object passed here becomes the cause of death, so the shooter is preferred.
    // When it is gone, the bullet's own object takes its place.
    DoDamage(shooter ? shooter->gameObject() : go, go->transform().position(), bullet->projectile.damage,
             true);
    // The bullet is ended after the damage, which still reads its position and projectile data. It
    // ends on the hero even when the shot was blocked.
    bullet->Deactivate(true);
    return;
  }
  EnemyTarget* enemy = go->GetComponentInParent<EnemyTarget>();
  if (!enemy) return;
  // Only the classic family hurts by touch; every enemy is pushed off the hero.
  const int touch = enemy->Damageable() ? 0 : enemy->ContactDamage();
  if (touch > 0) DoDamage(enemy->gameObject(), enemy->GetPosition(), touch, false);
  // The push comes after the damage and does not depend on it, so it also follows a touch of 0 or
  // a blocked blow.
  enemy->KnockbackFromPosition(transform()->position());
}

void PlayerInstance::RaiseHealthChanged() {
  if (playerController) playerController->OnPlayerHealthChanged.Invoke(health, maxHealth);
}

// Health stops at the maximum, but the text shows the full amount: 95 of 100 healed by 20 gives
// 100 and "+20".
void PlayerInstance::HealPlayer(int amount, bool visualize) {
  if (amount <= 0) return;
  health = std::min(maxHealth, health + amount);
  RaiseHealthChanged();
  if (!visualize) return;
  ShowHealthText("+" + std::to_string(amount), true);
  healEffects.DoPizzazz(transform(), -1, true);
}

void PlayerInstance::HealPercentage(float fraction) {
  // A hero at zero health gets nothing. The share is cut to whole points: 0.15 of 90 is 13.5 and
  // heals 13, and a share below one point becomes 0, which HealPlayer ignores.
  if (health > 0) HealPlayer(static_cast<int>(maxHealth * fraction), true);
}

void PlayerInstance::ResetHealth() {
  health = maxHealth;
  RaiseHealthChanged();
}

// Both values are taken as they are, with no limit and no death at 0. The caller must keep health
// between 0 and the new maximum.
void PlayerInstance::SetHealth(int newHealth, int newMaxHealth) {
  health = newHealth;
  maxHealth = newMaxHealth;
  RaiseHealthChanged();
}

void PlayerInstance::ProcessUpgrade(PermanentUpgradeType type, int /*level*/, float value) {
  // The cases go by the number behind each enum value, so changing the order of
  // PermanentUpgradeType would send values to the wrong stat.
  switch (static_cast<int>(type)) {
    case 0:  // Health
      // The value is the new maximum itself, not an addition, so sending it twice does not raise
      // it twice. It also heals in full: 60 of 100 with a value of 120 becomes 120 of 120.
      health = maxHealth = static_cast<int>(value);
      RaiseHealthChanged();
      break;
    case 3:  // Coins
      // The value is a percentage: 150 gives a multiplier of 1.5.
      currencyMultiplier = value / 100.0f;
      break;
    case 1:  // Damage
      if (ProjectileController* fire = gameController ? gameController->projectileController.Get() : nullptr)
        fire->UpgradeDamage(static_cast<int>(value));
      break;
    case 2:  // FireRate
      if (ProjectileController* fire = gameController ? gameController->projectileController.Get() : nullptr)
        fire->UpgradeFireRate(value);
      break;
    default:
      DevLog::LogError(this, "Unknown stat encountered and not processed.");
  }
}

void PlayerInstance::SetMove(bool toggle) {
  canMove = toggle;
  if (!toggle) HideDirectionDot();
  // FixedUpdate stops writing the velocity once canMove is false, so without this the body would
  // glide on at its last speed.
  if (body) body->SetVelocity({0, 0, 0});
}

float PlayerInstance::Celebrate() {
  StartCoroutine(CheerRoutine());
  // Tells the caller how long the whole show lasts, as the turn is finished before the clip
  // starts: a turn of 0.5 and a clip of 2 give 2.5 seconds.
  return cheerAnimationDuration + (cheerRotationEnabled ? cheerRotationDuration : 0.0f);
}

platform::Routine PlayerInstance::CheerRoutine() {
  if (cheerRotationEnabled) {
    platform::Transform* model = playerVisuals ? playerVisuals.get() : transform();
    const platform::Vector3 s = model->localEulerAngles();
    float timer = 0;
    while (timer < cheerRotationDuration) {
      timer += platform::Time::deltaTime();
      const float t = cheerRotationDuration > 0 ? std::min(1.0f, timer / cheerRotationDuration) : 1;
      // The yaw runs in a straight line by number to 180: from 90 it is 135 halfway, from 300 it
      // is 240. The timer is advanced before it is used, so the last pass reaches t = 1 and ends
      // at 180 exactly. With a duration of 0 the loop is skipped and the model does not turn.
      model->SetLocalEulerAngles({s.x, s.y + (180 - s.y) * t, s.z});
      co_await platform::NextFrame{};
    }
  }
  if (animator) animator->Play(cheerAnimation);
}

void PlayerInstance::Death(int onLayer, platform::Vector3 hitPosition) {
  HideDirectionDot();
  // From here Update and FixedUpdate return early, so neither steers the body while the ragdoll
  // lies.
  isAlive = false;
  deathEffects.DoPizzazz(transform(), onLayer, true);
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.playerDeath, transform()->position());
  // A running animator would keep writing the bone poses over the ragdoll's physics. The collider
  // and the contacts go off as well, so the fallen hero is neither hit nor pushed; Revive turns
  // all three on again.
  if (animator) animator->SetEnabled(false);
  if (bodyCollider) bodyCollider->SetEnabled(false);
  if (body) {
    body->SetVelocity({0, 0, 0});
    body->SetDetectCollisions(false);
  }
  if (ragDollController) ragDollController->ForceFromCollision(hitPosition, BigValue());
  StartCoroutine(DeathRoutine());
}

// Keeps the hero's transform over the ragdoll at the hero's own height. This needs the armature
// detached: as a child it would be carried along by each move and the hero would chase itself. The
// loop runs until Revive stops it or the ragdoll's focus is gone.
platform::Routine PlayerInstance::FollowRagdoll() {
  while (ragDollController && ragDollController->zoomFocus) {
    const platform::Vector3 focus = ragDollController->zoomFocus->position();
    const platform::Vector3 at{focus.x, transform()->position().y, focus.z};
    transform()->SetPosition(at);
    if (body) body->SetPosition(at);
    co_await platform::WaitFixedStep{};
  }
}

platform::Routine PlayerInstance::DeathRoutine() {
  if (ragDollController && ragDollController->armature) {
    platform::Transform* armature = ragDollController->armature.get();
    // The local pose is saved before the armature leaves its parent, since Revive puts it back
    // from these two values. The detaching keeps the world pose, so the body does not jump.
    armatureLocalPosition_ = armature->localPosition();
    armatureLocalRotation_ = armature->localRotation();
    armature->SetParent(nullptr, true);
    followRagdollRoutine = StartCoroutine(FollowRagdoll());
  }
  float cameraWait = 0;
  if (CameraController* camera = gameController ? gameController->cameraController.Get() : nullptr) {
    if (ragDollController && ragDollController->zoomFocus)
      camera->SetFollowTarget(ragDollController->zoomFocus->gameObject());
    cameraWait = camera->StartPlayerDeathAnimation();
  }
  // This wait runs on real time, so a slowed game clock does not stretch it. The pause after it is
  // an ordinary wait. Without a camera the first one is 0.
  co_await platform::WaitRealtime(cameraWait);
  const qv::ArtSettings* art = gameController ? ArtSettings() : nullptr;
  co_await platform::Wait(art ? art->PlayerSettings.deathUIDelay : 0.5f);
  // A second chance is spent without raising OnPlayerDeath, so its listeners do not hear of this
  // fall. The flag is cleared first, and the next death takes the other branch.
  if (haveSecondChance) {
    haveSecondChance = false;
    StartReviveSequence();
    if (playerController && playerController->links.SecondChanceUsed)
      playerController->links.SecondChanceUsed(*this);
  } else if (playerController) {
    playerController->OnPlayerDeath.Invoke();
  }
}

// The hero and the delay are passed as parameters, not captured: a coroutine copies its parameters
// into its own frame, while captures would die with the temporary lambda at the first wait.
void PlayerInstance::StartReviveSequenceDelayed(float delay) {
  // The routine belongs to the hero: destroying it at run end ends the wait.
  StartCoroutine([](platform::Ref<PlayerInstance> self, float wait) -> platform::Routine {
    co_await platform::WaitRealtime(wait);
    // Another path may have revived the hero during the wait, in which case a second sequence must
    // not start.
    if (self && !self->isAlive) self->StartReviveSequence();
  }(platform::Ref<PlayerInstance>(this), delay));
}

void PlayerInstance::StartReviveSequence() {
  if (!reviveSequence) {
    // Without the sequence the hero still stands up, only without its show.
    DevLog::LogError(this, "The hero has no revive sequence template; it stands up at once.");
    Revive();
    return;
  }
  platform::GameObject* copy =
      gameObject()->scene()->Instantiate(*reviveSequence, transform()->position(),
                                         platform::Quaternion::identity(), transform()->parent());
  copy->SetActive(true);
  auto* sequence = copy->GetComponent<ReviveSequence>();
  if (!sequence) {
    DevLog::LogError(this, "The revive sequence template carries no ReviveSequence; the hero stands up at once.");
    gameObject()->scene()->Destroy(copy);
    Revive();
    return;
  }
  // The sequence gets its hero before it is initialised and started, so both steps can already use
  // it.
  sequence->player.Reset(this);
  sequence->Initialize(gameController);
  sequence->StartSequence();
}

void PlayerInstance::Revive() {
  // Stand up where the ragdoll lies, kept on the floor and on its walkable area.
  platform::Vector3 f = ragDollController && ragDollController->zoomFocus
                            ? ragDollController->zoomFocus->position()
                            : transform()->position();
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  if (level && level->levelLoader && level->levelLoader->CurrentLevelData()) {
    const platform::Bounds& b = level->levelLoader->CurrentLevelBounds();
    // The limit comes before the search for a walkable point. A ragdoll flung to x = 14 on a floor
    // ending at 10 is first brought to 10, so the search starts from the floor and not from beyond
    // its wall.
    f.x = std::clamp(f.x, b.min().x, b.max().x);
    f.z = std::clamp(f.z, b.min().z, b.max().z);
  }
  platform::NavMeshHit hit;
  // If nothing walkable is found, the hero stands up where FollowRagdoll last left it.
  if (platform::NavMesh::SamplePosition(f, hit, 1000.0f, platform::NavMesh::AllAreas)) {
    const platform::Vector3 at{hit.position.x, transform()->position().y, hit.position.z};
    transform()->SetPosition(at);
    if (body) body->SetPosition(at);
  }
  // The following must end before the armature is a child again, or the hero would be moved after
  // a bone that moves with it.
  followRagdollRoutine.Stop();
  if (ragDollController) {
    ragDollController->Disable();
    if (platform::Transform* armature = ragDollController->armature.get()) {
      // The saved pose is relative to the parent the armature had at death, so it fits only if
      // that parent was this same one.
      armature->SetParent(playerVisuals ? playerVisuals.get() : transform(), false);
      armature->SetLocalPosition(armatureLocalPosition_);
      armature->SetLocalRotation(armatureLocalRotation_);
    }
  }
  gameObject()->SetLayer(kHeroLayer);
  if (animator) animator->SetEnabled(true);
  if (bodyCollider) bodyCollider->SetEnabled(true);
  if (body) {
    body->SetDetectCollisions(true);
    body->SetVelocity({0, 0, 0});
  }
  // Set once the body, collider and animator work again, as this lets Update and FixedUpdate act
  // on them.
  isAlive = true;
  ResetHealth();
  if (CameraController* camera = gameController ? gameController->cameraController.Get() : nullptr) {
    camera->SetFollowTarget(gameObject());
    camera->PlayerReviveAnimation();
  }
  // The state of the floor may have changed while the hero lay dead, so it is checked again now
  // that it stands.
  if (level) level->CheckLevelCleared(false);
  const qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  StartCoroutine(InvincibleFor(settings ? settings->playerSettings->invincibleAfterReviveDuration : 1));
}

platform::Routine PlayerInstance::InvincibleFor(float seconds) {
  Invincible(true);
  if (invincibleParticles) invincibleParticles->Play();
  co_await platform::Wait(seconds);
  Invincible(false);
  if (invincibleParticles) {
    invincibleParticles->Stop();
    // Stopping only ends the emission and lets living particles fade out; clearing removes them at
    // once.
    if (clearInvincibleParticles) invincibleParticles->Clear();
  }
}

// A detached armature is no longer below the hero and would stay in the scene after it. One that
// is still a child goes with the hero and is left alone here.
void PlayerInstance::OnDestroy() {
  // The armature may lie detached as the ragdoll.
  if (ragDollController && ragDollController->armature &&
      !ragDollController->armature->IsChildOf(transform()))
    gameObject()->scene()->Destroy(ragDollController->armature->gameObject());
}

}  // namespace qv
