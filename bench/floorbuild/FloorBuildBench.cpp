// One authored floor built from its compiled level file with world 0's
// templates: border tiles, gradient, ground with two navigation-mesh builds,
// every entity and the decorations; then cleared and the frame ended.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/Registration.h"
#include "platform/Registration.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/engine/EngineSystems.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "run/LevelLoader.h"
#include "run/NewWorldSettings.h"
#include "run/Registration.h"
#include "toolkit/Registration.h"

namespace {

namespace fs = std::filesystem;

void BM_BuildAuthoredFloor(benchmark::State& state, const char* reference) {
  platform::log::SetVerbosity(platform::LogLevel::Error);
  auto& registry = platform::ComponentRegistry::Templates();
  if (registry.empty()) {
    platform::RegisterPlatformComponents(registry);
    qv::RegisterToolkitComponents(registry);
    qv::RegisterCoreComponents(registry);
    qv::RegisterRunComponents(registry);
  }
  const fs::path resources = fs::path(GATERUN_SOURCE_DIR) / "content/resources";
  platform::Resources::SetRoot(resources);
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(engine);
  platform::Scene& scene = engine.activeScene();
  qv::NewWorldSettings catalogue;
  for (const fs::path& dir : {resources / "Floors/Common", resources / "Floors/World0"}) {
    for (const auto& file : fs::directory_iterator(dir)) {
      const std::string path =
          fs::relative(file.path(), resources).replace_extension().generic_string();
      if (auto* t = platform::Resources::LoadTemplate(path))
        if (auto* entity = t->GetComponent<qv::LevelEntity>()) catalogue.entities.emplace_back(entity);
    }
  }
  platform::serial::ReadContext ctx(reference);
  auto entry = qv::LevelMetadata::Load(reference, ctx);
  if (!entry) {
    state.SkipWithError("the level is not compiled");
    return;
  }
  catalogue.taggedLevels = {entry};
  auto* loader = scene.CreateGameObject("LevelLoader")->AddComponent<qv::LevelLoader>();
  loader->OverrideContainer(scene.CreateGameObject("Level"));
  std::size_t objects = 0;
  for (auto _ : state) {
    loader->LoadNewLevel(catalogue, 0, {});
    objects = loader->spawnedEntities.size();
    loader->ClearSpawnedEntities();
    engine.Frame();
  }
  state.counters["entities"] = static_cast<double>(objects);
}

BENCHMARK_CAPTURE(BM_BuildAuthoredFloor, start, "world0/Start01")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildAuthoredFloor, hard, "world0/Hard03")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
