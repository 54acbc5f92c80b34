/*
 * Keeps the list of enemies on the current floor and answers questions about it. SetupFloor
 * collects the placed enemies, swaps kinds if an override is set, initialises them with a link
 * back to this registry, applies stat overrides and starts the delay after which enemies are
 * enabled. EnemyDestroyed takes an enemy out and raises the death events. The list holds handles
 * that may turn empty when an object leaves the scene, so loops here test each entry before using
 * it. Overrides are stored until reset and take effect at the next setup.
 */
#include "enemies/EnemyController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/LazyPrefab.h"
#include "enemies/Boss.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySettings.h"
#include "enemies/bosses/BossSequence.h"
#include "enemies/bosses/CoreBoss.h"
#include "platform/assets/AssetBundle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "player/PlayerInstance.h"
#include "player/PlayerInstanceSettings.h"
#include "player/ProjectileController.h"
#include "run/RunController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

constexpr int kWallsLayer = 10;
constexpr int kEnemiesLayer = 12;
constexpr int kBossLayer = 14;
constexpr int kPhaseEnemyLayer = 26;
constexpr float kSightRadius = 0.05f;
constexpr float kSightLength = 1000;

bool Usable(const platform::Ref<EnemyBase>& enemy) { return static_cast<bool>(enemy); }

// Goes by class and not by IsBoss(): a boss that doesn't derive from Boss isn't caught here.
bool IsClassicBoss(const EnemyBase* enemy) { return dynamic_cast<const Boss*>(enemy) != nullptr; }

}  // namespace

void EnemyController::OnInitialize() {
  // Keeps a repeated initialisation from subscribing twice. Without a run controller the flag
  // stays false, so a later call can try again.
  if (listening_) return;
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr) {
    run->OnRunStart.AddListener(this, &EnemyController::OnRunStart);
    listening_ = true;
  }
}

void EnemyController::OnRunStart() { activeEnemies.clear(); }

void EnemyController::ResetEnemies() {
  enemiesEnabled_ = false;
  // A pending wake-up belongs to the floor that asked for it.
  StopCoroutine(activation_);
  activation_ = {};
  bossSequence.Reset();
  activeEnemies.clear();
}

void EnemyController::SetupBossSequence() {
  platform::Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
  BossSequence* sequence = scene ? scene->FindObjectOfType<BossSequence>() : nullptr;
  // A floor without a sequence leaves bossSequence as it was; ResetEnemies is what empties it.
  if (!sequence) return;
  bossSequence.Reset(sequence);
  sequence->Initialize(gameController);
}

void EnemyController::SetupEnemies(const std::vector<EnemyBase*>& enemies, bool fromProgression) {
  // In this mode the given enemies are destroyed instead of listed, and nothing is initialised.
  if (fromProgression) {
    for (EnemyBase* enemy : enemies)
      if (enemy && enemy->gameObject()) enemy->gameObject()->scene()->Destroy(enemy->gameObject());
  } else {
    for (EnemyBase* enemy : enemies) {
      if (!enemy) continue;
      // An enemy may already be listed, for example through OnlyAddEnemy; a second entry would
      // count and initialise it twice.
      const bool listed = std::any_of(activeEnemies.begin(), activeEnemies.end(),
                                      [enemy](const auto& e) { return e.get() == enemy; });
      if (!listed) activeEnemies.emplace_back(enemy);
    }
    // Replacement comes before initialisation, so an enemy about to be swapped out isn't given a
    // health bar first.
    if (enemyOverrides && !links.InTutorial()) ReplaceEnemies();
    // By index: an initialisation may add or remove enemies.
    for (size_t i = 0; i < activeEnemies.size(); ++i)
      if (EnemyBase* enemy = activeEnemies[i].get()) InitializeEnemy(enemy);
  }
  // Comes last, because initialisation sets health and coins from the enemy's own fields and would
  // write over values changed earlier.
  if (enemyStatsOverrides) ApplyStatOverrides();
}

