#include "platform/input/Screen.h"

#include <algorithm>

namespace platform {
namespace {

struct State {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = Screen::kDefaultDpi;
  // Requested rendering size and the screen size it was asked for.
  int requestW = 0, requestH = 0, requestedAtW = 0, requestedAtH = 0;
  bool fullScreen = false;
  int sleepTimeout = -2;  // the system's own setting
};

State& S() {
  static State s;
  return s;
}

// The request, scaled along when the screen changed size since it was made.
int Scaled(int size, int request, int requestedAt) {
  if (request <= 0 || requestedAt <= 0) return size;
  long long v =
      size == requestedAt ? request : static_cast<long long>(size) * request / requestedAt;
  return static_cast<int>(std::clamp<long long>(v, 1, size));
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
int Screen::renderWidth() { return Scaled(S().width, S().requestW, S().requestedAtW); }
int Screen::renderHeight() { return Scaled(S().height, S().requestH, S().requestedAtH); }

void Screen::SetResolution(int w, int h, bool full) {
  State& s = S();
  s.requestW = w;
  s.requestH = h;
  s.requestedAtW = s.width;
  s.requestedAtH = s.height;
  s.fullScreen = full;
}

bool Screen::fullScreen() { return S().fullScreen; }
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int v) { S().sleepTimeout = v; }

void Screen::SetSize(int w, int h) {
  S().width = std::max(w, 1);
  S().height = std::max(h, 1);
}

void Screen::SetDpi(float d) { S().dpi = d > 0 ? d : kDefaultDpi; }

void Screen::Reset() { S() = State{}; }

}  // namespace platform
