/*
 * Sets out the contract between the core and its modules. The core decides which module is up and
 * how long it pauses; a module decides when its attack is over and reports that through
 * StopAttacking. A module is set up once with InitModule, then goes through ShowModule, updates
 * and HideModule for each attack. The hooks OnShowModule and OnHideModule run at the end of the
 * moves, not at their start.
 */
#pragma once
// The core: a still boss that raises one of its modules at a time out of
// its body (a turning cannon, a missile launcher, an enemy spawner), lets it
// work until its own end rule, lowers it and pauses. It can be shot only
// while a module is up; at death it bursts into shards.
#include <memory>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "enemies/Boss.h"
#include "enemies/EnemyGrenade.h"
#include "enemies/bosses/BossSettings.h"
#include "platform/scene/Ref.h"
#include "player/BulletBase.h"
#include "player/Indicator.h"
#include "player/PizzazzOnEvent.h"
#include "toolkit/MinMaxFloat.h"

namespace platform {
class Animator;
class Tween;
}  // namespace platform

namespace qv {

class BulletPool;
// The modules hold a Ref to the core before it is defined, so code that uses its members has to
// sit in the source file.
class CoreBoss;

// Base of the modules. It does the moving and the gating; a subclass supplies the attack through
// the pure virtual hooks.
class CoreBossModules : public GameBehaviour {
 public:
  // Local height of the lowered module; the raised position is the local origin.
  float yHidePos = -0.8f;
  float hideShowDuration = 0.2f;
  platform::Ref<platform::Animator> moduleAnimator;
  std::string fireAnimString = "Fire";
  // Seconds the module stays up after its attack has ended. The core adds them to its pause.
  float hideDelay = 0;

  void InitModule(CoreBoss* boss);
  void UpdateModule(float deltaTime);
  void StopAttacking();
  void SetQuickHide();
  int AdjustDamage(int value) const;
  void UpdateAnimator(const std::string& name, bool value);
  void UpdateAnimator(const std::string& name, float value);
  void TriggerAnimator(const std::string& name);

  virtual void HideModule();
  virtual void ShowModule();
  // Asked when the core picks its next attack, but not for the module used last.
  virtual bool IsAvailable() const = 0;
  virtual void OnUpdate(float deltaTime) = 0;
  // Runs when the descent has finished, so hideDelay has passed as well.
  virtual void OnHideModule() = 0;
  // Runs when the module is fully up; the place to reset whatever belongs to a single attack.
  virtual void OnShowModule() = 0;

  bool isActive() const { return _isActive; }
  CoreBoss* boss() const { return _myBoss.get(); }

  template <class V>
  void Fields(V& v) {
    v("yHidePos", yHidePos);
    v("hideShowDuration", hideShowDuration);
    v("moduleAnimator", moduleAnimator);
    v("fireAnimString", fireAnimString);
    v("hideDelay", hideDelay);
  }

 protected:
  // Empty by default, so a module without set-up need not override it.
  void OnInitialize() override {}
  void OnDestroy() override;
  // The module's animation calls do nothing unless it is up on a living core.
  bool Working() const;
  // Not the same as the object being active: the object is also on while the module rises, waits
  // and sinks.
  bool _isActive = false;
  platform::Ref<CoreBoss> _myBoss;
  // The move in progress or the last one, kept so that the next move can kill it.
  std::shared_ptr<platform::Tween> _moveTween;
};

class CoreBossCannon : public CoreBossModules {
  PLATFORM_COMPONENT(CoreBossCannon)

 public:
  float gunRotationSpeed = 10;
  // Passed to the animator and not timed in code; the animation sets the rhythm of the volleys.
  float gunShotRate = 1;
  float gunAttackTime = 10;
  float bulletSpeed = 10;
  // Range from which the time to the next change of direction is drawn.
  MinMaxFloat gunChangeRotationTime{3, 5};
  platform::Ref<platform::Transform> gunHolderTransform;
  std::vector<platform::Ref<platform::Transform>> gunSockets;
  std::string firingAnimString = "Firing";
  std::string fireSpeedAnimString = "FireSpeedMultiplier";
  PizzazzOnEvent firePizzazz;