void EnemyController::SetupFloor() {
  std::vector<EnemyBase*> placed;
  if (platform::Scene* scene = gameObject() ? gameObject()->scene() : nullptr)
    for (EnemyBase* enemy : scene->FindObjectsOfType<EnemyBase>())
      if (enemy->health > 0) placed.push_back(enemy);
  // Has to precede SetupEnemies: InitializeEnemy looks at bossSequence to decide whether bosses
  // are held back.
  SetupBossSequence();
  SetupEnemies(placed, false);
  ActivateEnemies();
}

void EnemyController::ReplaceEnemies() {
  // The cache serves a single pass. It remembers a failed lookup too, so a missing template is
  // searched for once and not for each enemy.
  cachedEnemys.clear();
  if (activeEnemies.empty()) return;
  const EnemyOverrides& overrides = *enemyOverrides;
  std::vector<platform::Ref<EnemyBase>> next;
  for (size_t i = 0; i < activeEnemies.size(); ++i) {
    EnemyBase* enemy = activeEnemies[i].get();
    if (!enemy) continue;
    const auto& kinds = overrides.enemyTypesToReplace;
    // An empty list of kinds means that every kind is replaced; classic bosses stay in either
    // case.
    const bool replace = kinds.empty() || std::find(kinds.begin(), kinds.end(), enemy->type) != kinds.end();
    if (!replace || IsClassicBoss(enemy)) {
      next.emplace_back(enemy);
      continue;
    }
    EnemyBase* source = nullptr;
    if (auto it = cachedEnemys.find(overrides.enemyOverride); it != cachedEnemys.end()) {
      source = it->second.get();
    } else {
      source = GetEnemyFromType(overrides.enemyOverride);
      cachedEnemys[overrides.enemyOverride].Reset(source);
    }
    if (!source) {
      // Without a template the floor keeps its own enemy rather than losing it.
      DevLog::LogWarning(this, "No template for the replacement kind {0}; {1} stays",
                         static_cast<int>(overrides.enemyOverride), enemy->gameObject()->name());
      next.emplace_back(enemy);
      continue;
    }
    platform::Scene* scene = enemy->gameObject()->scene();
    // The count applies to each replaced enemy: three matches with an amount of 2 become six. At 0
    // or below the enemy is removed and nothing takes its place.
    const int copies = std::max(0, overrides.amountPerEnemy);
    for (int c = 0; c < copies; ++c) {
      platform::GameObject* copy =
          scene->Instantiate(*source->gameObject(), enemy->transform()->position(),
                             source->transform()->rotation(), links.Parent());
      if (auto* made = copy->GetComponent<EnemyBase>()) next.emplace_back(made);
    }
    // Destroyed after the copies are made, since they take their position from it.
    scene->Destroy(enemy->gameObject());
  }
  // The new list is built aside and moved in at the end, so the loop above walks an unchanged one.
  activeEnemies = std::move(next);
}

void EnemyController::ApplyStatOverrides() {
  const std::vector<EnemyStatOverrides>& list = *enemyStatsOverrides;
  if (list.empty()) return;
  for (size_t i = 0; i < activeEnemies.size(); ++i) {
    auto* enemy = dynamic_cast<Enemy*>(activeEnemies[i].get());
    if (!enemy) continue;  // the tree family is never changed
    // In this mode the first entry applies to every classic enemy except bosses, and its kind is
    // ignored. The per-kind path below has no such exception: a classic boss whose kind is listed
    // is changed, and the first matching entry wins.
    if (overrideAllEnemyStats) {
      if (!IsClassicBoss(enemy)) enemy->ProcessStatOverrides(list.front());
      continue;
    }
    auto it = std::find_if(list.begin(), list.end(),
                           [enemy](const EnemyStatOverrides& o) { return o.enemyType == enemy->type; });
    if (it != list.end()) enemy->ProcessStatOverrides(*it);
  }
}

