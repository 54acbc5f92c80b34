// The benchmark floor: a 24 x 40 ground with its four walls and 40 pillars.
// One run-time navigation-mesh build of it, and frames with 30 agents walking
// across it, with and without one navigation obstacle switched each frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/EngineSystems.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

using namespace platform;

namespace {

GameObject* Box(Scene& s, Vector3 centre, Vector3 halfExtents) {
  GameObject* go = s.CreateGameObject("Wall");
  go->SetLayer(10);
  go->transform().SetPosition(centre);
  go->AddComponent<BoxCollider>(halfExtents * 2.0f);
  return go;
}

NavMeshSurface* BenchFloor(Scene& s) {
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
  return surface;
}

// kept 0: every tile through Recast. 1: the floor again with its tiles kept
// from the build before, as when a floor comes back. 2: the floor again with
// one pillar a little further along each time (the tiles it reaches are new).
// 3: the whole floor a little further along each time (every tile is new, but
// its cut ground was carved before).
void BM_FloorNavMeshBuild(benchmark::State& state) {
  Engine engine(EngineConfig{0.02, nullptr, 0.02f});
  StartEngineSystems(engine);
  if (state.range(0) == 0) engine.GetSystem<NavWorld>()->SetTileCacheLimit(0);
  NavMeshSurface* surface = BenchFloor(engine.activeScene());
  GameObject* moved = Box(engine.activeScene(), {-6.75f, 0, 0}, {0.5f, 1, 0.5f});
  std::vector<Transform*> floor{&surface->gameObject()->transform()};
  for (BoxCollider* box : engine.activeScene().FindObjectsOfType<BoxCollider>())
    floor.push_back(box->transform());
  float along = 0;
  for (auto _ : state) {
    if (state.range(0) == 2) moved->transform().SetPosition({-6.75f + (along += 0.001f), 0, 0});
    if (state.range(0) == 3)
      for (Transform* t : floor) t->SetPosition(t->position() + Vector3(0.37f, 0, 0));
    bool built = surface->BuildNavMesh();
    benchmark::DoNotOptimize(built);
    if (!built) state.SkipWithError("navigation mesh build failed");
  }
  NavMeshHit hit;
  state.counters["walkable_at_centre"] =
      NavMesh::SamplePosition(surface->transform()->position(), hit, 0.1f, -1) ? 1 : 0;
}
BENCHMARK(BM_FloorNavMeshBuild)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("kept")->Unit(benchmark::kMillisecond);

// 30 agents walk up and down the floor's lanes between the pillars; with
// switching on, a 1 x 1 obstacle in the middle lane goes on or off every frame.
void BM_WalkingFrame(benchmark::State& state) {
  const bool switching = state.range(0) != 0;
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& s = engine.activeScene();
  NavMeshSurface* surface = BenchFloor(s);
  GameObject* door = s.CreateGameObject("Door");
  door->transform().SetPosition({-6.75f, 0, 1.0f});
  auto* obstacle = door->AddComponent<NavMeshObstacle>();
  obstacle->size = {1, 2, 1};
  if (!surface->BuildNavMesh()) state.SkipWithError("navigation mesh build failed");
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 30; ++i) {
    GameObject* go = s.CreateGameObject("Agent");
    const float x = -11.0f + (i % 6) * 4.5f;
    go->transform().SetPosition({x, 0, i < 15 ? -18.5f : 18.5f});
    auto* a = go->AddComponent<NavMeshAgent>();
    a->SetSpeed(3.5f);
    a->SetRadius(0.4f);
    a->SetDestination({x, 0, i < 15 ? 18.5f : -18.5f});
    agents.push_back(a);
  }
  engine.RunFrames(30);  // everyone under way
  double speedSum = 0;
  long samples = 0;
  const long tilesBefore = engine.GetSystem<NavWorld>()->TilesBuilt();
  for (auto _ : state) {
    if (switching) obstacle->SetEnabled(!obstacle->enabled());
    engine.Frame();
    for (NavMeshAgent* a : agents) {
      speedSum += a->velocity().magnitude();
      if (a->remainingDistance() < 0.5f) {
        Vector3 d = a->destination();
        a->SetDestination({d.x, 0, -d.z});
      }
    }
    samples += static_cast<long>(agents.size());
  }
  state.counters["mean_agent_speed"] = samples ? speedSum / static_cast<double>(samples) : 0;
  state.counters["tiles_per_frame"] = static_cast<double>(engine.GetSystem<NavWorld>()->TilesBuilt() - tilesBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WalkingFrame)->Arg(0)->Arg(1)->ArgName("switching")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
