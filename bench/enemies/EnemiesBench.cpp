// A built floor of world 0 with 40 authored enemies chasing the hero through
// the floor's pillars on the navigation mesh; the hero walks a slow circle so
// the chase never settles. Two families side by side: the classic walkers,
// and tree enemies whose small tree chases and fires the game's ShootWeapon
// (a three-bullet volley from the default enemy pool) at the hero every
// 1.5 s. Reports frames (steps) per second of wall time, the game time
// simulated per wall second and the bullets fired per wall second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "core/BaseGameController.h"
#include "core/GameController.h"
#include "core/Registration.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "player/EnemyTrigger.h"
#include "enemies/NewEnemy.h"
#include "enemies/Registration.h"
#include "enemies/Weapon.h"
#include "enemies/tasks/GameAction.h"
#include "platform/Registration.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/engine/EngineSystems.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/BulletBase.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "player/Registration.h"
#include "run/LevelController.h"
#include "run/LevelEntity.h"
#include "run/LevelLoader.h"
#include "run/LevelMetadata.h"
#include "run/NewWorldSettings.h"
#include "run/Registration.h"
#include "toolkit/Registration.h"

namespace {

namespace fs = std::filesystem;
using platform::Vector3;
using platform::bt::TaskStatus;

// Walks toward the target on the navigation mesh, asking for a new path as
// often as a classic walker does.
class BenchChase : public qv::GameAction {
 public:
  platform::bt::Var<platform::bt::SharedGameObject> target;
  float repathEvery = 2;
  TaskStatus OnUpdate() override {
    qv::EnemyBase* self = Self();
    platform::GameObject* to = target.Value().get();
    if (!self || !self->alive || !to || !self->navMeshAgent) return TaskStatus::Failure;
    if (Owner().Time() >= nextPath_) {
      nextPath_ = Owner().Time() + repathEvery;
      self->navMeshAgent->SetDestination(to->transform().position());
    }
    return TaskStatus::Success;
  }
  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("repathEvery", repathEvery);
  }

 private:
  double nextPath_ = 0;
};

// The gun is the game's own ShootWeapon on a tree weapon variable, firing
// through the hub's default enemy pool as a ranged enemy on a floor does.
constexpr const char* kChaseAndFire = R"({
  "variables": [
    {"name": "Target", "type": "SharedGameObject"},
    {"name": "Weapon", "type": "SharedWeapon", "value": {
      "socketPath": "Muzzle", "amount": 3, "spread": 30, "evenSpread": true,
      "damage": 1, "speed": {"min": 10, "max": 10}}}],
  "root": {"task": "Repeater", "fields": {"repeatForever": true}, "children": [
    {"task": "Sequence", "children": [
      {"task": "BenchChase", "fields": {"target": {"var": "Target"}}},
      {"task": "ReturnSuccess", "children": [
        {"task": "Cooldown", "fields": {"duration": 1.5}, "children": [
          {"task": "ShootWeapon", "fields": {"target": {"var": "Target"}, "weapon": {"var": "Weapon"}}}]}]}]}]}})";

// The same chase without the gun: what the tree itself costs beside the
// classic walker, with no bullets in flight.
constexpr const char* kChaseOnly = R"({
  "variables": [{"name": "Target", "type": "SharedGameObject"}],
  "root": {"task": "Repeater", "fields": {"repeatForever": true}, "children": [
    {"task": "BenchChase", "fields": {"target": {"var": "Target"}}}]}})";

using MakeEnemy = std::function<qv::EnemyBase*(platform::GameObject* copy)>;

