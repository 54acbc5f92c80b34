// A built floor of world 0 with 40 authored classic enemies chasing the hero
// through the floor's pillars on the navigation mesh; the hero walks a slow
// circle so the chase never settles. Reports frames (steps) per second of
// wall time and the game time simulated per wall second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "core/Registration.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "enemies/Registration.h"
#include "platform/Registration.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/engine/EngineSystems.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerInstance.h"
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

void BM_FortyEnemiesChaseTheHero(benchmark::State& state) {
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
  for (const fs::path dir : {content / "resources/Floors/Common", content / "resources/Floors/World0"})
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
  platform::GameObject* walker = platform::Resources::LoadTemplate("Enemies/Enemy");
  std::vector<qv::EnemyBase*> placed;
  for (int i = 0; i < 40; ++i) {
    // Rows across the far half of the floor, behind the pillars.
    const Vector3 at{-4.0f + static_cast<float>(i % 8) * 1.1f, 0, spawn.z + 10.0f + static_cast<float>(i / 8) * 1.2f};
    platform::GameObject* copy = scene.Instantiate(*walker, at, platform::Quaternion::identity(), &container->transform());
    auto* enemy = copy->GetComponent<qv::Enemy>();
    enemy->health = 100000000;
    enemy->levelController.Reset(floor);
    placed.push_back(enemy);
  }
  enemies->SetupEnemies(placed, false);
  enemies->ActivateEnemies();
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
  platform::Resources::SetRoot({});
  platform::content::SetRoot({});
}
BENCHMARK(BM_FortyEnemiesChaseTheHero)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
