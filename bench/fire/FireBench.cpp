// The hero's fire pipeline under load: a hero in a walled arena firing at 20
// enemies with every simple shot modifier at level 3 (and the plain shot for
// comparison), the authored bullets,
// pools and particles. Reports shots (regular and burst) and bullets per
// second of wall time, and the game time simulated per wall second.
// A second benchmark holds a set number of bullets in flight (half the hero's,
// half the enemies') on one floor with 200 enemies, topping the count up every
// step, and reports the wall time per bullet per step and the allocations per
// shot once the pools are warm: every operator new of this program counts,
// and so does every allocation Bullet makes through its own allocator (its
// shapes, bodies, pair and manifold storage), which bypasses operator new.
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/Registration.h"
#include "core/SettingsFile.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "enemies/Registration.h"
#include "player/EnemyTrigger.h"
#include "enemies/Weapon.h"
#include "platform/Registration.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/engine/EngineSystems.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "player/ParticleController.h"
#include "player/Registration.h"
#include "player/ProjectileController.h"
#include "player/ShotModifiers.h"
#include "toolkit/Registration.h"

namespace {
std::atomic<long> gAllocations{0};
std::atomic<long> gBulletAllocations{0};

void* BulletAlloc(size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }
// Set before main, ahead of the first Bullet object; Bullet's default frees
// with free too, so a block from before is still freed rightly.
[[maybe_unused]] const bool gBulletCounted = (btAlignedAllocSetCustom(BulletAlloc, BulletFree), true);
}  // namespace

// GCC sees the malloc inside this replacement and the free inside the matching
// delete as a mismatched pair (-Wmismatched-new-delete), which they are not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

namespace fs = std::filesystem;
using platform::Vector3;

template <class T>
T* Authored(platform::Scene& scene, const char* path) {
  platform::GameObject* t = platform::Resources::LoadTemplate(path);
  return t ? scene.Instantiate(*t->GetComponent<T>()) : nullptr;
}

void Box(platform::Scene& scene, Vector3 at, Vector3 size) {
  platform::GameObject* go = scene.CreateGameObject("Wall");
  go->SetLayer(10);
  go->transform().SetPosition(at);
  go->AddComponent<platform::BoxCollider>()->SetSize(size);
}

std::vector<std::shared_ptr<qv::Modifier>> EverySimpleModifier() {
  auto pierce = std::make_shared<qv::PiercingModifier>();
  pierce->piercesPerLevel = 1;
  auto rate = std::make_shared<qv::FirerateModifier>();
  rate->PercentagePerLevel = 20;
  auto insta = std::make_shared<qv::InstaKillModifier>();
  insta->occurence = 0;  // tested on every hit, never kills: the 20 targets stay
  auto shotgun = std::make_shared<qv::ShotgunModifier>();
  shotgun->type = qv::ProcType::Shots;
  return {std::make_shared<qv::RearShotModifier>(),     std::make_shared<qv::BounceModifier>(),
          std::make_shared<qv::CriticalChanceModifier>(), std::make_shared<qv::CriticalDamageModifier>(),
          std::make_shared<qv::DamageModifier>(),       std::make_shared<qv::DiagonalShotModifier>(),
          std::make_shared<qv::ForwardShotModifier>(),  std::make_shared<qv::IceShotModifier>(),
          insta,                                        std::make_shared<qv::KnockbackModifier>(),
          std::make_shared<qv::MultiShotModifier>(),    pierce,
          rate,                                         std::make_shared<qv::RicochetModifier>(),
          shotgun,                                      std::make_shared<qv::SideShotModifier>()};
}

