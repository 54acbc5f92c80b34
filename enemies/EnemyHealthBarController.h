#pragma once
// Hands out the screen-space bars of enemies, armour and destructible walls
// from three pools and takes them back; at a run's end every bar still out
// goes back at once.
#include <map>
#include <vector>

#include "core/GameBehaviour.h"
#include "core/PrefabPool.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "player/HealthBar.h"
#include "platform/serial/Fields.h"

namespace qv {

class EnemyBase;

enum class HealthbarType : int { Enemy = 0, Armor = 1, Wall = 2 };

class EnemyHealthBarPool : public PrefabPool<HealthBar> {
  PLATFORM_COMPONENT(EnemyHealthBarPool)
 public:
  template <class V>
  void Fields(V& v) {
    v("prefab", prefab);
  }
};

class EnemyHealthBarController : public GameBehaviour {
  PLATFORM_COMPONENT(EnemyHealthBarController)

 public:
  platform::Ref<EnemyHealthBarPool> enemyHealthBarPool;
  platform::Ref<EnemyHealthBarPool> enemyArmorBarPool;
  platform::Ref<EnemyHealthBarPool> wallHealthBarPool;
  platform::Ref<platform::RectTransform> enemyHealthBarCanvas;
  std::map<HealthbarType, platform::Ref<EnemyHealthBarPool>> healthbars;

  HealthBar* CreateHealthBarForEnemy(EnemyBase& enemy);
  HealthBar* CreateShieldForEnemy(EnemyBase& enemy, int armor, platform::Vector2 offset);
  HealthBar* CreateWallHealthBar(platform::Transform* wall, int health, platform::Vector2 offset);
  HealthBar* CreateHealthBar(HealthbarType type, platform::Transform* target, int health);
  HealthBar* CreateHealthBarWithOffset(HealthbarType type, platform::Transform* target, int health,
                                       platform::Vector2 offset);
  void RemoveEnemyHealthBar(HealthBar* bar) { RemoveHealthBar(HealthbarType::Enemy, bar); }
  void RemoveEnemyShieldBar(HealthBar* bar) { RemoveHealthBar(HealthbarType::Armor, bar); }
  void RemoveWallHealthBar(HealthBar* bar) { RemoveHealthBar(HealthbarType::Wall, bar); }
  // A bar that is not out of that type's pool is only hidden.
  void RemoveHealthBar(HealthbarType type, HealthBar* bar);
  void ResetEnemyHealthBars();

  // The floors' walls keep a number for their bar.
  int TakeWallBar(platform::Transform* wall, int health, platform::Vector2 offset);
  HealthBar* WallBar(int handle) const;
  void ReturnWallBar(int handle);

  template <class V>
  void Fields(V& v) {
    v("enemyHealthBarPool", enemyHealthBarPool);
    v("enemyArmorBarPool", enemyArmorBarPool);
    v("wallHealthBarPool", wallHealthBarPool);
  }

 protected:
  void OnInitialize() override;

 private:
  bool listening_ = false;
  std::vector<platform::Ref<HealthBar>> wallBars_;
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::HealthbarType, {Enemy, "Enemy"}, {Armor, "Armor"}, {Wall, "Wall"});
