/*
 * Fills the two registries the enemy trees draw on, one for variable types and one for tasks.
 * RegisterTreeTasks is the entry point: it registers the variable types first, then the tasks,
 * listing some directly and leaving whole groups to RegisterTaskLibrary and RegisterBossTasks.
 * Nothing is kept here; all results go into the two registries passed in by reference.
 */
#include "enemies/tasks/Registration.h"

#include "enemies/tasks/AttackTasks.h"
#include "enemies/tasks/BossTasks.h"
#include "enemies/tasks/EventTasks.h"
#include "enemies/tasks/SharedVariables.h"
#include "enemies/tasks/SpawnEnemy.h"
#include "enemies/tasks/TaskLibrary.h"
#include "enemies/tasks/WeaponVariables.h"
#include "platform/bt/TaskRegistry.h"

namespace qv {

// Each type is passed as a template argument alone, with no name string beside it as the tasks
// have. RegisterTreeTasks already calls this, so a caller of that function need not call it too.
void RegisterSharedVariables(platform::bt::VariableTypes& types) {
  types.Add<SharedAimIndicator>();
  types.Add<SharedAnimator>();
  types.Add<SharedAudioObject>();
  types.Add<SharedBigValue>();
  types.Add<SharedDamageable>();
  types.Add<SharedDroppableProps>();
  types.Add<SharedEnemy>();
  types.Add<SharedHapticID>();
  types.Add<SharedHealthbar>();
  types.Add<SharedHealthbarType>();
  types.Add<SharedImpactIndicator>();
  types.Add<SharedImpactIndicatorList>();
  types.Add<SharedKnockbackType>();
  types.Add<SharedLayerMask>();
  types.Add<SharedMinMaxFloat>();
  types.Add<SharedNavMeshAgent>();
  types.Add<SharedParticleAttractorLinear>();
  types.Add<SharedParticleID>();
  types.Add<SharedPlayer>();
  types.Add<SharedPositionOriginType>();
  types.Add<SharedProjectile>();
  types.Add<SharedProjectileBase>();
  types.Add<SharedSFXID>();
  types.Add<SharedShakeID>();
  types.Add<SharedSpawnMethod>();
  types.Add<SharedVector3List>();
  types.Add<SharedWeapon>();
  types.Add<SharedWeaponList>();
  types.Add<SharedEnemyGrenade>();
  types.Add<SharedEnemyGrenadeList>();
  types.Add<SharedEnemyMissile>();
}

// Each task is added under a string equal to its class name. The compiler does not compare the
// two, so renaming a class leaves the registered name as it was until the string is edited as
// well.
void RegisterTreeTasks(platform::bt::TaskRegistry& tasks, platform::bt::VariableTypes& variables) {
  RegisterSharedVariables(variables);
  // The events NewEnemy sends its tree.
  tasks.Add<OnHitEvent>("OnHitEvent");
  tasks.Add<OnAlertedEvent>("OnAlertedEvent");
  tasks.Add<OnDamageReceivedEvent>("OnDamageReceivedEvent");
  tasks.Add<OnDeathEvent>("OnDeathEvent");
  // Movement, perception, values, damage and healing, indicators.
  RegisterTaskLibrary(tasks);
  // Attacks.
  tasks.Add<ShootWeapon>("ShootWeapon");
  tasks.Add<ShootWeapons>("ShootWeapons");
  tasks.Add<ThrowGrenade>("ThrowGrenade");
  tasks.Add<LaunchMissile>("LaunchMissile");
  tasks.Add<Charge>("Charge");
  tasks.Add<SweepAttack>("SweepAttack");
  tasks.Add<EnemyGrenadeListOperation>("EnemyGrenadeListOperation");
  tasks.Add<GetWeapon>("GetWeapon");
  tasks.Add<GetWeaponCount>("GetWeaponCount");
  tasks.Add<GetEnemyGrenade>("GetEnemyGrenade");
  tasks.Add<GetProjectileData>("GetProjectileData");
  tasks.Add<GetEnemyData>("GetEnemyData");
  // Spawning.
  tasks.Add<SpawnEnemy>("SpawnEnemy");
  // Boss tuning into the trees.
  RegisterBossTasks(tasks);
}

}  // namespace qv
