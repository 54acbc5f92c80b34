#pragma once
// Headless scene fixture: an engine with a fixed frame time of 1/60 s, stepped
// frame by frame, plus a capture of the engine log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/EngineSystems.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"

namespace testsupport {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    platform::LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return lines_; }
  bool Contains(const std::string& fragment) const;
  int Count(platform::LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  platform::log::Sink previous_;
};

// The game's component types in the template registry, as the game's start-up
// leaves it. Repeated calls keep what is there.
void RegisterGameComponents();

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() : engine_(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f}) {
    // Every scene test plays the same draws on every run, so a failure comes back.
    platform::Random::InitState(20261228);
    RegisterGameComponents();
    platform::StartEngineSystems(engine_);
  }

  platform::Engine& engine() { return engine_; }
  platform::Scene& scene() { return engine_.activeScene(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_.Frame();
  }
  // One frame of the given real length.
  void StepSeconds(double seconds) { engine_.Frame(seconds); }

  LogCapture log_;

 private:
  platform::Engine engine_;
};

}  // namespace testsupport
