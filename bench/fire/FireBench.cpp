// The hero's fire pipeline under load: a hero in a walled arena firing at 20
// enemies with every simple shot modifier at level 3 (and the plain shot for
// comparison), the authored bullets,
// pools and particles. Reports shots (regular and burst) and bullets per
// second of wall time, and the game time simulated per wall second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/Registration.h"
#include "core/SettingsFile.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "enemies/Registration.h"
#include "enemies/EnemyTrigger.h"
#include "platform/Registration.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/engine/EngineSystems.h"
#include "platform/physics/BoxCollider.h"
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

void BM_HeroFiresAtTwentyEnemies(benchmark::State& state) {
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
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(engine);
  platform::Random::InitState(21);
  platform::Physics::IgnoreLayerCollision(8, 8);
  platform::Scene& scene = engine.activeScene();

  platform::GameObject* hubObject = scene.CreateGameObject("Hub");
  auto* hub = hubObject->AddComponent<qv::GameController>();
  hub->SetEnabled(false);
  auto* art = hubObject->AddComponent<qv::ArtSettings>();
  qv::ReadSettingsFile(*art, "settings/ArtSettings.json");
  hub->artSettings.Reset(art);
  auto* particles = Authored<qv::ParticleController>(scene, "Effects/ParticleController");
  hub->particleController.Set(particles);
  particles->Initialize(hub);
  auto* fire = Authored<qv::ProjectileController>(scene, "Player/ProjectileController");
  hub->projectileController.Set(fire);
  fire->Initialize(hub);
  // Each grant of the whole list raises every modifier one level.
  for (int i = 0; i < state.range(0); ++i) fire->AddModifiers(EverySimpleModifier());

  auto* enemyRegistry = scene.CreateGameObject("Enemies")->AddComponent<qv::EnemyController>();
  std::vector<qv::EnemyBase*> enemies;
  for (int i = 0; i < 20; ++i) {
    const float angle = static_cast<float>(i) * 0.314159f;
    platform::GameObject* go = scene.CreateGameObject("Enemy");
    go->SetLayer(12);
    go->transform().SetPosition({std::cos(angle) * (5.0f + i % 4 * 2), 0.5f, std::sin(angle) * (5.0f + i % 4 * 2)});
    go->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
    auto* enemy = go->AddComponent<qv::Enemy>();
    enemy->useRagdoll = false;
    enemy->health = 100000000;
    enemy->knockbackSensitivity = 0;
    platform::GameObject* hit = scene.CreateGameObject("Hit", &go->transform());
    hit->SetLayer(20);
    auto* trigger = hit->AddComponent<platform::SphereCollider>();
    trigger->SetRadius(1.2f);
    trigger->SetIsTrigger(true);
    hit->AddComponent<qv::EnemyTrigger>()->enemy.Reset(enemy);
    enemies.push_back(enemy);
  }
  enemyRegistry->SetupEnemies(enemies, false);
  fire->links.GetClosestEnemy = [enemyRegistry](Vector3 at) { return enemyRegistry->GetClosestEnemy(at); };
  fire->links.GetClosestEnemyExcept = [enemyRegistry](Vector3 at, qv::EnemyBase* ignore, float d) {
    return enemyRegistry->GetClosestEnemyExcept(at, ignore, d);
  };
  Box(scene, {0, 0.5f, 16}, {34, 3, 1});
  Box(scene, {0, 0.5f, -16}, {34, 3, 1});
  Box(scene, {16, 0.5f, 0}, {1, 3, 34});
  Box(scene, {-16, 0.5f, 0}, {1, 3, 34});
  engine.Frame();

  const Vector3 muzzle{0, 0.5f, 0};
  long shots = 0;
  for (auto _ : state) {
    engine.Frame();
    fire->ReloadUpdate();
    if (qv::EnemyBase* target = enemyRegistry->GetClosestEnemy(muzzle))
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
  platform::Physics::IgnoreLayerCollision(8, 8, false);
  platform::Resources::SetRoot({});
  platform::content::SetRoot({});
}
// Arg: the level of every simple modifier (0: the plain shot).
BENCHMARK(BM_HeroFiresAtTwentyEnemies)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
