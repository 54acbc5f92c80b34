// Authored floors built from their compiled level files with their world's
// templates: border tiles, gradient, ground with two navigation-mesh builds,
// every entity and the decorations; then cleared and the frame ended. One
// floor again and again (start, hard), and every floor of a world in turn,
// with the median floor's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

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

// The root comes from the build's source directory, so the benchmark finds its content from
// whatever directory it is started in.
const fs::path kResources = fs::path(GATERUN_SOURCE_DIR) / "content/resources";

void Prepare() {
  platform::log::SetVerbosity(platform::LogLevel::Error);
  auto& registry = platform::ComponentRegistry::Templates();
  // Each benchmark calls Prepare(), but the template registry is shared by the whole process. The
  // check keeps the four registrations from running a second time.
  if (registry.empty()) {
    platform::RegisterPlatformComponents(registry);
    qv::RegisterToolkitComponents(registry);
    qv::RegisterCoreComponents(registry);
    qv::RegisterRunComponents(registry);
  }
  platform::Resources::SetRoot(kResources);
}

// The entity templates of the common floors and of world `world`.
void AddTemplates(qv::NewWorldSettings& catalogue, int world) {
  for (const fs::path& dir :
       {kResources / "Floors/Common", kResources / ("Floors/World" + std::to_string(world))}) {
    for (const auto& file : fs::directory_iterator(dir)) {
      // Templates are loaded by their path below the root, without extension and with forward
      // slashes: a file Floors/Common/Name.ext is asked for as "Floors/Common/Name".
      const std::string path =
          fs::relative(file.path(), kResources).replace_extension().generic_string();
      // Files that do not load as a template, and templates without a LevelEntity, are passed
      // over, so the folders may hold other things as well.
      if (auto* t = platform::Resources::LoadTemplate(path))
        if (auto* entity = t->GetComponent<qv::LevelEntity>()) catalogue.entities.emplace_back(entity);
    }
  }
}

void BM_BuildAuthoredFloor(benchmark::State& state, const char* reference) {
  Prepare();
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(engine);
  platform::Scene& scene = engine.activeScene();
  qv::NewWorldSettings catalogue;
  AddTemplates(catalogue, 0);
  platform::serial::ReadContext ctx(reference);
  auto entry = qv::LevelMetadata::Load(reference, ctx);
  // SkipWithError only marks the run as failed and does not leave the function. The return keeps a
  // null entry out of the catalogue.
  if (!entry) {
    state.SkipWithError("the level is not compiled");
    return;
  }
  // The catalogue holds just this one floor, so index 0 in LoadNewLevel below selects it.
  catalogue.taggedLevels = {entry};
  auto* loader = scene.CreateGameObject("LevelLoader")->AddComponent<qv::LevelLoader>();
  loader->OverrideContainer(scene.CreateGameObject("Level"));
  std::size_t objects = 0;
  for (auto _ : state) {
    loader->LoadNewLevel(catalogue, 0, {});
    // The size is taken between the load and the clear, while the floor's entities are still
    // listed.
    objects = loader->spawnedEntities.size();
    loader->ClearSpawnedEntities();
    // The frame belongs to the measured iteration, so clean-up that the engine leaves until the
    // end of a frame is paid for here and does not build up over the iterations.
    engine.Frame();
  }
  state.counters["entities"] = static_cast<double>(objects);
}

// The second argument only names the case in the report; the third is passed on as the level
// reference.
BENCHMARK_CAPTURE(BM_BuildAuthoredFloor, start, "world0/Start01")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildAuthoredFloor, hard, "world0/Hard03")->Unit(benchmark::kMillisecond);

// Every floor of the world in turn; the time is of all of them, median_ms
// and max_ms of one floor's build (its frame included). cleared:1 clears each
// floor and ends its frame before the next is built; cleared:0 builds each
// on the last, as a run does (the build removes the old floor, and its frame
// destroys it), with the last floor's border tiles moved into place, or,
// with reuse:0, made anew.
void BM_BuildEveryFloor(benchmark::State& state) {
  const int world = static_cast<int>(state.range(0));
  const bool cleared = state.range(1) != 0;
  const bool reuse = state.range(2) != 0;
  Prepare();
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(engine);
  platform::Scene& scene = engine.activeScene();
  qv::NewWorldSettings catalogue;
  AddTemplates(catalogue, world);
  const std::string folder = "world" + std::to_string(world);
  std::vector<std::string> references;
  for (const auto& file : fs::directory_iterator(fs::path(GATERUN_SOURCE_DIR) / "content/levels" / folder))
    if (file.path().extension() == ".level")
      references.push_back(folder + "/" + file.path().stem().string());
  std::sort(references.begin(), references.end());
  for (const std::string& reference : references) {
    platform::serial::ReadContext ctx(reference);
    if (auto entry = qv::LevelMetadata::Load(reference, ctx)) catalogue.taggedLevels.push_back(entry);
  }
  if (catalogue.taggedLevels.empty()) {
    state.SkipWithError("no compiled level");
    return;
  }
  auto* loader = scene.CreateGameObject("LevelLoader")->AddComponent<qv::LevelLoader>();
  loader->OverrideContainer(scene.CreateGameObject("Level"));
  const int floors = static_cast<int>(catalogue.taggedLevels.size());
  std::vector<double> seconds(catalogue.taggedLevels.size(), 0.0);
  const bool reused = qv::LevelLoader::ReusesBorderTiles();
  qv::LevelLoader::SetReuseBorderTiles(reuse);
  for (auto _ : state) {
    for (int i = 0; i < floors; ++i) {
      const auto start = std::chrono::steady_clock::now();
      loader->LoadNewLevel(catalogue, i, {});
      if (cleared) loader->ClearSpawnedEntities();
      engine.Frame();
      seconds[static_cast<std::size_t>(i)] +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  qv::LevelLoader::SetReuseBorderTiles(reused);
  std::sort(seconds.begin(), seconds.end());
  const double perIteration = 1000.0 / static_cast<double>(state.iterations());
  state.counters["floors"] = floors;
  state.counters["median_ms"] = seconds[seconds.size() / 2] * perIteration;
  state.counters["max_ms"] = seconds.back() * perIteration;
}
BENCHMARK(BM_BuildEveryFloor)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {1}, {1}})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {0}, {0, 1}})
    ->ArgNames({"world", "cleared", "reuse"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