void EnemyController::InitializeEnemy(EnemyBase* enemy) {
  // Must be set before Initialize, which reads the links for scaling and for the health bar;
  // without it the enemy would get neutral answers.
  enemy->registry.Reset(this);
  // The core fires its cannon from the shared enemy pool.
  if (auto* core = dynamic_cast<CoreBoss*>(enemy))
    if (ProjectileController* projectiles = gameController ? gameController->projectileController.Get() : nullptr)
      core->SetProjectilePool(projectiles->GetDefaultEnemyProjectilePool());
  // A sequence that removed itself at the end of its intro counts as none.
  const bool heldForIntro = bossSequence && enemy->IsBoss();
  // While a sequence exists, a boss isn't initialised here, but it still gets its target and its
  // hit forwarder below.
  if (!heldForIntro) enemy->Initialize(gameController);
  enemy->SetTarget(links.Player());
  // One forwarder per enemy, however often it is initialised.
  const platform::Ref<EnemyController> self(this);
  const bool boss = enemy->IsBoss();
  EventExtensions::AddLazyListener(enemy->OnHit, this, "ForwardHit", [self, boss](int damage) {
    // The enemy may outlive this registry, so the listener holds a handle and checks it. Whether
    // it is a boss is settled at subscription, not at each hit.
    if (!self) return;
    if (boss)
      self->OnBossDamaged.Invoke(damage);
    else
      self->OnEnemyDamaged.Invoke(damage);
  });
}

void EnemyController::ActivateEnemies() {
  // A new request restarts the delay instead of letting an older one enable the enemies early.
  StopCoroutine(activation_);
  const qv::GameSettings* settings = gameController ? GameSettings() : nullptr;
  activation_ = StartCoroutine(ActivateAfter(settings ? settings->enemySettings->startupDelay : 0.5f));
}

platform::Routine EnemyController::ActivateAfter(float seconds) {
  co_await platform::Wait(seconds);
  enemiesEnabled_ = true;
  activation_ = {};
}

void EnemyController::OnlyAddEnemy(EnemyBase* enemy) {
  // Doesn't look for duplicates, unlike SetupEnemies. Add an enemy once: EnemyDestroyed erases a
  // single entry for it.
  if (enemy) activeEnemies.emplace_back(enemy);
}

void EnemyController::OnlyInitializeEnemy(EnemyBase* enemy) {
  if (enemy) InitializeEnemy(enemy);
}

void EnemyController::AddAndInitializeEnemy(EnemyBase* enemy) {
  // Listed first, so code that runs during initialisation already finds the enemy counted.
  OnlyAddEnemy(enemy);
  OnlyInitializeEnemy(enemy);
}

void EnemyController::PruneGone() {
  std::erase_if(activeEnemies, [](const auto& e) { return !Usable(e); });
}

void EnemyController::EnemyDestroyed(EnemyBase* enemy) {
  auto it = std::find_if(activeEnemies.begin(), activeEnemies.end(),
                         [enemy](const auto& e) { return e.get() == enemy; });
  if (it != activeEnemies.end()) activeEnemies.erase(it);
  // An enemy removed from the scene without dying leaves no hole behind.
  PruneGone();
  // Raised after the removal, so listeners see counts without this enemy, and raised even if it
  // wasn't listed. The empty test follows, so a listener that adds enemies here holds back
  // OnAllEnemiesDied. That test looks at the whole list, ignorable enemies included.
  OnEnemyDied.Invoke(enemy);
  if (activeEnemies.empty()) OnAllEnemiesDied.Invoke();
}

void EnemyController::KillRemainingEnemies() {
  // Backwards by index, re-clamped each step: a death may take more than
  // one enemy with it.
  for (size_t i = activeEnemies.size(); i-- > 0;) {
    // Example: with five entries, the death at index 4 takes two others along and leaves two. The
    // next index would be 3, so it is pulled back to 1, the new last entry.
    if (i >= activeEnemies.size()) {
      if (activeEnemies.empty()) break;
      i = activeEnemies.size() - 1;
    }
    EnemyBase* enemy = activeEnemies[i].get();
    if (!enemy || !enemy->IsAlive() || enemy->IsBoss()) continue;
    // Only the tree family dies here; classic enemies are left as they are.
    if (IDamageable* tree = enemy->Damageable())
      tree->TakeDamage(Damage(enemy->health, false, false, false));
  }
}

