// Run generation on the game's first world: building a normal and a hard
// floor list, as StartRun does once per run.
#include <benchmark/benchmark.h>

#include "platform/assets/Resources.h"
#include "platform/random/Random.h"
#include "run/RandomRunGenerator.h"
#include "run/WorldCollection.h"

namespace {

const qv::NewWorldSettings* FirstWorld() {
  platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
  const auto* worlds = platform::Resources::Load<qv::WorldCollection>(qv::WorldCollection::kResourcePath);
  if (!worlds || worlds->worlds.empty() || !worlds->worlds[0].Content()) return nullptr;
  return worlds->worlds[0].Content()->worldSettings.get();
}

void BM_NormalRun(benchmark::State& state) {
  const qv::NewWorldSettings* catalogue = FirstWorld();
  if (!catalogue) return state.SkipWithError("no world content");
  qv::ShortRunSettings settings;
  settings.runLength[0] = static_cast<int>(state.range(0));
  platform::Random::InitState(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(qv::RandomRunGenerator::NormalRun(catalogue->runs[0], *catalogue, settings, 0));
}
BENCHMARK(BM_NormalRun)->Arg(10)->Arg(19);

void BM_HardRun(benchmark::State& state) {
  const qv::NewWorldSettings* catalogue = FirstWorld();
  if (!catalogue) return state.SkipWithError("no world content");
  qv::ShortRunSettings settings;
  platform::Random::InitState(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(qv::RandomRunGenerator::HardRun(*catalogue, settings, 0, 1, true));
}
BENCHMARK(BM_HardRun);

}  // namespace

BENCHMARK_MAIN();
