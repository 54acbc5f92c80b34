/*
 * Lends health bars out of three pools looked up by type. The creating methods all end in
 * CreateHealthBar, which takes a bar from its pool, places it under this object and ties it to a
 * target; the removing ones end in RemoveHealthBar. Walls can go through numbered slots instead,
 * holding an int rather than a pointer. OnInitialize has to run before the first request, since it
 * fills the map both directions search.
 */
#include "enemies/EnemyHealthBarController.h"

#include <algorithm>

#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "run/RunController.h"

namespace qv {

void EnemyHealthBarController::OnInitialize() {
  // The flag keeps a repeated initialise from subscribing twice. It is set only once a run
  // controller was found, so a later call can still subscribe.
  if (!listening_) {
    if (RunController* run = gameController ? gameController->runController.Get() : nullptr) {
      run->OnRunEnd.AddListener(this, "ResetEnemyHealthBars", [this](bool) { ResetEnemyHealthBars(); });
      listening_ = true;
    }
  }
  if (!enemyHealthBarCanvas) enemyHealthBarCanvas.Reset(gameObject()->GetComponentInParent<platform::RectTransform>());
  healthbars = {{HealthbarType::Enemy, enemyHealthBarPool},
                {HealthbarType::Armor, enemyArmorBarPool},
                {HealthbarType::Wall, wallHealthBarPool}};
  for (auto& [type, pool] : healthbars)
    if (pool) pool->Initialize(gameController);
}

// Null when the type has no pool or the pool yields no bar; callers must check.
HealthBar* EnemyHealthBarController::CreateHealthBar(HealthbarType type, platform::Transform* target,
                                                    int health) {
  auto it = healthbars.find(type);
  EnemyHealthBarPool* pool = it != healthbars.end() ? it->second.get() : nullptr;
  HealthBar* bar = pool ? pool->Activate() : nullptr;
  if (!bar) return nullptr;
  bar->Initialize(gameController);
  platform::Transform* node = bar->transform();
  node->SetParent(transform(), false);
  // Set after parenting, since both values are relative to the new parent.
  node->SetLocalScale(platform::Vector3::one());
  node->SetLocalPosition(platform::Vector3::zero());
  bar->gameObject()->SetActive(true);
  bar->SetHealthBarData(target, enemyHealthBarCanvas.get());
  bar->OnHealthChanged(health, health, true);
  return bar;
}

HealthBar* EnemyHealthBarController::CreateHealthBarWithOffset(HealthbarType type,
                                                              platform::Transform* target, int health,
                                                              platform::Vector2 offset) {
  HealthBar* bar = CreateHealthBar(type, target, health);
  if (bar) bar->SetOffset(offset);
  return bar;
}

HealthBar* EnemyHealthBarController::CreateHealthBarForEnemy(EnemyBase& enemy) {
  return CreateHealthBarWithOffset(HealthbarType::Enemy, enemy.transform(), enemy.health,
                                   enemy.healthBarOffset);
}

HealthBar* EnemyHealthBarController::CreateShieldForEnemy(EnemyBase& enemy, int armor,
                                                         platform::Vector2 offset) {
  return CreateHealthBarWithOffset(HealthbarType::Armor, enemy.transform(), armor, offset);
}

HealthBar* EnemyHealthBarController::CreateWallHealthBar(platform::Transform* wall, int health,
                                                        platform::Vector2 offset) {
  return CreateHealthBarWithOffset(HealthbarType::Wall, wall, health, offset);
}

void EnemyHealthBarController::RemoveHealthBar(HealthbarType type, HealthBar* bar) {
  if (!bar) return;
  auto it = healthbars.find(type);
  EnemyHealthBarPool* pool = it != healthbars.end() ? it->second.get() : nullptr;
  // Fails for a bar already handed back or passed under the wrong type, so the pool is never asked
  // to take back a bar it does not list as out.
  const bool ours = pool && std::any_of(pool->active.begin(), pool->active.end(),
                                        [bar](const auto& r) { return r.get() == bar; });
  if (ours)
    pool->Deactivate(bar, true);
  else if (bar->gameObject())
    bar->gameObject()->SetActive(false);
}

void EnemyHealthBarController::ResetEnemyHealthBars() {
  for (auto& [type, pool] : healthbars)
    if (pool) pool->ClearActive();
  // Numbering starts again at 0, so a number taken before the reset must not be used afterwards:
  // it could name another wall's bar.
  wallBars_.clear();
}

// Gives the lowest empty slot, or -1 without a bar. With slots 0 to 2 in use and 1 returned, the
// next wall gets 1 and the one after it 3.
int EnemyHealthBarController::TakeWallBar(platform::Transform* wall, int health, platform::Vector2 offset) {
  HealthBar* bar = CreateWallHealthBar(wall, health, offset);
  if (!bar) return -1;
  for (size_t i = 0; i < wallBars_.size(); ++i)
    if (!wallBars_[i]) {
      wallBars_[i].Reset(bar);
      return static_cast<int>(i);
    }
  wallBars_.emplace_back(bar);
  return static_cast<int>(wallBars_.size() - 1);
}

HealthBar* EnemyHealthBarController::WallBar(int handle) const {
  // Accepts the -1 of a failed take, so walls need not check their number first.
  if (handle < 0 || handle >= static_cast<int>(wallBars_.size())) return nullptr;
  return wallBars_[static_cast<size_t>(handle)].get();
}

// The slot is emptied, not erased, because erasing would shift the numbers other walls hold.
// Returning an invalid or already emptied number does nothing.
void EnemyHealthBarController::ReturnWallBar(int handle) {
  HealthBar* bar = WallBar(handle);
  RemoveWallHealthBar(bar);
  if (bar) wallBars_[static_cast<size_t>(handle)].Reset();
}

}  // namespace qv
