#pragma once
// Frame time as game code reads it. Values come from the current engine.

namespace platform {

struct TimeState {
  float deltaTime = 0;          // scaled frame time
  float unscaledDeltaTime = 0;  // real frame time
  float time = 0;               // scaled seconds since start
  float unscaledTime = 0;
  double realtimeSinceStartup = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float fixedTime = 0;
  float fixedUnscaledTime = 0;
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeSinceLevelLoadStart = 0;  // scaled time at the last scene load
  int frameCount = 0;
  bool inFixedTimeStep = false;
  double fixedAccumulator = 0;
};

class Time {
 public:
  // Inside a fixed step this is the fixed step length, as the engine does.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static double realtimeSinceStartup();
  static float timeSinceLevelLoad();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float fixedTime();
  static int frameCount();
  static bool inFixedTimeStep();
  static TimeState& State();  // of the current engine (a fallback when there is none)
};

}  // namespace platform