  bool IsAvailable() const override { return true; }
  void OnUpdate(float deltaTime) override;
  // The flag stays on during the delay and the descent; Working() rejects the shots the animation
  // still asks for in that time.
  void OnHideModule() override { UpdateAnimator(firingAnimString, false); }
  void OnShowModule() override;
  // Called by the firing animation, once per volley.
  void ShootBullets();
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "ShootBullets"; }

  int gunBulletDamage() const { return _gunBulletDamage; }
  bool clockWise() const { return _clockWise; }
  float attackTimer() const { return _attackTimer; }

  template <class V>
  void Fields(V& v) {
    CoreBossModules::Fields(v);
    v("gunRotationSpeed", gunRotationSpeed);
    v("gunShotRate", gunShotRate);
    v("gunAttackTime", gunAttackTime);
    v("bulletSpeed", bulletSpeed);
    v("gunChangeRotationTime", gunChangeRotationTime);
    v("gunHolderTransform", gunHolderTransform);
    v("gunSockets", gunSockets);
    v("firingAnimString", firingAnimString);
    v("fireSpeedAnimString", fireSpeedAnimString);
    v("firePizzazz", firePizzazz);
  }

 protected:
  void OnInitialize() override;

 private:
  float _rotationTimer = 0;
  bool _clockWise = false;
  float _attackTimer = 0;
  int _gunBulletDamage = 0;
};

class CoreBossMissile : public CoreBossModules {
  PLATFORM_COMPONENT(CoreBossMissile)

 public:
  platform::Ref<EnemyMissile> missilePrefab;
  // Missiles per raise; reaching it is what ends the attack.
  int numberOfMissiles = 10;
  // Largest distance from the hero at which a missile is aimed, before the height is set to 0.
  float randomArea = 5;
  float missileArea = 5;
  float missleFireRate = 1;
  platform::Ref<Indicator> missileIndicatorPrefab;
  float indicatorStartAlpha = 0.3f;
  float indicatorEndAlpha = 0.6f;
  float indicatorFadeDuration = 1;
  std::vector<platform::Ref<platform::Transform>> gunSockets;
  std::string activeAnim = "Active";
  std::string deactiveAnim = "Inactive";
  std::string fireSpeedAnimString = "FireSpeedMultiplier";
  PizzazzOnEvent firePizzazz;

  bool IsAvailable() const override { return true; }
  // Nothing to time: the animation launches the missiles and their number ends the attack.
  void OnUpdate(float) override {}
  void HideModule() override;
  void OnHideModule() override {}
  void OnShowModule() override;
  // Called by the launcher's animation, once per missile.
  void ShootMissile();
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "ShootMissile"; }

  int missileDamage() const { return _missileDamage; }
  int missileShot() const { return _missileShot; }
  // Holds hidden markers too, so its size is not the number of missiles in flight.
  const std::vector<platform::Ref<Indicator>>& markers() const { return _indicatorList; }

  template <class V>
  void Fields(V& v) {
    CoreBossModules::Fields(v);
    v("missilePrefab", missilePrefab);
    v("numberOfMissiles", numberOfMissiles);
    v("randomArea", randomArea);
    v("missileArea", missileArea);
    v("missleFireRate", missleFireRate);
    v("missileIndicatorPrefab", missileIndicatorPrefab);
    v("indicatorStartAlpha", indicatorStartAlpha);
    v("indicatorEndAlpha", indicatorEndAlpha);
    v("indicatorFadeDuration", indicatorFadeDuration);
    v("gunSockets", gunSockets);
    v("activeAnim", activeAnim);
    v("deactiveAnim", deactiveAnim);
    v("fireSpeedAnimString", fireSpeedAnimString);
    v("firePizzazz", firePizzazz);
  }

 protected:
  void OnInitialize() override;

 private:
  Indicator* FreeMarker();
  int _missileShot = 0;
  std::vector<platform::Ref<Indicator>> _indicatorList;
  int _missileDamage = 0;
};

class CoreBossSpawner : public CoreBossModules {
  PLATFORM_COMPONENT(CoreBossSpawner)

 public:
  float spawnInterval = 1;
  // Distance from the chosen point at which an enemy appears, in a random direction on the ground
  // plane.
  float distanceFromSpawner = 1;
  int perWaveCount = 5;
  std::vector<platform::Ref<EnemyBase>> spawnableEnemyList;
  std::vector<platform::Ref<platform::Transform>> spawnPosList;
  PizzazzOnEvent spawnPizzazz;

