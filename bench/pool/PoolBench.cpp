// Object pools and the hub's frame: a pool that has grown to its working set
// hands items out and takes them back without making copies.
#include <benchmark/benchmark.h>

#include "core/GameController.h"
#include "core/PrefabPool.h"
#include "platform/engine/EngineSystems.h"
#include "platform/scene/Engine.h"

namespace {

class Shot : public qv::GameBehaviour {
  PLATFORM_COMPONENT(Shot)
 protected:
  // Does nothing, so the cycle below measures the pool and not the item's own set-up.
  void OnInitialize() override {}
};

class ShotPool : public qv::PrefabPool<Shot> {
  PLATFORM_COMPONENT(ShotPool)
};

void BM_PoolCycle(benchmark::State& state) {
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(engine);
  // The template lives in a scene of its own, which keeps it out of the active scene's object
  // count used for the "copies" counter.
  platform::Scene templates("Templates");
  Shot* shot = templates.CreateGameObject("Shot")->AddComponent<Shot>();
  ShotPool* pool = engine.activeScene().CreateGameObject("Pool")->AddComponent<ShotPool>();
  pool->prefab = shot;
  pool->Initialize(static_cast<qv::GameController*>(nullptr));
  const int inUse = static_cast<int>(state.range(0));
  std::vector<Shot*> items(static_cast<size_t>(inUse));
  for (auto _ : state) {
    // The whole set is taken out before anything goes back, so the pool needs inUse items at the
    // same time. Returning each one at once would let a single copy serve every request.
    for (auto& item : items) item = pool->Activate();
    for (auto* item : items) pool->Deactivate(item, true);
  }
  // The one object subtracted is "Pool" itself.
  state.counters["copies"] = static_cast<double>(engine.activeScene().objectCount() - 1);
  state.SetItemsProcessed(state.iterations() * inUse);
}
BENCHMARK(BM_PoolCycle)->Arg(50)->Arg(500);

void BM_HubFrame(benchmark::State& state) {
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(engine);
  auto* hub =
      engine.activeScene().CreateGameObject("GameController")->AddComponent<qv::GameController>();
  // The state has to be given a value before the next line reaches into it.
  hub->gameState = qv::GameState{};
  hub->gameState->isStarted = true;
  hub->timerAutoSave.Start();
  for (auto _ : state) {
    // The hub is updated directly instead of through engine.Frame(), so the engine's other systems
    // stay out of the time.
    hub->Update();
    benchmark::DoNotOptimize(hub->GameTime());
  }
}
BENCHMARK(BM_HubFrame);

}  // namespace

BENCHMARK_MAIN();