EnemyBase* EnemyController::GetClosestEnemy(platform::Vector3 p) {
  if (activeEnemies.empty()) return nullptr;
  // Without settings there is no range limit; the 10 below is then just a placeholder that goes
  // unused.
  const bool haveRange = gameController && GameSettings() && GameSettings()->playerSettings->haveRange;
  const float range = gameController && GameSettings() ? GameSettings()->playerSettings->playerRange : 10.0f;
  // Walls are in the mask so that they can be hit first and hide what stands behind them.
  static constexpr int kMask =
      platform::LayerMask::GetMask({kWallsLayer, kEnemiesLayer, kBossLayer, kPhaseEnemyLayer});
  // The nearest enemy in sight, the earlier one on a tie. Candidates are tried
  // nearest first, so the sight cast runs only until one is seen instead of
  // once per enemy.
  sightOrder_.clear();
  for (size_t i = 0; i < activeEnemies.size(); ++i) {
    EnemyBase* enemy = activeEnemies[i].get();
    if (!enemy || !enemy->isTargetable || !enemy->IsAlive()) continue;
    const float squared = (enemy->transform()->position() - p).sqrMagnitude();
    // Compared as squares to avoid a root: a range of 10 admits squared distances up to 100.
    if (haveRange && squared > range * range) continue;
    // Drops infinite distances and also NaN, for which the comparison is false; a NaN would break
    // the ordering that the sort relies on.
    if (!(squared < std::numeric_limits<float>::infinity())) continue;
    sightOrder_.emplace_back(squared, i);
  }
  // Pairs sort by distance and then by list index, which is what gives the earlier enemy
  // precedence on a tie.
  std::sort(sightOrder_.begin(), sightOrder_.end());
  platform::RaycastHit hit;
  for (const auto& [squared, i] : sightOrder_) {
    EnemyBase* enemy = activeEnemies[i].get();
    const platform::Vector3 at = enemy->transform()->position();
    if (!platform::Physics::SphereCast(p, kSightRadius, at - p, hit, kSightLength, kMask)) continue;
    // The first thing hit must be the enemy's own object. If a wall hides the enemy at distance 3,
    // the cast fails for it and the one at 5 is tried. Another enemy standing in the way blocks
    // the view as well.
    if (hit.collider && hit.collider->gameObject() == enemy->gameObject()) return enemy;
  }
  return nullptr;
}

EnemyBase* EnemyController::GetClosestEnemyExcept(platform::Vector3 p, const ITargetable* ignoreTarget,
                                                  float maxDistance) const {
  if (activeEnemies.empty()) return nullptr;
  EnemyBase* best = nullptr;
  // The bound is compared with squared distances: 200 admits about 14.14.
  float bound = maxDistance;
  for (size_t i = 0; i < activeEnemies.size(); ++i) {
    EnemyBase* enemy = activeEnemies[i].get();
    // A null ignoreTarget excludes nobody. Sight isn't tested in this search, so an enemy behind a
    // wall can be returned.
    if (!enemy || static_cast<const ITargetable*>(enemy) == ignoreTarget) continue;
    if (!enemy->isTargetable || !enemy->IsAlive()) continue;
    const float squared = (enemy->transform()->position() - p).sqrMagnitude();
    // The strict comparison keeps the earlier enemy on a tie and shuts out one lying exactly on
    // the bound.
    if (squared < bound) {
      best = enemy;
      bound = squared;
    }
  }
  return best;
}

std::vector<EnemyBase*> EnemyController::GetEnemiesInRange(platform::Vector3 origin, float range) const {
  std::vector<EnemyBase*> found;
  for (const auto& e : activeEnemies) {
    EnemyBase* enemy = e.get();
    // Measures true distance, with the edge included. Dead or untargetable enemies that are still
    // listed are returned too, so callers must filter if that matters.
    if (enemy && (enemy->transform()->position() - origin).magnitude() <= range) found.push_back(enemy);
  }
  return found;
}

