#include "app/PlayGame.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <optional>
#include <vector>

#include "app/AppModes.h"
#include "app/AppOptions.h"
#include "app/AutoplaySession.h"
#include "app/DebugAssembly.h"
#include "app/GameAssembly.h"
#include "app/HeadlessClock.h"
#include "app/SessionCounts.h"
#include "app/Registration.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/engine/EngineSystems.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/time/DateTime.h"
#include "platform/time/SystemClock.h"
#include "platform/time/Time.h"

namespace qv::app {

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// A headless session's clock goes on where the last session in the folder
// left it, so time only goes forward for a save while two fresh sessions with
// one seed replay alike.
constexpr const char* kHeadlessClockFile = "headless-clock";

std::filesystem::path HeadlessClockFile() {
  return platform::storage::DataFolder() / kHeadlessClockFile;
}

void InjectHeadlessClock() {
  std::optional<std::string> saved;
  std::ifstream in(HeadlessClockFile());
  if (std::string text; in && std::getline(in, text)) saved = text;
  const platform::DateTime start = HeadlessClockStart(saved);
  // The engine's real time is the sum of its fixed frames when headless.
  platform::clock::Inject(start.ToSystemClock(),
                          [] { return platform::Time::State().realtimeSinceStartup; });
}

void KeepHeadlessClock(platform::DateTime reached) {
  std::error_code ec;
  std::filesystem::create_directories(platform::storage::DataFolder(), ec);
  std::ofstream out(HeadlessClockFile(), std::ios::trunc);
  out << reached.ToString("O") << '\n';
}

// Frames at 60 per second an autoplayed run may take before the session gives up.
constexpr int kAutoplayFramesPerRun = 60 * 60 * 30;

int RunHeadless(platform::Engine& engine, const AppOptions& options) {
  // Without --frames an autoplay session ends with its runs; the limit only
  // keeps a session whose runs never end from running forever.
  int limit = -1;
  if (options.frames) {
    limit = *options.frames;
  } else if (options.autoplay) {
    limit = kAutoplayFramesPerRun * std::max(options.runs, 1);
  }
  std::optional<AutoplaySession> autoplay;
  if (options.autoplay) {
    autoplay.emplace(options.runs, options.seed.value_or(0), stdout);
    autoplay->PreferCards(options.autoplayCards);
  }
  const auto started = std::chrono::steady_clock::now();
  int played = 0;
  while ((limit < 0 || played < limit) && !gStop && !engine.quitRequested()) {
    if (autoplay) {
      platform::Input::NewFrame();
      autoplay->BeforeFrame();
    }
    engine.Frame();
    ++played;
    if (autoplay) {
      const int finishedBefore = autoplay->RunsFinished();
      autoplay->AfterFrame(platform::Time::deltaTime());
      // After each run, what the session holds: counts that keep rising from
      // run to run are what a long session would run out of.
      if (options.verbose && autoplay->RunsFinished() != finishedBefore)
        platform::log::Write(platform::LogLevel::Info,
                             "autoplay: after run " + std::to_string(autoplay->RunsFinished()) + ": " +
                                 FormatSessionCounts(CountSession(engine)));
      if (!options.frames && autoplay->Done()) break;
    }
  }
  engine.SendApplicationQuit();
  if (autoplay) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (autoplay->RunsFinished() < options.runs && !options.frames)
      std::fprintf(stderr, "gaterun: autoplay stopped after %d frames with %d of %d runs ended\n",
                   played, autoplay->RunsFinished(), options.runs);
    autoplay->PrintSessionLine(wall);
    if (options.verbose)
      platform::log::Write(platform::LogLevel::Info,
                           "autoplay: session end: " + FormatSessionCounts(CountSession(engine)));
  }
  return 0;
}

}  // namespace

int PlayGame(AppOptions options) {
  if (options.verbose) platform::log::SetVerbosity(platform::LogLevel::Info);
  if (!options.contentDir.empty()) platform::content::SetRoot(options.contentDir);
  if (!options.saveDir.empty()) platform::storage::SetDataFolder(options.saveDir);
  // Every shared random draw (run generation included) follows from the seed.
  if (options.seed) platform::Random::InitState(*options.seed);
  RegisterGameComponents(platform::ComponentRegistry::Templates());
  SetOpenSaveSlotsAtMenu(options.saveSlots);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  bool windowed = !options.headless;
  if (windowed) {
    auto& runner = WindowModeRunner();
    auto& probe = DisplayAvailable();
    std::string reason = "this build has no window mode";
    if (!runner || !probe || !probe(&reason)) {
      std::printf("gaterun: no display available (%s); playing headless with --autoplay instead\n",
                  reason.c_str());
      windowed = false;
      options.headless = true;
      options.autoplay = true;
    }
  }

  // Autoplay in a window is the machine's session too: fixed frames on the
  // injected clock, so `--frames N` shows the same moment every time.
  const bool simulated = !windowed || options.autoplay;
  platform::EngineConfig config;
  if (simulated) {
    config.fixedFrameTime = 1.0 / 60.0;
    InjectHeadlessClock();
  }
  int exitCode = 0;
  platform::DateTime clockReached;
  {
    platform::Engine engine(config);
    platform::StartEngineSystems(engine);
    platform::PhysicsLayerMatrix::LoadInto(engine,
                                           platform::content::Path("settings/PhysicsLayers.json"));
    // Sounds are synthesized once at start-up; only a window session is heard.
    platform::AudioSystem& audio = *engine.GetSystem<platform::AudioSystem>();
    audio.LoadCatalogueFile(platform::content::Path("audio/sounds.json"));
    if (windowed) audio.OpenDevice();
    try {
      RegisterScenes(engine);
      engine.LoadScene(kBootScene);
      exitCode = windowed ? WindowModeRunner()(engine, options)
                          : RunHeadless(engine, options);
    } catch (const std::exception& e) {
      // Only what start-up cannot go on without throws (the core asset, the save store's key).
      std::fprintf(stderr, "gaterun: %s\n", e.what());
      exitCode = 1;
    }
    clockReached = platform::DateTime::UtcNow();
  }
  // What the scene's last saves left pending (the save store on quit) reaches the disk.
  platform::Preferences::FlushDevice();
  if (simulated) {
    KeepHeadlessClock(clockReached);
    platform::clock::Reset();
  }
  // A picture was asked for and none could be drawn: say so, and do not end as if it was taken.
  if (!windowed && !options.screenshot.empty()) {
    std::fprintf(stderr, "gaterun: screenshot %s not written: no window to draw in\n",
                 options.screenshot.c_str());
    if (exitCode == 0) exitCode = 1;
  }
  return exitCode;
}

}  // namespace qv::app
