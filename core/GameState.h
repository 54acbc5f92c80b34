#pragma once
// The hub's flags and game clock; replaced as a whole by a restart.
namespace qv {

struct GameState {
  bool blockInterstitials = true;
  bool isStarted = false;
  bool isPaused = false;
  bool isTutorial = false;
  float gameTime = 0;  // seconds of scaled time while started, unpaused and out of tutorials

  template <class V>
  void Fields(V& v) {
    v("blockInterstitials", blockInterstitials);
    v("isStarted", isStarted);
    v("isPaused", isPaused);
    v("isTutorial", isTutorial);
    v("gameTime", gameTime);
  }
};

}  // namespace qv
