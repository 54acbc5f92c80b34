// Window mode: the game in a portrait window, drawn with OpenGL and played with
// mouse, touch, keyboard or gamepad. Registers itself with the run modes at start-up.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "app/AppModes.h"
#include "app/AutoplaySession.h"
#include "platform/debug/DebugConsole.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace {

volatile std::sig_atomic_t gWindowStop = 0;
void OnWindowSignal(int) { gWindowStop = 1; }

constexpr int kTargetFrameRate = 60;
constexpr float kRenderScale = 0.8f;

int RunWindow(platform::Engine& engine, const qv::app::AppOptions& options) {
  std::string error;
  platform::WindowOptions windowOptions;
  auto window = platform::Window::Open(windowOptions, &error);
  if (!window) {
    std::fprintf(stderr, "gaterun: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  platform::RenderSystem* renderer = engine.GetSystem<platform::RenderSystem>();
  if (!renderer || !renderer->AttachContext()) {
    std::fprintf(stderr, "gaterun: cannot start the renderer\n");
    return 1;
  }
  platform::RenderSystem& render = *renderer;
  // Drawn by the window over the game; F1 or the backquote key opens it.
  platform::DebugConsole& debugConsole = platform::DebugConsole::Main();
  if (options.debugConsole) debugConsole.Show();
  // Minimised or hidden is the phone's background: the game pauses (and saves).
  window->RouteTo(engine);

  // Drawn at 0.8 of the window and scaled up; the request follows resizes.
  platform::Screen::SetResolution(static_cast<int>(platform::Screen::width() * kRenderScale),
                                  static_cast<int>(platform::Screen::height() * kRenderScale),
                                  true);
  if (platform::FrameRate::target <= 0) platform::FrameRate::target = kTargetFrameRate;

  auto previousInt = std::signal(SIGINT, OnWindowSignal);
  auto previousTerm = std::signal(SIGTERM, OnWindowSignal);

  using Clock = std::chrono::steady_clock;
  Clock::time_point next = Clock::now();
  int played = 0;
  // Autoplay in a window: the same pilots as headless, over the real frames.
  std::optional<qv::app::AutoplaySession> autoplay;
  if (options.autoplay) {
    autoplay.emplace(options.runs, options.seed.value_or(0), stdout);
    autoplay->PreferCards(options.autoplayCards);
  }
  // An autoplayed session that only keeps its last picture steps the frames
  // before it undrawn, as headless does: the same moment, in the headless time.
  const bool lastPictureOnly = options.autoplay && options.frames && !options.screenshot.empty();
  const Clock::time_point started = Clock::now();
  while (!options.frames || played < *options.frames) {
    platform::Input::NewFrame();
    if (!window->PumpEvents() || gWindowStop || engine.quitRequested()) break;
    if (autoplay) autoplay->BeforeFrame();
    // The console's pressed actions, between frames (one may restart the scene).
    debugConsole.RunPending();
    const bool drawn = !lastPictureOnly || played + 1 >= *options.frames;
    render.SetDrawing(drawn);
    engine.Frame();
    ++played;
    if (autoplay) {
      autoplay->AfterFrame(platform::Time::deltaTime());
      if (!options.frames && autoplay->Done()) break;
    }
    if (drawn) window->Present();
    // Swap intervals only match the target on a 60 Hz display; pace the rest here.
    // An autoplayed session runs on fixed frames and waits for nobody.
    int target = options.autoplay ? 0 : platform::FrameRate::target;
    if (target > 0) {
      next +=
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
      Clock::time_point now = Clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else
        next = now;
    }
  }

  if (autoplay)
    autoplay->PrintSessionLine(std::chrono::duration<double>(Clock::now() - started).count());
  int rc = 0;
  if (!options.screenshot.empty() && !render.SaveScreenshot(options.screenshot)) {
    std::fprintf(stderr, "gaterun: screenshot %s not written\n", options.screenshot.c_str());
    rc = 1;
  }
  engine.SendApplicationQuit();
  render.DetachContext();
  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  return rc;
}

const bool kWindowModeRegistered = [] {
  qv::app::WindowModeRunner() = RunWindow;
  qv::app::DisplayAvailable() = [](std::string* reason) { return platform::Window::DisplayAvailable(reason); };
  return true;
}();

}  // namespace