// A hub with the authored particle and projectile controllers, an enemy
// registry and a walled square arena, ready for bullets.
struct FireFloor {
  platform::Engine engine{platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f}};
  qv::GameController* hub = nullptr;
  qv::ProjectileController* fire = nullptr;
  qv::EnemyController* enemyRegistry = nullptr;
  std::vector<qv::EnemyBase*> enemies;

  explicit FireFloor(bool authoredLayers) {
    auto& registry = platform::ComponentRegistry::Templates();
    if (registry.empty()) {
      platform::RegisterPlatformComponents(registry);
      qv::RegisterToolkitComponents(registry);
      qv::RegisterCoreComponents(registry);
      qv::RegisterPlayerComponents(registry);
      qv::RegisterEnemiesComponents(registry);
    }
    platform::content::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content");
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
    platform::StartEngineSystems(engine);
    if (authoredLayers)
      platform::PhysicsLayerMatrix::LoadInto(engine, platform::content::Path("settings/PhysicsLayers.json"));
    platform::Random::InitState(21);
    platform::Physics::IgnoreLayerCollision(8, 8);
    platform::Scene& scene = engine.activeScene();

    platform::GameObject* hubObject = scene.CreateGameObject("Hub");
    hub = hubObject->AddComponent<qv::GameController>();
    hub->SetEnabled(false);
    auto* art = hubObject->AddComponent<qv::ArtSettings>();
    qv::ReadSettingsFile(*art, "settings/ArtSettings.json");
    hub->artSettings.Reset(art);
    auto* particles = Authored<qv::ParticleController>(scene, "Effects/ParticleController");
    hub->particleController.Set(particles);
    particles->Initialize(hub);
    fire = Authored<qv::ProjectileController>(scene, "Player/ProjectileController");
    hub->projectileController.Set(fire);
    fire->Initialize(hub);
    enemyRegistry = scene.CreateGameObject("Enemies")->AddComponent<qv::EnemyController>();
  }
  ~FireFloor() {
    platform::Physics::IgnoreLayerCollision(8, 8, false);
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
  }

  void AddEnemy(Vector3 at) {
    platform::GameObject* go = engine.activeScene().CreateGameObject("Enemy");
    go->SetLayer(12);
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
    auto* enemy = go->AddComponent<qv::Enemy>();
    enemy->useRagdoll = false;
    enemy->health = 100000000;
    enemy->knockbackSensitivity = 0;
    platform::GameObject* hit = engine.activeScene().CreateGameObject("Hit", &go->transform());
    hit->SetLayer(20);
    auto* trigger = hit->AddComponent<platform::SphereCollider>();
    trigger->SetRadius(1.2f);
    trigger->SetIsTrigger(true);
    hit->AddComponent<qv::EnemyTrigger>()->enemy.Reset(enemy);
    enemies.push_back(enemy);
  }

  // Registers the enemies, aims the hero's shots through the registry and
  // closes the square of the given half size.
  void Close(float half) {
    enemyRegistry->SetupEnemies(enemies, false);
    qv::EnemyController* r = enemyRegistry;
    fire->links.GetClosestEnemy = [r](Vector3 at) { return r->GetClosestEnemy(at); };
    fire->links.GetClosestEnemyExcept = [r](Vector3 at, qv::EnemyTarget* ignore, float d) {
      return r->GetClosestEnemyExcept(at, dynamic_cast<qv::EnemyBase*>(ignore), d);
    };
    platform::Scene& scene = engine.activeScene();
    const float span = 2 * half + 2;
    Box(scene, {0, 0.5f, half}, {span, 3, 1});
    Box(scene, {0, 0.5f, -half}, {span, 3, 1});
    Box(scene, {half, 0.5f, 0}, {1, 3, span});
    Box(scene, {-half, 0.5f, 0}, {1, 3, span});
    engine.Frame();
  }
};

void BM_HeroFiresAtTwentyEnemies(benchmark::State& state) {
  FireFloor floor(false);
  qv::ProjectileController* fire = floor.fire;
  // Each grant of the whole list raises every modifier one level.
  for (int i = 0; i < state.range(0); ++i) fire->AddModifiers(EverySimpleModifier());
  for (int i = 0; i < 20; ++i) {
    const float angle = static_cast<float>(i) * 0.314159f;
    floor.AddEnemy({std::cos(angle) * (5.0f + i % 4 * 2), 0.5f, std::sin(angle) * (5.0f + i % 4 * 2)});
  }
  floor.Close(16);

  const Vector3 muzzle{0, 0.5f, 0};
  long shots = 0;
  for (auto _ : state) {
    floor.engine.Frame();
    fire->ReloadUpdate();
    if (qv::EnemyBase* target = floor.enemyRegistry->GetClosestEnemy(muzzle))
      fire->ShootPosIfAllowed(muzzle, target->GetPosition(), [&shots] { ++shots; });
  }
  long bullets = 0;
  for (const auto& pool : fire->projectilePools)
    if (pool) bullets += static_cast<long>(pool->active.size() + pool->inactive.size());
  state.counters["shots"] = benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kIsRate);
  state.counters["game_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
  state.counters["pooled_bullets"] = static_cast<double>(bullets);
  state.counters["shots_per_game_s"] =
      static_cast<double>(shots) / (static_cast<double>(state.iterations()) / 60.0);
}
// Arg: the level of every simple modifier (0: the plain shot).
BENCHMARK(BM_HeroFiresAtTwentyEnemies)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(3);

