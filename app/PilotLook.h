#pragma once
// What the autoplay pilot sees of the screens: an element by its full path
// from a scene root ("UIRoot/MainMenu/BottomBar/TabWorlds"), and whether it
// is shown. Only the exact path is looked up, never a search of the whole UI,
// since the pilot asks several times a second.
#include <string>
#include <string_view>

namespace platform {
class GameObject;
}

namespace qv::app {

platform::GameObject* FindOnScreen(std::string_view path);
bool Shown(std::string_view path);
// A layer over the whole screen is up that takes every touch: the ad's
// video, the wait for it, or the message bar over its dimmed shade. A
// finger reaches nothing under it, so the pilot taps nothing then.
bool ScreenCovered();

// A person reads a screen for a moment before the first tap on it. `Read`
// answers true once `screen` has been the one in view for `frames` frames;
// asking about another screen starts a new look.
class ScreenGlance {
 public:
  explicit ScreenGlance(int frames) : frames_(frames) {}
  bool Read(std::string_view screen, int frameNow);
  // The next question starts a new look, even at the screen last read.
  void Forget() { screen_.clear(); }

 private:
  int frames_;
  std::string screen_;
  int since_ = 0;
};

}  // namespace qv::app