  // Blocks a new wave until the last one is paid off: after six spawns, six deaths must be
  // reported before the core may pick this module.
  bool IsAvailable() const override { return _spawnEnemyCount <= 0; }
  void OnUpdate(float deltaTime) override;
  void OnHideModule() override {}
  void OnShowModule() override;
  // Called by the spawner's animation after each "Fire".
  void SpawnNewEnemy();
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "SpawnNewEnemy"; }
  void OnEnemyDied(EnemyBase* enemy);

  int spawnEnemyCount() const { return _spawnEnemyCount; }
  int waveSpawnCount() const { return _waveSpawnCount; }

  template <class V>
  void Fields(V& v) {
    CoreBossModules::Fields(v);
    v("spawnInterval", spawnInterval);
    v("distanceFromSpawner", distanceFromSpawner);
    v("perWaveCount", perWaveCount);
    v("spawnableEnemyList", spawnableEnemyList);
    v("spawnPosList", spawnPosList);
    v("spawnPizzazz", spawnPizzazz);
  }

 protected:
  void OnInitialize() override;
  void OnDestroy() override;

 private:
  float _intervalTimer = 0;
  // Spawned enemies not yet matched by a reported death. It goes up and down, also while the
  // module is lowered.
  int _spawnEnemyCount = 0;
  // Spawns in the present wave. It only goes up until the next raise sets it to 0.
  int _waveSpawnCount = 0;
};

class CoreBoss : public Boss {
  PLATFORM_COMPONENT(CoreBoss)

 public:
  float idleTime = 5;
  // Height of one module, used to work out how far the whole set sinks.
  float moduleHeight = 0.9f;
  // Loses its empty entries during set-up. If nothing is left, the core only idles.
  std::vector<platform::Ref<CoreBossModules>> availableModules;
  std::vector<std::string> coreBossShards;  // template paths
  float spread = 2;
  float explosionForce = 1200;
  // Duration of the one-time drop, not of a module's lowering, which uses its own
  // hideShowDuration.
  float hideDuration = 0.2f;
  PizzazzOnEvent switchPizzazz;

  void HandleAttack() override;
  void Die(platform::GameObject* from, const Projectile* projectile, bool fromExplosion) override;
  int GetBossHealth() const override { return health; }
  void ToggleFreedom(bool free) override;
  // Called by the module that is up. It does nothing between attacks or after death.
  void StopAttacking();

  // Filled at the start of OnInitialize, in time for the modules to read it.
  const CoreBossSettings& CoreSettings() const { return _mySettings; }
  PlayerInstance* GetTarget() const { return target.get(); }
  // The pool the cannon fires from; the registry hands over the default enemy pool.
  BulletPool* GetProjectilePool() const;
  // A pool set here takes precedence over the default one.
  void SetProjectilePool(BulletPool* pool);

  CoreBossModules* currentModule() const { return _currentModule.get(); }
  int currentIndexModule() const { return _currentIndexModule; }
  bool isAttacking() const { return _isAttacking; }
  float idleTimer() const { return _idleTimer; }
  int moduleCounter() const { return _moduleCounter; }

  template <class V>
  void Fields(V& v) {
    Boss::Fields(v);
    v("idleTime", idleTime);
    v("moduleHeight", moduleHeight);
    v("availableModules", availableModules);
    v("coreBossShards", coreBossShards);
    v("spread", spread);
    v("explosionForce", explosionForce);
    v("hideDuration", hideDuration);
    v("switchPizzazz", switchPizzazz);
  }

 protected:
  void OnInitialize() override;

 private:
  void RandomNewAttack();
  void DropModules();

  platform::Ref<CoreBossModules> _currentModule;
  // The starting module, or -1 without modules. Later attacks change _currentModule and leave this
  // index alone.
  int _currentIndexModule = 0;
  bool _isAttacking = false;
  // Empty until a pool is handed over; GetProjectilePool then falls back to the controller's
  // default.
  platform::Ref<BulletPool> _projectilePool;
  // Seconds until the next attack, counted down only between attacks.
  float _idleTimer = 0;
  // Number of drop tweens that have finished.
  int _moduleCounter = 0;
  bool _dropped = false;
  // A copy taken at set-up, so the numbers stay fixed for this core's whole fight.
  CoreBossSettings _mySettings;
};

}  // namespace qv
