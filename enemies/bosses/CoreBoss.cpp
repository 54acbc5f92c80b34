/*
 * Runs the core's fight as a loop: HandleAttack counts down a pause, RandomNewAttack raises a
 * module, and the module then gets the frame updates until it asks the core to stop. StopAttacking
 * lowers it and starts the next pause. Shots and spawns do not come from these updates but from
 * animation messages, which reach the modules through ReceiveMessage and are ignored unless the
 * module is fully up. Before the first attack, ToggleFreedom(true) must have sunk the modules into
 * the body.
 */
#include "enemies/bosses/CoreBoss.h"

#include <algorithm>
#include <cmath>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyBullet.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyGrenade.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "player/BulletBase.h"
#include "player/Indicator.h"
#include "player/PlayerInstance.h"
#include "player/Projectile.h"
#include "player/ProjectileController.h"
#include "toolkit/DevLog.h"
#include "toolkit/RandomExtensions.h"

namespace qv {

// --- modules ---

void CoreBossModules::InitModule(CoreBoss* boss) {
  // The core is stored before Initialize because the modules' set-up reads damage values and the
  // registry through it.
  _myBoss.Reset(boss);
  gameObject()->SetActive(true);
  Initialize(boss);
}

// Also promises callers a non-null _myBoss, which is why the firing methods dereference it without
// a further test.
bool CoreBossModules::Working() const { return _isActive && _myBoss && _myBoss->IsAlive(); }

void CoreBossModules::UpdateModule(float deltaTime) {
  if (_isActive) OnUpdate(deltaTime);
}

void CoreBossModules::OnDestroy() {
  if (_moveTween) _moveTween->Kill();
  // Covers tweens not kept in _moveTween, such as the drop that CoreBoss::DropModules starts on
  // this transform. There may be no tween system at this point, hence the test.
  if (platform::TweenSystem* tweens = platform::TweenSystem::Current()) tweens->Kill(transform());
}

void CoreBossModules::StopAttacking() {
  // The request goes by way of the core, which starts its pause and then calls HideModule back on
  // this module.
  if (CoreBoss* b = _myBoss.get()) b->StopAttacking();
}

void CoreBossModules::SetQuickHide() {
  // A tween still running would carry the module away from the position set next.
  if (_moveTween) _moveTween->Kill();
  transform()->SetLocalPosition(platform::Vector3::up() * yHidePos);
}

int CoreBossModules::AdjustDamage(int value) const {
  // The attack-damage rule, whatever the tutorial state.
  return _myBoss ? _myBoss->AdjustDamage(value) : value;
}

void CoreBossModules::UpdateAnimator(const std::string& name, bool value) {
  // The animator is optional and need not have every parameter; a missing one is skipped.
  if (moduleAnimator && moduleAnimator->HasParameter(name)) moduleAnimator->SetBool(name, value);
}

void CoreBossModules::UpdateAnimator(const std::string& name, float value) {
  if (moduleAnimator && moduleAnimator->HasParameter(name)) moduleAnimator->SetFloat(name, value);
}

void CoreBossModules::TriggerAnimator(const std::string& name) {
  if (moduleAnimator && moduleAnimator->HasParameter(name)) moduleAnimator->SetTrigger(name);
}

void CoreBossModules::ShowModule() {
  gameObject()->SetActive(true);
  // A lowering may still be under way, and two tweens would pull at the same position.
  if (_moveTween) _moveTween->Kill();
  // The tween can finish after the module is destroyed, so the callback holds a Ref it can test
  // instead of the bare pointer.
  const platform::Ref<CoreBossModules> self(this);
  _moveTween = platform::Tweens::LocalMove(*transform(), platform::Vector3{}, hideShowDuration);
  _moveTween->OnComplete([self] {
    if (!self) return;
    // Set only when the rise has ended. With hideShowDuration at 0.2 the core already counts as
    // attacking for those 0.2 seconds, but no module timer runs and no shot is accepted.
    self->_isActive = true;
    self->OnShowModule();
  });
}

void CoreBossModules::HideModule() {
  // Cleared at once and not at the end of the move, so animation calls arriving during the delay
  // or the descent do nothing.
  _isActive = false;
  if (_moveTween) _moveTween->Kill();
  const platform::Ref<CoreBossModules> self(this);
  _moveTween = platform::Tweens::LocalMove(*transform(), platform::Vector3::up() * yHidePos, hideShowDuration);
  // With a hideDelay of 0.5 and a hideShowDuration of 0.2, OnHideModule comes 0.7 seconds after
  // this call.
  _moveTween->SetDelay(hideDelay);
  _moveTween->OnComplete([self] {
    if (self) self->OnHideModule();
  });
}

// The cannon.

void CoreBossCannon::OnInitialize() {
  // Worked out once at set-up, so bullets use this stored number and not the settings.
  _gunBulletDamage = AdjustDamage(_myBoss ? _myBoss->CoreSettings().gunDamage : 0);
}

void CoreBossCannon::OnShowModule() {
  UpdateAnimator(fireSpeedAnimString, gunShotRate);
  // Each raise gets the full attack time again. The turning direction is not reset and carries
  // over from the last raise.
  _attackTimer = gunAttackTime;
  _rotationTimer = gunChangeRotationTime.GetRandom();
  UpdateAnimator(firingAnimString, true);
}

void CoreBossCannon::OnUpdate(float dt) {
  _rotationTimer -= dt;
  _attackTimer -= dt;
  if (_rotationTimer <= 0) {
    _clockWise = !_clockWise;
    _rotationTimer = gunChangeRotationTime.GetRandom();
  }
  if (platform::Transform* holder = gunHolderTransform.get()) {
    // At speed 10 a frame of 0.02 seconds turns the holder by an angle of 0.2. Between two changes
    // of direction, 3 to 5 seconds apart by default, it sweeps 30 to 50.
    const float turn = dt * gunRotationSpeed * (_clockWise ? 1.0f : -1.0f);
    holder->SetLocalRotation(platform::Quaternion::AngleAxis(turn, platform::Vector3::up()) * holder->localRotation());
  }
  // Comes last because it lowers the module; _isActive is then false and no further update
  // arrives.
  if (_attackTimer <= 0) StopAttacking();
}

void CoreBossCannon::ShootBullets() {
  if (!Working()) return;
  CoreBoss* core = _myBoss.get();
  BulletPool* pool = core->GetProjectilePool();
  if (!pool) return;
  int fired = 0;
  for (const auto& socket : gunSockets) {
    if (!socket) continue;
    firePizzazz.DoPizzazz(socket.get(), -1, true);
    Projectile shot(socket->position(), socket->forward());
    shot.damage = _gunBulletDamage;
    shot.speed = bulletSpeed;
    BulletBase* handed = pool->ActivateAtPosition(socket->position());
    // The pool has nothing to give: the rest of the volley is skipped, and the bullets already
    // sent still count below.
    if (!handed) break;
    auto* bullet = dynamic_cast<EnemyBullet*>(handed);
    if (!bullet) {
      DevLog::LogError(this, "[Core] The cannon's pool holds no enemy bullet; it does not fire");
      // The bullet was taken from the pool and is handed back before leaving. The loop ends here
      // because the other sockets would draw from the same pool.
      pool->Deactivate(handed, true);
      break;
    }
    bullet->Initialize(core->gameController, core);
    // Tells the bullet which pool it came from.
    bullet->BulletPool.Reset(pool);
    bullet->SetProjectile(shot);
    // A pooled bullet has flown before; its old trail is cleared so that it does not stretch to
    // the new socket. Activation follows once owner, pool and shot are set.
    bullet->ResetTrailRenderers();
    bullet->gameObject()->SetActive(true);
    ++fired;
  }
  // Reported once per volley with the number of bullets: three working sockets give a single
  // Invoke(3), and an empty volley gives none.
  if (core->registry && fired > 0) core->registry->OnEnemyShots.Invoke(fired);
}

bool CoreBossCannon::ReceiveMessage(std::string_view name, const std::any&) {
  // The name must stay the same as in AnswersMessage and in the animation that sends it.
  if (name != "ShootBullets") return false;
  ShootBullets();
  return true;
}

// The launcher.

void CoreBossMissile::OnInitialize() {
  _missileDamage = AdjustDamage(_myBoss ? _myBoss->CoreSettings().missileDamage : 0);
}

void CoreBossMissile::OnShowModule() {
  // Starts a new salvo, since the count decides when the attack ends.
  _missileShot = 0;
  TriggerAnimator(activeAnim);
  UpdateAnimator(fireSpeedAnimString, missleFireRate);
}

void CoreBossMissile::HideModule() {
  // Played before the base call, so the closing animation starts at once while the move down still
  // waits for hideDelay.
  TriggerAnimator(deactiveAnim);
  CoreBossModules::HideModule();
}

Indicator* CoreBossMissile::FreeMarker() {
  // A hidden marker counts as free and is used again, so the list grows only when every marker in
  // it is showing.
  for (const auto& marker : _indicatorList)
    if (marker && !marker->IsActive()) return marker.get();
  if (!missileIndicatorPrefab) return nullptr;
  // Parented beside the core and not under the launcher, so a marker on the ground does not sink
  // with the module. _myBoss is not tested here; ShootMissile has already passed Working().
  Indicator* made = gameObject()->scene()->Instantiate(*missileIndicatorPrefab, _myBoss->transform()->parent());
  if (!made) return nullptr;
  made->transform()->SetPositionAndRotation(transform()->position(), platform::Quaternion::identity());
  made->SetActive(false);
  _indicatorList.emplace_back(made);
  return made;
}

void CoreBossMissile::ShootMissile() {
  if (!Working()) return;
  CoreBoss* core = _myBoss.get();
  std::vector<platform::Transform*> sockets;
  for (const auto& s : gunSockets)
    if (s) sockets.push_back(s.get());
  if (sockets.empty() || !missilePrefab) {
    // Nothing to launch from or with: the attack ends rather than waiting for ever.
    DevLog::LogError(this, "[Core] {0} has no missile or no socket; the attack ends", gameObject()->name());
    StopAttacking();
    return;
  }
  platform::Transform* socket = RandomExtensions::GetRandom(sockets);
  // Counted before the copy is made, so a missile that cannot be created still brings the salvo
  // nearer its end.
  ++_missileShot;
  PlayerInstance* hero = core->GetTarget();
  // With no hero the missiles fall around the core itself.
  const platform::Vector3 heroAt = hero ? hero->transform()->position() : core->GetPosition();
  // A hero at (10, 0, 4) with a random point of (0.6, 0.3, -0.2) and randomArea 5 gives (13, 1.5,
  // 3), which the next line flattens to (13, 0, 3).
  platform::Vector3 aim = heroAt + platform::Random::insideUnitSphere() * randomArea;
  aim.y = 0;
  platform::GameObject* copy = gameObject()->scene()->Instantiate(
      *missilePrefab->gameObject(), socket->position() + platform::Vector3{0, 2, 0}, platform::Quaternion::identity(),
      core->transform()->parent());
  EnemyMissile* missile = copy ? copy->GetComponent<EnemyMissile>() : nullptr;
  if (copy) copy->SetActive(true);
  firePizzazz.DoPizzazz(socket, -1, true);
  Indicator* marker = FreeMarker();
  // The marker gets the same aim and area as the missile below, so it shows the spot the missile
  // is sent to.
  if (marker) marker->ShowIndicator(aim, indicatorStartAlpha, indicatorEndAlpha, indicatorFadeDuration, missileArea);
  if (missile) {
    const platform::Ref<Indicator> shown(marker);
    // The callback hides the marker, which also frees it for FreeMarker. It tests a Ref because
    // the marker may be gone by then.
    missile->Initialize(core->gameController, core, aim, _missileDamage, missileArea, [shown] {
      if (shown) shown->SetActive(false);
    });
    if (core->registry) core->registry->OnEnemyShots.Invoke(1);
  }
  if (_missileShot >= numberOfMissiles) StopAttacking();
}

bool CoreBossMissile::ReceiveMessage(std::string_view name, const std::any&) {
  if (name != "ShootMissile") return false;
  ShootMissile();
  return true;
}

// The spawner.

void CoreBossSpawner::OnInitialize() {
  if (_myBoss && _myBoss->registry)
    EventExtensions::AddLazyListener(_myBoss->registry->OnEnemyDied, this, &CoreBossSpawner::OnEnemyDied);
}

void CoreBossSpawner::OnDestroy() {
  CoreBossModules::OnDestroy();
  // Undoes the registration from OnInitialize, so the registry does not call a destroyed module.
  if (_myBoss && _myBoss->registry) _myBoss->registry->OnEnemyDied.RemoveListener(this, &CoreBossSpawner::OnEnemyDied);
}

// The enemy is not examined: each reported death takes one off. The floor at 0 covers deaths that
// come when nothing is counted.
void CoreBossSpawner::OnEnemyDied(EnemyBase*) { _spawnEnemyCount = std::max(0, _spawnEnemyCount - 1); }

void CoreBossSpawner::OnShowModule() {
  // The first "Fire" therefore comes one full interval after the module is up.
  _intervalTimer = spawnInterval;
  _spawnEnemyCount = 0;
  _waveSpawnCount = 0;
}

void CoreBossSpawner::OnUpdate(float dt) {
  _intervalTimer -= dt;
  if (_intervalTimer > 0) return;
  _intervalTimer = spawnInterval;
  // Only starts the animation; the enemy itself is made when that animation sends "SpawnNewEnemy".
  TriggerAnimator(fireAnimString);
}

void CoreBossSpawner::SpawnNewEnemy() {
  if (!Working()) return;
  CoreBoss* core = _myBoss.get();
  std::vector<platform::Transform*> points;
  for (const auto& p : spawnPosList)
    if (p) points.push_back(p.get());
  std::vector<EnemyBase*> kinds;
  for (const auto& e : spawnableEnemyList)
    if (e) kinds.push_back(e.get());
  if (points.empty() || kinds.empty()) {
    // Nowhere to put one or nothing to make: the wave is over.
    DevLog::LogError(this, "[Core] {0} has no spawn point or nothing to spawn; the attack ends",
                     gameObject()->name());
    StopAttacking();
    return;
  }
  spawnPizzazz.DoPizzazz(transform(), -1, true);
  ++_spawnEnemyCount;
  // Counts calls, even those whose copy fails. With perWaveCount 5 the sixth call raises this to
  // 6, passes the test below and ends the wave.
  ++_waveSpawnCount;
  const platform::Vector3 base = RandomExtensions::GetRandom(points)->position();
  // Normalising puts the enemy on the circle around the point, not inside it, and the vector's y
  // becomes world z. Point (4, 0, 2), direction (0.6, 0.8) and distance 1 give (4.6, 0, 2.8).
  const platform::Vector2 offset = platform::Random::insideUnitCircle().normalized() * distanceFromSpawner;
  const platform::Vector3 at{base.x + offset.x, base.y, base.z + offset.y};
  platform::GameObject* copy = gameObject()->scene()->Instantiate(
      *RandomExtensions::GetRandom(kinds)->gameObject(), at, platform::Quaternion::identity(), core->transform()->parent());
  EnemyBase* made = copy ? copy->GetComponent<EnemyBase>() : nullptr;
  if (made) {
    // Registered and initialised first; the currency is cleared afterwards so that the zero is the
    // value that stands.
    if (core->registry) core->registry->AddAndInitializeEnemy(made);
    made->droppedCurrency = BigValue(0);  // spawned enemies drop no coins
  }
  // A wave is one more than its count.
  if (_waveSpawnCount > perWaveCount) StopAttacking();
}

bool CoreBossSpawner::ReceiveMessage(std::string_view name, const std::any&) {
  if (name != "SpawnNewEnemy") return false;
  SpawnNewEnemy();
  return true;
}

// --- the core ---

void CoreBoss::OnInitialize() {
  // Settings and health are set before the base set-up and before the modules, which read
  // CoreSettings() in their own.
  _mySettings = Settings().coreBossSettings;
  health = _mySettings.health;
  Boss::OnInitialize();
  // Empty entries go first, because the loop below dereferences each one and DropModules waits for
  // as many tweens as the list is long.
  std::erase_if(availableModules, [](const auto& m) { return !m; });
  for (const auto& module : availableModules) module->InitModule(this);
  SetCollisionDamage(_mySettings.collisionDamage);
  // Picks the module left active after the drop. RandomNewAttack avoids the current module, so the
  // first attack uses another one if any is available.
  _currentIndexModule =
      availableModules.empty() ? -1 : platform::Random::Range(0, static_cast<int>(availableModules.size()));
  _currentModule.Reset(_currentIndexModule >= 0 ? availableModules[static_cast<size_t>(_currentIndexModule)].get()
                                                : nullptr);
  if (availableModules.empty())
    DevLog::LogError(this, "[Core] {0} has no modules; it only idles", gameObject()->name());
  AddToBossBar(GetBossHealth());
}

BulletPool* CoreBoss::GetProjectilePool() const {
  if (_projectilePool) return _projectilePool.get();
  // Not handed one: the default enemy pool.
  ProjectileController* projectiles = gameController ? gameController->projectileController.Get() : nullptr;
  return projectiles ? projectiles->GetDefaultEnemyProjectilePool() : nullptr;
}

void CoreBoss::SetProjectilePool(BulletPool* pool) { _projectilePool.Reset(pool); }

void CoreBoss::ToggleFreedom(bool free) {
  _isAttacking = false;
  forceWait = !free;
  // The first attack waits for the drop as well as the pause: 0.2 + 5 = 5.2 seconds with the
  // defaults.
  _idleTimer = hideDuration + idleTime;
  if (free) DropModules();
}

void CoreBoss::DropModules() {
  // Happens once per core; being freed a second time must not sink the modules again.
  if (_dropped || availableModules.empty()) return;
  _dropped = true;
  const int count = static_cast<int>(availableModules.size());
  // Three modules of height 0.9 move down by 0.9 * 3 - 0.1 = 2.6.
  const float drop = moduleHeight * static_cast<float>(count) - 0.1f;
  const platform::Ref<CoreBoss> self(this);
  for (const auto& module : availableModules) {
    platform::Transform& t = *module->transform();
    auto tween = platform::Tweens::LocalMove(t, t.localPosition() - platform::Vector3::up() * drop, hideDuration);
    tween->OnComplete([self, count] {
      // Each finished tween adds one and only the last goes on: with three modules the counts 1
      // and 2 return, and 3 does the clean-up for all.
      if (!self || ++self->_moduleCounter != count) return;
      for (size_t i = 0; i < self->availableModules.size(); ++i) {
        CoreBossModules* m = self->availableModules[i].get();
        if (!m) continue;
        // Gives the modules one shared hidden position, so whichever is raised later starts from
        // the same depth.
        m->SetQuickHide();
        if (static_cast<int>(i) != self->_currentIndexModule) m->gameObject()->SetActive(false);
      }
    });
  }
}

void CoreBoss::HandleAttack() {
  if (availableModules.empty()) return;  // nothing to raise: it only idles
  if (_isAttacking) {
    // While a module is up the pause timer stands still.
    if (CoreBossModules* m = _currentModule.get()) m->UpdateModule(platform::Time::deltaTime());
    return;
  }
  _idleTimer -= platform::Time::deltaTime();
  if (_idleTimer > 0) return;
  RandomNewAttack();
  _isAttacking = true;
}

void CoreBoss::RandomNewAttack() {
  CoreBossModules* current = _currentModule.get();
  // The last module is switched off only now, which leaves it the whole pause to finish its
  // descent.
  if (current) current->gameObject()->SetActive(false);
  std::vector<CoreBossModules*> candidates;
  for (const auto& m : availableModules)
    if (m && m.get() != current && m->IsAvailable()) candidates.push_back(m.get());
  // With no other candidate the current module stays chosen and is raised again, without asking
  // whether it is available. ShowModule switches its object back on.
  if (!candidates.empty()) _currentModule.Reset(RandomExtensions::GetRandom(candidates));
  if (CoreBossModules* next = _currentModule.get()) next->ShowModule();
  isTargetable = true;
  switchPizzazz.DoPizzazz(transform(), -1, true);
}

void CoreBoss::StopAttacking() {
  // Makes repeated requests harmless, and a dead core no longer moves its modules.
  if (!_isAttacking || !alive) return;
  _isAttacking = false;
  isTargetable = false;
  CoreBossModules* current = _currentModule.get();
  // The module's delay is added so that the pause is not eaten up by it: idleTime 5 and hideDelay
  // 0.5 give 5.5 seconds.
  _idleTimer = idleTime + (current ? current->hideDelay : 0);
  if (current) current->HideModule();
  switchPizzazz.DoPizzazz(transform(), -1, true);
}

void CoreBoss::Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) {
  // A second killing hit must not throw a second set of shards.
  if (!alive) return;
  platform::Scene* scene = gameObject()->scene();
  const platform::Vector3 at = GetPosition();
  for (const std::string& path : coreBossShards) {
    const platform::GameObject* shape = platform::Resources::LoadTemplate(path);
    if (!shape) {
      DevLog::LogWarning(this, "[Core] No shard template {0}", path);
      continue;
    }
    platform::GameObject* shard =
        scene->Instantiate(*shape, at + platform::Random::insideUnitSphere() * spread + platform::Vector3{0, 2, 0},
                           platform::Random::rotationUniform(), transform()->parent());
    // The centre of the blast lies 2 below the core while the shards start around a point 2 above
    // it, so they are mostly thrown upwards.
    if (auto* body = shard ? shard->GetComponent<platform::Rigidbody>() : nullptr)
      body->AddExplosionForce(explosionForce, at + platform::Vector3{0, -2, 0}, 100);
  }
  _isAttacking = false;
  Boss::Die(from, projectile, fromExplosion);
  // Done after the core's own death, and clears what the spawner has left on the floor.
  if (registry) registry->KillRemainingEnemies();
}

}  // namespace qv
