/*
 * Fills the given component registry with the component types of the enemies layer, each under the
 * text name a template can give, and then has the tree tasks and variable types registered as
 * well. It also holds the explicit instantiations of the layer's settings sections, so their
 * template code is built in this source.
 */
#include "enemies/Registration.h"

#include "core/SettingsSectionImpl.h"
#include "enemies/Boss.h"
#include "enemies/DroppableProps.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyArtSettings.h"
#include "enemies/EnemyBullet.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyGiftBox.h"
#include "enemies/EnemyGrenade.h"
#include "enemies/EnemyHealthBarController.h"
#include "enemies/EnemySettings.h"
#include "enemies/EnemySpawner.h"
#include "enemies/EnemySpawnerTile.h"
#include "enemies/InternalUpgradeManager.h"
#include "enemies/MilestoneConfiguration.h"
#include "enemies/NewBoss.h"
#include "enemies/NewEnemy.h"
#include "enemies/RigidbodyAgent.h"
#include "enemies/bosses/BossSequence.h"
#include "enemies/bosses/CoreBoss.h"
#include "enemies/bosses/GiantBatBoss.h"
#include "enemies/bosses/SnakeBoss.h"
#include "enemies/bosses/SplitterBoss.h"
#include "enemies/bosses/TitanBoss.h"
#include "enemies/tasks/Registration.h"
#include "platform/bt/TaskRegistry.h"

namespace qv {

// This subsystem's parts of the settings roots (core/GameSettings.h, core/ArtSettings.h).
template class SettingsSection<EnemySettings>;
// An explicit instantiation builds the section's members here, where core/SettingsSectionImpl.h is
// included; sources that see just the declarations can then link against them.
template class SettingsSection<InternalUpgradeSettings>;
template class SettingsSection<EnemyArtSettings>;

// The tree tasks go to global registries, not to the one passed in, so a second call with another
// component registry reaches the same task registry again.
void RegisterEnemiesComponents(platform::ComponentRegistry& registry) {
  // The string stands apart from the C++ type: renaming a class can leave it as it is, while a
  // changed string no longer matches data that uses the old name.
  registry.Add<InternalUpgradeManager>("InternalUpgradeManager");
  registry.Add<EnemyController>("EnemyController");
  registry.Add<Enemy>("Enemy");
  registry.Add<EnemyBullet>("EnemyBullet");
  registry.Add<EnemyGrenade>("EnemyGrenade");
  registry.Add<EnemyMissile>("EnemyMissile");
  registry.Add<Boss>("Boss");
  registry.Add<NewEnemy>("NewEnemy");
  registry.Add<NewBoss>("NewBoss");
  registry.Add<CoreBoss>("CoreBoss");
  registry.Add<CoreBossCannon>("CoreBossCannon");
  registry.Add<CoreBossMissile>("CoreBossMissile");
  registry.Add<CoreBossSpawner>("CoreBossSpawner");
  registry.Add<SnakeBoss>("SnakeBoss");
  registry.Add<SnakeBody>("SnakeBody");
  registry.Add<SplitterBoss>("SplitterBoss");
  registry.Add<BossSequence>("BossSequence");
  registry.Add<TitanBoss>("TitanBoss");
  registry.Add<GiantBatBoss>("GiantBatBoss");
  registry.Add<GiantBatEgg>("GiantBatEgg");
  registry.Add<EnemyHealthBarController>("EnemyHealthBarController");
  registry.Add<EnemyHealthBarPool>("EnemyHealthBarPool");
  registry.Add<DroppableProps>("DroppableProps");
  registry.Add<EnemyGiftBox>("EnemyGiftBox");
  registry.Add<RigidbodyAgent>("RigidbodyAgent");
  registry.Add<EnemySpawner>("EnemySpawner");
  registry.Add<EnemySpawnerTile>("EnemySpawnerTile");
  // The tree tasks travel with the enemies that run them.
  RegisterTreeTasks(platform::bt::TaskRegistry::Global(), platform::bt::VariableTypes::Global());
}

}  // namespace qv
