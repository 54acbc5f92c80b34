#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context. It feeds the
// Input and Screen state from the window's events. The SDL side lives in the
// window back-end (platform/render/WindowBackend.h), loaded on the first Open.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Engine;

struct WindowOptions {
  std::string title = "Gaterun";
  int width = 540;  // portrait 9:16
  int height = 960;
  bool resizable = true;
  bool hidden = false;
  bool vsync = true;
};

class Window {
 public:
  // Whether a window with an OpenGL 3.3 core context can be made here; `reason`
  // (when given) says why not.
  static bool DisplayAvailable(std::string* reason = nullptr);
  // Null when no window or context can be made; `error` says why.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  // Reads pending events into Input and Screen. Answers false once the user has
  // asked to close the window. Call Input::NewFrame() first.
  virtual bool PumpEvents() = 0;
  // Shows the frame drawn into the default framebuffer.
  virtual void Present() = 0;

  // Drawable size in pixels (also Screen::width/height).
  virtual int width() const = 0;
  virtual int height() const = 0;
  bool vsync() const { return vsync_; }
  virtual void MakeCurrent() = 0;

  // Called when the window gains (true) or loses (false) the keyboard focus.
  std::function<void(bool)> onFocus;
  // Called with true when the window is minimised or hidden, as a phone game
  // goes to the background, and with false when it is shown again. Losing the
  // focus alone is no pause.
  std::function<void(bool)> onPause;
  bool backgrounded() const { return backgrounded_; }
  // Called when the system reports that memory runs low.
  std::function<void()> onLowMemory;

  // Sends the window's focus, pause and low-memory notices to the engine.
  void RouteTo(Engine& engine);

 protected:
  Window() = default;
  void UpdateScreen();
  void SetBackgrounded(bool background);
  bool vsync_ = false;

 private:
  bool backgrounded_ = false;
};

}  // namespace platform
