// Loading the sound catalogue: headless (nothing synthesized), it should grow
// linearly with the number of items.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"

namespace {

void BM_LoadCatalogue(benchmark::State& state) {
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::AudioSystem& audio = engine.AddSystem<platform::AudioSystem>();
  platform::AudioCatalogue catalogue;
  // Items are dealt out in turn, so item 5 lands in category 1, and the smallest run of 256 puts
  // 64 in each.
  catalogue.categories.resize(4);
  for (int i = 0; i < state.range(0); ++i) {
    platform::AudioCategory& category = catalogue.categories[static_cast<std::size_t>(i % 4)];
    category.name = "C" + std::to_string(i % 4);
    category.items.push_back({"sound" + std::to_string(i), {}});
  }
  // The catalogue is built before the timed loop, so only loading is measured; later iterations
  // load it again into the same audio system.
  for (auto _ : state) audio.LoadCatalogue(catalogue);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadCatalogue)->RangeMultiplier(4)->Range(256, 65536)->Complexity();

}  // namespace

BENCHMARK_MAIN();
