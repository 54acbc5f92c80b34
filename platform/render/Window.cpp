#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/input/Haptics.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

namespace platform {

// The haptics' motors: the first connected pad that can rumble.
struct PadRumble final : RumbleDevice {
  SDL_GameController* pad = nullptr;
  bool Rumble(float low, float high, int milliseconds) override {
    auto level = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 0xFFFF); };
    return pad && SDL_GameControllerRumble(pad, level(low), level(high),
                                           static_cast<Uint32>(std::max(milliseconds, 0))) == 0;
  }
};

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  bool controllersReady = false;
  PadRumble rumble;

  void ChooseRumblePad() {
    rumble.pad = nullptr;
    for (auto& [id, pad] : pads)
      if (SDL_GameControllerHasRumble(pad)) {
        rumble.pad = pad;
        break;
      }
    Haptics::SetDevice(rumble.pad ? &rumble : nullptr);
  }
};

namespace {

KeyCode ToKeyCode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  switch (sc) {
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_GRAVE:
      return KeyCode::BackQuote;
    case SDL_SCANCODE_F1:
      return KeyCode::F1;
    default:
      return KeyCode::None;
  }
}

int ToMouseButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

void SetCoreContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace

bool Window::DisplayAvailable(std::string* reason) {
  auto no = [&](const char* why) {
    if (reason) *reason = why;
    return false;
  };
  // SDL falls back to an invisible offscreen driver; that is no display to play on,
  // unless asked for by name.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  bool named = driver && *driver;
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (!named && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
    return no("neither DISPLAY nor WAYLAND_DISPLAY is set");
  WindowOptions probe;
  probe.width = probe.height = 16;
  probe.hidden = true;
  probe.vsync = false;
  std::string error;
  auto window = Open(probe, &error);
  if (!window) return no(error.c_str());
  std::string current = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!named && (current == "offscreen" || current == "dummy"))
    return no("only an offscreen display");
  return true;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no display: ") + SDL_GetError());

  std::unique_ptr<Window> w(new Window());
  w->impl_ = std::make_unique<Impl>();
  SetCoreContextAttributes();
  int width = options.width, height = options.height;
  // Keep the shape but fit a display smaller than the asked size.
  SDL_Rect usable;
  if (!options.hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
      height > usable.h * 9 / 10) {
    width = width * (usable.h * 9 / 10) / height;
    height = usable.h * 9 / 10;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w->impl_->window) return fail(std::string("cannot create a window: ") + SDL_GetError());
  w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
  if (!w->impl_->context)
    return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
  if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available");
  w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);

  // A missing controller subsystem only means no gamepad.
  w->impl_->controllersReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(w->impl_->window);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    Screen::SetDpi(ddpi);
  w->UpdateScreen();
  return w;
}

Window::~Window() {
  if (!impl_) return;
  if (impl_->rumble.pad) Haptics::SetDevice(nullptr);
  for (auto& [id, pad] : impl_->pads) SDL_GameControllerClose(pad);
  if (impl_->pads.size()) Input::SetGamepadConnected(false);
  if (impl_->controllersReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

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

bool Window::PumpEvents() {
  bool keepRunning = true;
  int winW = 1, winH = 1;
  SDL_GetWindowSize(impl_->window, &winW, &winH);
  // Window points to drawable pixels, origin bottom-left.
  auto toScreen = [&](int x, int y) {
    float sx = static_cast<float>(width()) / std::max(winW, 1);
    float sy = static_cast<float>(height()) / std::max(winH, 1);
    return Vector2(x * sx, height() - y * sy);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        keepRunning = false;
        break;
      case SDL_APP_LOWMEMORY:
        if (onLowMemory) onLowMemory();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          SDL_GetWindowSize(impl_->window, &winW, &winH);
          UpdateScreen();
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                   e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          SetBackgrounded(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                   e.window.event == SDL_WINDOWEVENT_SHOWN ||
                   e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
          SetBackgrounded(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && onFocus) {
          onFocus(true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && onFocus) {
          onFocus(false);
        }
        break;
      // Touches drive the mouse through Input itself, so SDL's copies are dropped.
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          Input::SetMousePosition(toScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        Input::SetMousePosition(toScreen(e.button.x, e.button.y));
        Input::SetMouseButton(ToMouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Vector2 p(e.tfinger.x * width(), (1.0f - e.tfinger.y) * height());
        long long id = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN)
          Input::FingerDown(id, p);
        else if (e.type == SDL_FINGERMOTION)
          Input::FingerMove(id, p);
        else
          Input::FingerUp(id, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!e.key.repeat) Input::SetKey(ToKeyCode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          impl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
          Input::SetGamepadConnected(true);
          impl_->ChooseRumblePad();
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = impl_->pads.find(e.cdevice.which);
        if (it != impl_->pads.end()) {
          SDL_GameControllerClose(it->second);
          impl_->pads.erase(it);
          impl_->ChooseRumblePad();
        }
        Input::SetGamepadConnected(!impl_->pads.empty());
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        Input::SetGamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      default:
        break;
    }
  }
  // The stick is read as a whole so both axes come from the same pad.
  if (!impl_->pads.empty()) {
    SDL_GameController* pad = impl_->pads.begin()->second;
    float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    float y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
    Input::SetGamepadStick({x, -y});
  }
  return keepRunning;
}

void Window::Present() { SDL_GL_SwapWindow(impl_->window); }

}  // namespace platform
