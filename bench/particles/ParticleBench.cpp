// Cost of simulating and reading out CPU particles: one busy system, and many
// small pooled effects as a floor full of hits produces.
#include <benchmark/benchmark.h>

#include "platform/engine/EngineSystems.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

using namespace platform;

namespace {

ParticleSystem* MakeSystem(Scene& scene, int rate, int maxParticles) {
  GameObject* go = scene.CreateGameObject("Fx");
  // The object stays inactive until its settings are complete, so the system does not start with
  // half of them. The caller gets it already active.
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = maxParticles;
  // Lifetime times rate gives the steady count: at 5000 a second about 10000 particles live at
  // once, far below the cap of 100000 that BM_OneBusySystem passes.
  ps->main.startLifetime = 2;
  ps->main.gravityModifier = 1;
  ps->emission.rateOverTime = static_cast<float>(rate);
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = MinMaxCurve(1.0f, AnimationCurve::Linear(0, 1, 1, 0));
  go->SetActive(true);
  return ps;
}

void BM_OneBusySystem(benchmark::State& state) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  ParticleSystem* ps = MakeSystem(engine.activeScene(), static_cast<int>(state.range(0)), 100000);
  // 180 frames of 1/60 s are 3 s, longer than the 2 s lifetime, so deaths already balance births
  // when timing starts.
  engine.RunFrames(180);  // reach the steady particle count
  // Kept outside the loop so that its storage can be reused from frame to frame.
  std::vector<RenderParticle> drawn;
  for (auto _ : state) {
    engine.Frame();
    ps->GetRenderParticles(drawn);
    benchmark::DoNotOptimize(drawn.data());
  }
  state.counters["particles"] = ps->particleCount();
}
BENCHMARK(BM_OneBusySystem)->Arg(500)->Arg(5000);

void BM_ManySmallEffects(benchmark::State& state) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  // 20 a second living 2 s makes at most about 40 particles per effect, so the cap of 50 does not
  // cut the emission short.
  for (int i = 0; i < state.range(0); ++i) MakeSystem(engine.activeScene(), 20, 50);
  engine.RunFrames(60);
  for (auto _ : state) engine.Frame();
}
BENCHMARK(BM_ManySmallEffects)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
