#pragma once
// The screen as game code sees it: size in pixels (the window's drawable area, or
// a set size when headless), dots per inch, the requested rendering resolution
// and the sleep timeout.
namespace platform {

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  // Rendering resolution; the renderer draws at this size and scales up to the
  // screen. Defaults to the screen size.
  static int renderWidth();
  static int renderHeight();
  // Asks for a rendering resolution. Kept as a fraction of the screen, so it
  // follows window resizes; never above the screen size, and a size of 0 or
  // less means the screen's own.
  static void SetResolution(int width, int height, bool fullScreen);
  static bool fullScreen();

  static constexpr int kNeverSleep = -1;
  static int sleepTimeout();
  static void SetSleepTimeout(int value);

  // Fed by the window (or tests).
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void Reset();

  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;
  static constexpr float kDefaultDpi = 96.0f;
};

}  // namespace platform
