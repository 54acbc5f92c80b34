// Per-frame costs of the UI layer: stepping a full tween pool, laying out and
// raycasting a screen of widgets, an event system's frame over a screen that
// nothing touched, and laying out wrapped text.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/EngineSystems.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;

void BM_TweenPoolStep(benchmark::State& state) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  auto& sys = *engine.GetSystem<TweenSystem>();
  sys.SetCapacity(500, 5);
  std::vector<GameObject*> objects;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* go = engine.activeScene().CreateGameObject("T" + std::to_string(i));
    Tweens::LocalMove(go->transform(), {1, 2, 3}, 1.0f)->SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) sys.Step(1.0f / 60, 1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenPoolStep)->Arg(100)->Arg(500);

void BM_GridLayoutAndRaycast(benchmark::State& state) {
  Screen::SetSize(1080, 1920);
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& scene = engine.activeScene();
  GameObject* canvasGo = scene.CreateGameObject("Canvas");
  canvasGo->AddComponent<Canvas>();
  GameObject* grid = CreateUIObject(scene, "Grid", &canvasGo->transform());
  GetRect(grid)->SetSizeDelta({1000, 1800});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {180, 180};
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* cell = CreateUIObject(scene, "Cell" + std::to_string(i), &grid->transform());
    cell->AddComponent<Image>();
    cell->AddComponent<Button>();
  }
  RectTransform* gridRect = GetRect(grid);
  bool wide = false;
  for (auto _ : state) {
    // A size that changes every frame: the canvas is laid out every frame.
    wide = !wide;
    gridRect->SetSizeDelta({wide ? 1001.0f : 1000.0f, 1800});
    Canvas::ForceUpdateCanvases();
    benchmark::DoNotOptimize(EventSystem::RaycastAll({540, 960}));
  }
  Screen::Reset();
}
BENCHMARK(BM_GridLayoutAndRaycast)->Arg(50);

// A frame of the event system over a screen nothing touches: with no pointer
// anywhere (headless, arg 0) or with a still one over a button (arg 1).
void BM_IdleCanvasFrame(benchmark::State& state) {
  Screen::SetSize(1080, 1920);
  Input::Reset();
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& scene = engine.activeScene();
  GameObject* canvasGo = scene.CreateGameObject("Canvas");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  auto* events = scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
  GameObject* grid = CreateUIObject(scene, "Grid", &canvasGo->transform());
  GetRect(grid)->SetSizeDelta({1000, 1800});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {180, 180};
  for (int i = 0; i < 50; ++i) {
    GameObject* cell = CreateUIObject(scene, "Cell" + std::to_string(i), &grid->transform());
    cell->AddComponent<Image>();
    cell->AddComponent<Button>();
    GameObject* label = CreateUIObject(scene, "Label", &cell->transform());
    label->AddComponent<Text>()->text = "Cell " + std::to_string(i);
  }
  if (state.range(0) == 1) Input::SetMousePosition({540, 960});
  for (int i = 0; i < 3; ++i) events->Update();  // the first passes lay out and settle
  const uint64_t passes = canvas->layoutPasses();
  for (auto _ : state) events->Update();
  if (canvas->layoutPasses() != passes) state.SkipWithError("an idle canvas was laid out");
  Input::Reset();
  Screen::Reset();
}
BENCHMARK(BM_IdleCanvasFrame)->Arg(0)->Arg(1);

void BM_WrappedTextLayout(benchmark::State& state) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  GameObject* go = CreateUIObject(engine.activeScene(), "Label", nullptr);
  GetRect(go)->SetSizeDelta({300, 100});
  auto* text = go->AddComponent<Text>();
  text->fontSize = 24;
  text->text =
      "<size=80%>Level 3</size> of 10: collect <color=#FFD700>1250</color> coins and "
      "clear the floor before the timer runs out";
  for (auto _ : state) benchmark::DoNotOptimize(text->preferredHeight());
}
BENCHMARK(BM_WrappedTextLayout);

}  // namespace

BENCHMARK_MAIN();
