// Per-frame costs of the scene layer that must grow with the work done, not
// with the size of the scene: destroying and making objects, routing a
// pointer event while many objects exist, and reading world poses.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/EngineSystems.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace {

using namespace platform;

// Something to update, as most game objects have.
class Spinner : public Component {
  PLATFORM_COMPONENT(Spinner)
 public:
  void Update() override { angle += 1.0f; }
  float angle = 0;
};

void Populate(Scene& scene, int count, std::vector<GameObject*>& out) {
  for (int i = 0; i < count; ++i) {
    GameObject* go = scene.CreateGameObject("Object" + std::to_string(i));
    go->AddComponent<Spinner>();
    out.push_back(go);
  }
}

// One frame in which 200 objects are destroyed and 200 made in their place.
void BM_DestroyAndCreate(benchmark::State& state) {
  constexpr int kChurn = 200;
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& scene = engine.activeScene();
  std::vector<GameObject*> objects;
  Populate(scene, static_cast<int>(state.range(0)), objects);
  engine.Frame();
  size_t next = 0;
  for (auto _ : state) {
    for (int i = 0; i < kChurn; ++i) {
      GameObject*& slot = objects[next];
      scene.Destroy(slot);
      slot = scene.CreateGameObject("Made");
      slot->AddComponent<Spinner>();
      next = (next + 97) % objects.size();
    }
    engine.Frame();
  }
  state.counters["objects"] = static_cast<double>(scene.objectCount());
}
BENCHMARK(BM_DestroyAndCreate)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same frames without the churn: what updating the scene costs by itself,
// so the churn's own cost is the difference.
void BM_FrameWithoutChurn(benchmark::State& state) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  std::vector<GameObject*> objects;
  Populate(engine.activeScene(), static_cast<int>(state.range(0)), objects);
  engine.Frame();
  for (auto _ : state) engine.Frame();
}
BENCHMARK(BM_FrameWithoutChurn)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One pointer moving over a small menu while the scene holds many objects.
void BM_PointerEvent(benchmark::State& state) {
  Screen::SetSize(1080, 1920);
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& scene = engine.activeScene();
  std::vector<GameObject*> objects;
  Populate(scene, static_cast<int>(state.range(0)), objects);
  GameObject* canvasGo = scene.CreateGameObject("Canvas");
  canvasGo->AddComponent<Canvas>();
  for (int i = 0; i < 8; ++i) {
    GameObject* b = CreateUIObject(scene, "Button" + std::to_string(i), &canvasGo->transform());
    GetRect(b)->SetSizeDelta({400, 100});
    GetRect(b)->SetAnchoredPosition({0, -400.0f + 100.0f * static_cast<float>(i)});
    b->AddComponent<Image>();
    b->AddComponent<Button>();
  }
  auto* events = scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
  engine.Frame();
  Canvas::ForceUpdateCanvases();
  float y = 560;
  for (auto _ : state) {
    y = y > 1360 ? 560 : y + 7;
    events->ProcessPointer(PointerEventData::kMouse, {540, y}, false, false);
    benchmark::DoNotOptimize(events->CurrentHit(PointerEventData::kMouse));
  }
  Screen::Reset();
}
BENCHMARK(BM_PointerEvent)->Arg(10000)->Unit(benchmark::kMicrosecond);

// World poses of the leaves of a tree as deep as a screen's (range 0 levels
// under one root, 64 leaves at the bottom), read every frame; range 1 says
// whether the root moves before each read, which makes every pose below it
// work out again.
void BM_WorldPoseReads(benchmark::State& state) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& scene = engine.activeScene();
  Transform* root = &scene.CreateGameObject("Root")->transform();
  Transform* at = root;
  for (int i = 0; i < state.range(0); ++i) {
    at = &scene.CreateGameObject("Level" + std::to_string(i), at)->transform();
    at->SetLocalPosition({1, 2, 0});
    at->SetLocalEulerAngles({0, 0, 5});
    at->SetLocalScale({1.1f, 1.1f, 1});
  }
  std::vector<Transform*> leaves;
  for (int i = 0; i < 64; ++i) {
    leaves.push_back(&scene.CreateGameObject("Leaf" + std::to_string(i), at)->transform());
    leaves.back()->SetLocalPosition({static_cast<float>(i), 0, 0});
  }
  const bool moveRoot = state.range(1) != 0;
  float x = 0;
  for (auto _ : state) {
    if (moveRoot) root->SetLocalPosition({x += 0.01f, 0, 0});
    for (Transform* t : leaves) {
      benchmark::DoNotOptimize(t->position());
      benchmark::DoNotOptimize(t->TransformPoint({0.5f, 0.5f, 0}));
      benchmark::DoNotOptimize(t->lossyScale());
    }
  }
}
BENCHMARK(BM_WorldPoseReads)->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
