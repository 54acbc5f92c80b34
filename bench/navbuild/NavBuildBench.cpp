// One run-time navigation-mesh build of the benchmark floor: a 24 x 40 ground
// with its four walls and 40 pillars as obstacles.
#include <benchmark/benchmark.h>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

using namespace platform;

namespace {

void Box(Scene& s, Vector3 centre, Vector3 halfExtents) {
  GameObject* go = s.CreateGameObject("Wall");
  go->SetLayer(10);
  go->transform().SetPosition(centre);
  go->AddComponent<BoxCollider>(halfExtents * 2.0f);
}

void BM_FloorNavMeshBuild(benchmark::State& state) {
  Engine engine(EngineConfig{0.02, nullptr, 0.02f});
  Scene& s = engine.activeScene();
  Box(s, {0, 0, -20.5f}, {13, 1, 0.5f});
  Box(s, {0, 0, 20.5f}, {13, 1, 0.5f});
  Box(s, {-12.5f, 0, 0}, {0.5f, 1, 21});
  Box(s, {12.5f, 0, 0}, {0.5f, 1, 21});
  for (int i = 0; i < 40; ++i)
    Box(s, {-9.0f + (i % 5) * 4.5f, 0, -17.0f + (i / 5) * 4.8f}, {0.5f, 1, 0.5f});
  GameObject* ground = s.CreateGameObject("Ground");
  ground->SetLayer(17);
  auto* surface = ground->AddComponent<NavMeshSurface>();
  surface->size = {24, 0.1f, 40};
  for (auto _ : state) {
    bool built = surface->BuildNavMesh();
    benchmark::DoNotOptimize(built);
    if (!built) state.SkipWithError("navigation mesh build failed");
  }
  NavMeshHit hit;
  state.counters["walkable_at_origin"] = NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f, -1) ? 1 : 0;
}
BENCHMARK(BM_FloorNavMeshBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
