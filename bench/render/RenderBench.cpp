// Frame cost of drawing a floor's worth of objects: N primitives sharing a few
// materials, a line and some trails, at the rendering resolution of a phone-sized
// window. Needs a display (xvfb-run -a works, with software GL).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "platform/engine/EngineSystems.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace {

using namespace platform;

void BuildFloor(Scene& scene, int objects) {
  GameObject* cam = scene.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPositionAndRotation({0, 14, -12}, Quaternion::Euler(50, 0, 0));
  cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  CreatePrimitive(scene, PrimitiveType::Plane)->transform().SetLocalScale({2, 1, 2});

  // Eight materials are shared by all the shapes, however many objects are asked for. Entry 2, for
  // example, has the colour (0.25, 0.75, 0.5).
  std::vector<std::shared_ptr<Material>> palette;
  for (int i = 0; i < 8; ++i) {
    auto m = std::make_shared<Material>();
    m->SetColor(Color(i / 8.0f, 1 - i / 8.0f, 0.5f));
    palette.push_back(m);
  }
  const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere,
                                  PrimitiveType::Capsule, PrimitiveType::Cylinder};
  for (int i = 0; i < objects; ++i) {
    GameObject* go = CreatePrimitive(scene, shapes[i % 4]);
    // Rows of 20, one unit apart in x and 0.8 in z: object 45 is column 5 of row 2, at x = -5 and
    // z = -6.4. More objects add rows away from the camera.
    go->transform().SetPosition(
        {static_cast<float>(i % 20) - 10, 0.5f, static_cast<float>(i / 20) * 0.8f - 8});
    go->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    // The shape repeats every 4 objects and the material every 8, so a material always meets the
    // same shape: entries 0 and 4 are used by cubes only. That leaves 8 combinations of shape and
    // material; changing either length changes how well the draws can be grouped.
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(
        palette[static_cast<size_t>(i) % palette.size()]);
  }
  auto* line = scene.CreateGameObject("Aim")->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0.1f, -5}, {0, 0.1f, 5}});
  line->widthMultiplier = 0.1f;
  for (int i = 0; i < 10; ++i) {
    GameObject* go = scene.CreateGameObject("Bullet");
    go->transform().SetPosition({i - 5.0f, 0.5f, 0});
    go->AddComponent<TrailRenderer>()->time = 0.3f;
  }
}

void BM_RenderFrame(benchmark::State& state) {
  WindowOptions opts;
  opts.hidden = true;
  // With vsync on, a frame could wait for the display, and the result would show the refresh rate
  // instead of the drawing cost.
  opts.vsync = false;
  std::string error;
  // The window is declared before the engine and so is destroyed after it, which keeps it alive
  // for the engine's whole lifetime.
  auto window = Window::Open(opts, &error);
  if (!window) {
    state.SkipWithError(("no display with OpenGL 3.3: " + error).c_str());
    return;
  }
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  RenderSystem& render = *engine.GetSystem<RenderSystem>();
  // Drawing needs the renderer attached to the window's context, so this comes after the window is
  // open and before the first frame.
  if (!render.AttachContext()) {
    state.SkipWithError("renderer did not start");
    return;
  }
  // Both sides are scaled by 0.8, so about 64% of the window's pixels are drawn. The products are
  // cut to whole pixels.
  Screen::SetResolution(static_cast<int>(Screen::width() * 0.8f),
                        static_cast<int>(Screen::height() * 0.8f), true);
  BuildFloor(engine.activeScene(), static_cast<int>(state.range(0)));
  // One frame outside the timing takes the work that is done only on first use.
  engine.Frame();
  for (auto _ : state) {
    engine.Frame();
    glFinish();  // count the GPU's share of the frame too
  }
  // Read from the last timed frame; the scene's object count does not change during the loop.
  state.counters["draws"] = render.drawCallsLastFrame();
  // Detached explicitly while the window is still open, before the locals are destroyed.
  render.DetachContext();
}
BENCHMARK(BM_RenderFrame)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// Headless: 2,000 live particles (1,000 a second living 2 s) stepped and turned
// into the camera's draw list each frame; no GL.
void BM_ParticlesSimulateAndDrawList(benchmark::State& state) {
  Engine engine(EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  StartEngineSystems(engine);
  Scene& scene = engine.activeScene();
  GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->transform().SetPositionAndRotation({0, 14, -12}, Quaternion::Euler(50, 0, 0));
  auto* cam = camGo->AddComponent<Camera>();
  GameObject* go = scene.CreateGameObject("Fx");
  // Inactive until configured, as the settings below have to be in place before the system starts.
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = 10000;
  ps->main.startLifetime = 2;
  ps->main.gravityModifier = 1;
  // The argument is the wanted number of live particles; dividing it by the 2 s lifetime gives the
  // rate. The cap of 10000 has to stay above the argument for this to hold.
  ps->emission.rateOverTime = static_cast<float>(state.range(0)) / 2;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = MinMaxCurve(1.0f, AnimationCurve::Linear(0, 1, 1, 0));
  go->SetActive(true);
  // 180 frames are 3 s, one second more than a particle lives.
  engine.RunFrames(180);  // reach the steady particle count
  RenderSystem& render = *engine.GetSystem<RenderSystem>();  // no context: only the draw list is built
  size_t vertices = 0;
  for (auto _ : state) {
    engine.Frame();
    // Cleared each frame so that the counter after the loop describes the last draw list alone and
    // not a running sum.
    vertices = 0;
    // The list is built for the camera passed in, so this one needs no MainCamera tag.
    // DoNotOptimize keeps the otherwise unused result from being dropped.
    benchmark::DoNotOptimize(render.BuildDrawList(*cam, vertices));
  }
  state.counters["particles"] = ps->particleCount();
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_ParticlesSimulateAndDrawList)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