// Holds the argument's count of bullets in flight on a floor of 200 enemies:
// each step the hero fires plain shots from the middle in turning directions
// and the enemies, in turn, fire one-bullet volleys across the floor, until
// each side has half the count out again. Bullets end on the walls (and the
// hero's on the enemies they hit, whose health never runs out).
void BM_BulletsInFlight(benchmark::State& state) {
  const int live = static_cast<int>(state.range(0));
  constexpr float kHalf = 40;
  FireFloor floor(true);
  for (int i = 0; i < 200; ++i) {
    const float angle = static_cast<float>(i) * 2.39996f;  // a sunflower spread over the floor
    const float radius = 6 + 30 * std::sqrt(static_cast<float>(i) / 200.0f);
    floor.AddEnemy({std::cos(angle) * radius, 0.5f, std::sin(angle) * radius});
  }
  floor.Close(kHalf);
  qv::ProjectileController* fire = floor.fire;
  qv::BulletPool* heroPool = fire->GetPlayerProjectilePool();
  qv::BulletPool* enemyPool = fire->GetDefaultEnemyProjectilePool();
  if (!heroPool || !enemyPool) {
    state.SkipWithError("the authored projectile controller has no bullet pools");
    return;
  }
  qv::Weapon gun;
  gun.amount = 1;
  gun.damage = 1;
  gun.speed = qv::MinMaxFloat(8, 12);

  const Vector3 muzzle{0, 0.5f, 0};
  float heading = 0;
  size_t nextEnemy = 0;
  long shots = 0;
  auto topUp = [&] {
    while (heroPool->ActiveCount() < live / 2) {
      heading += 0.61803f;
      const Vector3 aim = muzzle + Vector3{std::cos(heading), 0, std::sin(heading)};
      fire->CreatePlayerProjectile(fire->playerBulletPrefab.get(), fire->CreateNewBaseProjectile(muzzle, aim),
                                   nullptr);
      ++shots;
    }
    while (enemyPool->ActiveCount() < live - live / 2) {
      qv::EnemyBase* enemy = floor.enemies[nextEnemy++ % floor.enemies.size()];
      gun.socket.Reset(enemy->transform());
      // Across the floor, past the middle.
      const Vector3 from = enemy->transform()->position();
      if (qv::FireVolley(floor.hub, enemy, gun, enemyPool, Vector3{-from.z, 0.5f, from.x}, qv::VolleyRules::Single) == 0)
        break;
      ++shots;
    }
  };
  // Warm-up: the pools grow to their working size and every path has run.
  for (int i = 0; i < 600; ++i) {
    topUp();
    floor.engine.Frame();
  }
  shots = 0;
  const long allocationsBefore = gAllocations.load();
  const long bulletAllocationsBefore = gBulletAllocations.load();
  for (auto _ : state) {
    topUp();
    floor.engine.Frame();
  }
  const long allocations = gAllocations.load() - allocationsBefore;
  const long bulletAllocations = gBulletAllocations.load() - bulletAllocationsBefore;
  const double bulletSteps = static_cast<double>(state.iterations()) * live;
  state.counters["bullet_step_ns"] =
      benchmark::Counter(bulletSteps * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["shots"] = benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kIsRate);
  state.counters["allocs_per_shot"] = shots > 0 ? static_cast<double>(allocations) / static_cast<double>(shots) : 0;
  state.counters["bullet_allocs_per_shot"] =
      shots > 0 ? static_cast<double>(bulletAllocations) / static_cast<double>(shots) : 0;
  state.counters["allocs_per_step"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["pooled_bullets"] =
      static_cast<double>(heroPool->active.size() + heroPool->inactive.size() + enemyPool->active.size() +
                          enemyPool->inactive.size());
}
// Arg: the bullets held in flight.
BENCHMARK(BM_BulletsInFlight)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