EnemyBase* EnemyController::GetRandomEnemy() const {
  std::vector<EnemyBase*> present;
  // Empty handles are left out before the draw; otherwise the pick could land on a missing enemy.
  for (const auto& e : activeEnemies)
    if (e) present.push_back(e.get());
  if (present.empty()) return nullptr;
  return present[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(present.size())))];
}

int EnemyController::ActiveEnemyCount() const {
  // Ignorable enemies are left out here, while the two boss-related counts below include them.
  return static_cast<int>(std::count_if(activeEnemies.begin(), activeEnemies.end(),
                                        [](const auto& e) { return e && !e->isIgnorable; }));
}

int EnemyController::ActiveBossCount() const {
  return static_cast<int>(std::count_if(activeEnemies.begin(), activeEnemies.end(),
                                        [](const auto& e) { return e && e->IsBoss(); }));
}

int EnemyController::ActiveEnemyCountExcludeBosses() const {
  return static_cast<int>(std::count_if(activeEnemies.begin(), activeEnemies.end(),
                                        [](const auto& e) { return e && !e->IsBoss(); }));
}

int EnemyController::AdjustDamageForCurrentLevel(int d) const {
  if (!links.Completed()) return d;
  const float m = links.Curve(InternalUpgradeID::EnemyDamage, links.Floor() - 1);
  // The curve comes first and the multiplier second, the reverse of the health scaling, with a
  // rounding down after each. A damage of 15 with a curve value of 1.5 gives 22, and a multiplier
  // of 1.25 then gives 27; one rounding at the end would give 28.
  const int a = static_cast<int>(std::floor(m * static_cast<float>(d)));
  return static_cast<int>(std::floor(links.DamageMultiplier() * static_cast<float>(a)));
}

// Returns the enemy on the bundle's template itself, not a copy in the scene. Callers should
// instantiate it, as ReplaceEnemies does, and be ready for null.
EnemyBase* EnemyController::GetEnemyFromType(EnemyType type) {
  const std::string_view name = platform::serial::EnumToName(type);
  if (name.empty() || type == EnemyType::None) {
    DevLog::LogWarning(nullptr, "[Enemies] {0} is not an enemy kind; no template", static_cast<int>(type));
    return nullptr;
  }
  platform::AssetBundle* bundle = GameController::resourceBundle().get();
  const std::string path = LazyPrefab<platform::GameObject>::assetBundlePrefix + "Enemies/" +
                           std::string(name) + ".json";
  platform::GameObject* asset = bundle ? bundle->LoadAsset(path) : nullptr;
  // Looks at the template's root object, so the enemy component has to sit there. A missing bundle
  // or asset ends in the same warning and a null result.
  EnemyBase* enemy = asset ? asset->GetComponent<EnemyBase>() : nullptr;
  if (!enemy) DevLog::LogWarning(nullptr, "[Enemies] No enemy template Enemies/{0}", std::string(name));
  return enemy;
}

void EnemyController::SetStatsOverrides(std::vector<EnemyStatOverrides> list, bool allEnemies) {
  enemyStatsOverrides = std::move(list);
  overrideAllEnemyStats = allEnemies;
}

// The all-enemies flag keeps its value, but it isn't read while there is no list.
void EnemyController::ResetStatsOverrides() { enemyStatsOverrides.reset(); }

void EnemyController::SetEnemyOverrides(EnemyOverrides overrides) {
  // A remote number outside the kinds names no template.
  if (platform::serial::EnumToName(overrides.enemyOverride).empty())
    DevLog::LogWarning(this, "The replacement kind {0} is not an enemy kind",
                       static_cast<int>(overrides.enemyOverride));
  // Stored even after the warning. ReplaceEnemies then finds no template for the kind and leaves
  // the floor's own enemies in place.
  enemyOverrides = std::move(overrides);
}

void EnemyController::ResetEnemyOverrides() { enemyOverrides.reset(); }

}  // namespace qv