void RunFloor(benchmark::State& state, const MakeEnemy& make) {
  auto& registry = platform::ComponentRegistry::Templates();
  if (registry.empty()) {
    platform::RegisterPlatformComponents(registry);
    qv::RegisterToolkitComponents(registry);
    qv::RegisterCoreComponents(registry);
    qv::RegisterRunComponents(registry);
    qv::RegisterPlayerComponents(registry);
    qv::RegisterEnemiesComponents(registry);
  }
  const fs::path content = fs::path(GATERUN_SOURCE_DIR) / "content";
  platform::content::SetRoot(content);
  platform::Resources::SetRoot(content / "resources");
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(engine);
  platform::Random::InitState(20);
  platform::Scene& scene = engine.activeScene();

  // World 0's catalogue and its melee floor with pillars.
  qv::NewWorldSettings catalogue;
  catalogue.SetName("World0");
  for (const fs::path& dir : {content / "resources/Floors/Common", content / "resources/Floors/World0"})
    for (const auto& file : fs::directory_iterator(dir)) {
      const std::string path =
          fs::relative(file.path(), content / "resources").replace_extension().generic_string();
      if (platform::GameObject* t = platform::Resources::LoadTemplate(path))
        if (auto* entity = t->GetComponent<qv::LevelEntity>()) catalogue.entities.emplace_back(entity);
    }
  auto* loader = scene.CreateGameObject("LevelLoader")->AddComponent<qv::LevelLoader>();
  platform::GameObject* container = scene.CreateGameObject("Level");
  loader->OverrideContainer(container);
  platform::serial::ReadContext ctx("world0/Normal01");
  auto level = qv::LevelMetadata::Load("world0/Normal01", ctx);
  if (!level) {
    state.SkipWithError("world0/Normal01 is not compiled");
    return;
  }
  catalogue.taggedLevels = {level};
  loader->LoadNewLevel(catalogue, 0, {});

  const Vector3 spawn = level->loadedLevelData->playerSpawnPoint;
  platform::GameObject* heroObject =
      scene.Instantiate(*platform::Resources::LoadTemplate("Player/Hero"), spawn, platform::Quaternion::identity());
  auto* hero = heroObject->GetComponent<qv::PlayerInstance>();
  hero->health = hero->maxHealth = 1000000;
  hero->isAlive = true;

  auto* enemies = scene.CreateGameObject("EnemyController")->AddComponent<qv::EnemyController>();
  enemies->links.FirstRunCompleted = [] { return true; };
  enemies->links.Hero = [hero] { return hero; };
  auto* floor = scene.CreateGameObject("LevelController")->AddComponent<qv::LevelController>();
  floor->enemyController.Reset(enemies);

  // The hub the tasks reach the floor and the bullet pools through: the
  // player's pool first and the default enemy pool second, as the
  // projectile controller keeps them.
  auto* hub = scene.CreateGameObject("Hub")->AddComponent<qv::GameController>();
  hub->SetEnabled(false);  // no restart: the bench brings up what it needs
  hub->levelController.Set(floor);
  auto* projectiles = scene.CreateGameObject("Projectiles")->AddComponent<qv::ProjectileController>();
  hub->projectileController.Set(projectiles);
  for (const char* path : {"Player/PlayerBullet", "Enemies/EnemyBullet"}) {
    auto* pool = scene.CreateGameObject(std::string(path) + "Pool")->AddComponent<qv::BulletPool>();
    pool->prefab.Reset(platform::Resources::LoadTemplate(path)->GetComponent<qv::BulletBase>());
    pool->Initialize(hub);
    projectiles->projectilePools.emplace_back(pool);
  }
  qv::GameController* previousHub = qv::BaseGameController::gameController;
  qv::BaseGameController::gameController = hub;
  long shots = 0;
  enemies->OnEnemyShots.AddListener([&shots](int fired) { shots += fired; });
  platform::GameObject* walker = platform::Resources::LoadTemplate("Enemies/Enemy");
  std::vector<qv::EnemyBase*> placed;
  for (int i = 0; i < 40; ++i) {
    // Rows across the far half of the floor, behind the pillars.
    const Vector3 at{-4.0f + static_cast<float>(i % 8) * 1.1f, 0, spawn.z + 10.0f + static_cast<float>(i / 8) * 1.2f};
    platform::GameObject* copy = scene.Instantiate(*walker, at, platform::Quaternion::identity(), &container->transform());
    qv::EnemyBase* enemy = make(copy);
    enemy->health = 100000000;
    if (auto* classic = dynamic_cast<qv::Enemy*>(enemy)) classic->levelController.Reset(floor);
    placed.push_back(enemy);
  }
  enemies->SetupEnemies(placed, false);
  enemies->ActivateEnemies();
  for (auto* e : placed)
    if (auto* tree = e->gameObject()->GetComponent<platform::BehaviorTree>())
      tree->GetTree()->SetVariableValue<platform::bt::SharedGameObject>(
          "Target", platform::Ref<platform::GameObject>(heroObject));
  for (int i = 0; i < 40; ++i) engine.Frame();

  long frames = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(frames) / 60.0f;
    heroObject->transform().SetPosition(spawn + Vector3{std::sin(t * 0.5f) * 3.0f, 0, std::cos(t * 0.5f) * 2.0f});
    engine.Frame();
    ++frames;
  }
  state.counters["steps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["game_s"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
  state.counters["enemies"] = static_cast<double>(enemies->ActiveEnemyCount());
  state.counters["shots"] = benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kIsRate);
  state.counters["bullets_out"] = static_cast<double>(projectiles->GetDefaultEnemyProjectilePool()->ActiveCount());
  qv::BaseGameController::gameController = previousHub;
  platform::Resources::SetRoot({});
  platform::content::SetRoot({});
}

