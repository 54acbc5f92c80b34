#include "platform/render/Window.h"

#include <cstdlib>

#include "platform/input/Screen.h"
#include "platform/render/WindowBackend.h"
#include "platform/scene/Engine.h"

namespace platform {

bool Window::DisplayAvailable(std::string* reason) {
  auto no = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  // SDL falls back to an invisible offscreen driver; that is no display to play on,
  // unless asked for by name. Without a display the back-end is not even loaded.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  bool named = driver && *driver;
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (!named && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
    return no("neither DISPLAY nor WAYLAND_DISPLAY is set");
  std::string error;
  const WindowBackend* backend = LoadWindowBackend(&error);
  if (!backend) return no("no window back-end: " + error);
  return backend->probeDisplay(named, reason);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  std::string why;
  const WindowBackend* backend = LoadWindowBackend(&why);
  if (!backend) {
    if (error) *error = "no window back-end: " + why;
    return nullptr;
  }
  return backend->openWindow(options, error);
}

Window::~Window() = default;

void Window::UpdateScreen() { Screen::SetSize(width(), height()); }

void Window::SetBackgrounded(bool background) {
  // Minimise then hide (or show then restore) is one change.
  if (background == backgrounded_) return;
  backgrounded_ = background;
  if (onPause) onPause(background);
}

void Window::RouteTo(Engine& engine) {
  onFocus = [&engine](bool focused) { engine.SendApplicationFocus(focused); };
  onPause = [&engine](bool paused) { engine.SendApplicationPause(paused); };
  onLowMemory = [&engine] { engine.SendLowMemory(); };
}

}  // namespace platform
