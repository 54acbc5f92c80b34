#pragma once
// The whole game in this process, booted as the executable boots it but
// headless on fixed 1/60 s frames: a save folder of the test's own, the real
// content, the game's components, the boot scene. The wall clock is a fixed
// date that moves with the frames, and the shared random source has a fixed
// seed, so the whole-game tests give the same result on any day and machine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace qv {
class GameController;
}

namespace testsupport {

// The object at `path` (from a root object, by names) exists and is active.
bool Shown(const std::string& path);

// The map's play button of world 0.
inline constexpr const char* kWorldZeroPlay =
    "WorldSelectSpawner/WorldSelect/Map/Line/Point0/Stop/PlayButton";

class GameTest : public ::testing::Test {
 public:
  // Where the game's clock stands when a test's first launch starts.
  static std::chrono::system_clock::time_point ClockStart();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Before a launch: the save folder as a player leaves it who has played
  // the first run (the game then greets with the menu, not the tutorial run).
  void ReturningPlayer();
  // Before a launch: the game plays from this content instead of its own.
  void UseContent(const std::filesystem::path& root);

  // A launch: a new engine with its systems and the game's scenes, on the
  // boot scene. The clock goes on from where the last launch left it.
  platform::Engine& Launch();
  // A launch stepped until the main scene's hub has started; null (with a
  // failure) when it has not within `frames`.
  qv::GameController* LaunchToHub(int frames);
  // A launch stepped into the main scene and on until the main menu shows;
  // null (with a failure) when it does not.
  qv::GameController* LaunchToMenu();
  // The application quits and the engine goes; the save folder stays.
  void Quit();

  // From the main menu: the map glides to world 0 until its play button shows.
  bool ShowWorldZero();
  // ShowWorldZero, then a tap on its play button.
  bool TapPlayOnWorldZero();
  // LaunchToMenu, TapPlayOnWorldZero, then on until the run's HUD shows;
  // null (with a failure) when any step does not come.
  qv::GameController* LaunchIntoWorldZeroRun();
  // Steps until the object at `path` shows, then taps it by name.
  bool TapWhenShown(const std::string& path, int limit);

  platform::Engine& engine() { return *engine_; }
  const std::filesystem::path& saves() const { return saves_; }

  // One frame; with `inputFrames_` a new input frame follows it, as the
  // window's loop makes them (a press and a release are each seen once).
  void Frame();
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  template <class F>
  bool StepUntil(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) Frame();
    return done();
  }
  // Frames as the game's loop makes them with the autoplay pilot `session`
  // (an app::AutoplaySession) on them, until `done`.
  template <class Session, class F>
  bool PilotUntil(Session& session, F done, int limit) {
    for (int frame = 0; frame < limit && !done(); ++frame) {
      platform::Input::NewFrame();
      session.BeforeFrame();
      Frame();
      session.AfterFrame(platform::Time::deltaTime());
    }
    return done();
  }

  bool inputFrames_ = false;

 private:
  std::filesystem::path saves_;
  std::unique_ptr<platform::Engine> engine_;
  std::chrono::system_clock::time_point clock_;
};

}  // namespace testsupport