void BM_FortyEnemiesChaseTheHero(benchmark::State& state) {
  RunFloor(state, [](platform::GameObject* copy) { return copy->GetComponent<qv::Enemy>(); });
}
BENCHMARK(BM_FortyEnemiesChaseTheHero)->Unit(benchmark::kMillisecond)->MinTime(3);

void RunTreeFloor(benchmark::State& state, const char* treeText) {
  platform::bt::TaskRegistry::Global().Add<BenchChase>("BenchChase");
  auto asset = platform::bt::TreeAsset::FromJson(platform::serial::Json::parse(treeText), "ChaseAndFire");
  RunFloor(state, [&](platform::GameObject* copy) -> qv::EnemyBase* {
    platform::Scene& scene = *copy->scene();
    // The same walker's body, with the tree family's enemy in place of the classic one.
    auto* classic = copy->GetComponent<qv::Enemy>();
    auto* enemy = copy->AddComponent<qv::NewEnemy>();
    enemy->type = classic->type;
    enemy->useNavMesh = classic->useNavMesh;
    enemy->navMeshAgent = classic->navMeshAgent;
    enemy->rigidbody = classic->rigidbody;
    enemy->animator = classic->animator;
    enemy->enemyRenderers = classic->enemyRenderers;
    enemy->ragDollController = classic->ragDollController;
    enemy->useRagdoll = classic->useRagdoll;
    if (auto* trigger = copy->GetComponentInChildren<qv::EnemyTrigger>()) trigger->enemy.Reset(enemy);
    scene.Destroy(classic, true);
    // The walker has no gun: a muzzle where a ranged enemy carries its own.
    platform::GameObject* muzzle = scene.CreateGameObject("Muzzle", &copy->transform());
    muzzle->transform().SetLocalPosition({0, 1, 0.5f});
    auto* tree = copy->AddComponent<platform::BehaviorTree>();
    platform::serial::ReadContext ctx("ChaseAndFire");
    tree->SetTree(asset->Instantiate(ctx));
    enemy->_behaviorTree.Reset(tree);
    return enemy;
  });
}

void BM_FortyTreeEnemiesChaseAndFire(benchmark::State& state) { RunTreeFloor(state, kChaseAndFire); }
BENCHMARK(BM_FortyTreeEnemiesChaseAndFire)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_FortyTreeEnemiesChase(benchmark::State& state) { RunTreeFloor(state, kChaseOnly); }
BENCHMARK(BM_FortyTreeEnemiesChase)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
