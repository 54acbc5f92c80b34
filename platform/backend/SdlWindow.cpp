// The SDL2 window with its OpenGL 3.3 core context, its events fed into Input
// and Screen, and the gamepads' rumble.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/backend/BackendParts.h"
#include "platform/input/Haptics.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/Window.h"

namespace platform {
namespace {

// The haptics' motors: the first connected pad that can rumble.
struct PadRumble final : RumbleDevice {
  // Not owned: the window opens and closes the pad and repoints this whenever its set of pads
  // changes. Null means every Rumble call returns false.
  SDL_GameController* pad = nullptr;
  bool Rumble(float low, float high, int milliseconds) override {
    // Strengths outside 0 to 1 are clamped first, because converting a float too large for Uint16
    // is undefined. 0.5 becomes 32767 and anything from 1 up becomes 65535.
    auto level = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 0xFFFF); };
    return pad && SDL_GameControllerRumble(pad, level(low), level(high),
                                           static_cast<Uint32>(std::max(milliseconds, 0))) == 0;
  }
};

// Works on scancodes, which name a key's position and not the letter printed on it, so bindings
// stay in place on other keyboard layouts. A key without a mapping gives KeyCode::None.
KeyCode ToKeyCode(SDL_Scancode sc) {
  // The offset arithmetic needs A to Z to be consecutive in KeyCode as they are in SDL: C is two
  // past A in both. The digits 1 to 9 rely on the same, while SDL places 0 after 9, so 0 has its
  // own case.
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

// SDL counts left, middle, right as 1, 2, 3, whereas here right is 1 and middle is 2, so
// subtracting one would swap them. Other buttons give -1.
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

// Has to run before SDL_CreateWindow, since SDL picks the window's pixel format from these
// attributes.
void SetCoreContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

class SdlWindow final : public Window {
 public:
  // Also runs when Open fails halfway, so each step checks what was really made. The debug console
  // stops while its context is current, and context and window go before the video subsystem they
  // depend on.
  ~SdlWindow() override {
    // Haptics was given the address of a member of this object, so it must let go before the pads
    // close and the object dies.
    if (rumble.pad) Haptics::SetDevice(nullptr);
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    if (pads.size()) Input::SetGamepadConnected(false);
    if (controllersReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (context) {
      SDL_GL_MakeCurrent(window, context);
      StopDebugConsole(window);
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);

  // Measured in drawable pixels, which on a high-DPI display can be more than the window size the
  // events use.
  int width() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
  }

  int height() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
  }

  void MakeCurrent() override { SDL_GL_MakeCurrent(window, context); }
  void Present() override { SDL_GL_SwapWindow(window); }
  bool PumpEvents() override;

 private:
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Open pads by joystick instance id, the id that removal events carry. Each is owned here and
  // closed on removal or in the destructor.
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  bool controllersReady = false;
  PadRumble rumble;

  // Must follow every change to pads, or Haptics could go on using a closed pad. With no pad able
  // to rumble, Haptics gets null.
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

std::unique_ptr<Window> SdlWindow::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no display: ") + SDL_GetError());

  // From here on, an early return lets the destructor undo the steps already taken. The text for
  // fail is built before that happens, so SDL_GetError still describes the step that failed.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  SetCoreContextAttributes();
  int width = options.width, height = options.height;
  // Keep the shape but fit a display smaller than the asked size.
  SDL_Rect usable;
  if (!options.hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
      height > usable.h * 9 / 10) {
    // Width is scaled first because it needs the old height. With 1000 usable rows the limit is
    // 900, so 1600x1200 becomes 1200x900.
    width = width * (usable.h * 9 / 10) / height;
    height = usable.h * 9 / 10;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w->window) return fail(std::string("cannot create a window: ") + SDL_GetError());
  w->context = SDL_GL_CreateContext(w->window);
  if (!w->context)
    return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(w->window, w->context);
  // The version can only be asked for with a context current; epoxy reports 3.3 as 33.
  if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available");
  // True only when vsync was asked for and the driver accepted the swap interval, so a refusal is
  // recorded and doesn't fail Open.
  w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  StartDebugConsole(w->window, w->context);

  // A missing controller subsystem only means no gamepad.
  w->controllersReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(w->window);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    Screen::SetDpi(ddpi);
  w->UpdateScreen();
  return w;
}

// Drains the whole SDL queue and returns false once a quit event was seen, though the events after
// it are still handled. Events taken by the debug console never reach the game.
bool SdlWindow::PumpEvents() {
  bool keepRunning = true;
  int winW = 1, winH = 1;
  SDL_GetWindowSize(window, &winW, &winH);
  // Window points to drawable pixels, origin bottom-left.
  auto toScreen = [&](int x, int y) {
    // Example: a 1280x720 window with a 2560x1440 drawable has scale 2, so the point (100, 100)
    // becomes (200, 1240).
    float sx = static_cast<float>(width()) / std::max(winW, 1);
    float sy = static_cast<float>(height()) / std::max(winH, 1);
    return Vector2(x * sx, height() - y * sy);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (DebugConsoleTakesEvent(e)) continue;
    switch (e.type) {
      case SDL_QUIT:
        keepRunning = false;
        break;
      case SDL_APP_LOWMEMORY:
        if (onLowMemory) onLowMemory();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // Refreshes the size toScreen captured by reference, so mouse events later in this same
          // loop use the new scale.
          SDL_GetWindowSize(window, &winW, &winH);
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
        // The position is set before the button, so a click is registered where it happened even
        // without a motion event before it.
        Input::SetMousePosition(toScreen(e.button.x, e.button.y));
        Input::SetMouseButton(ToMouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives touches as fractions of the window from the top left, so only the drawable
        // size is needed: y 0.25 on 1440 rows becomes 1080.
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
        // Auto-repeat is dropped, so holding a key counts as one press.
        if (!e.key.repeat) Input::SetKey(ToKeyCode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        Input::AddInputString(e.text.text);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // For this event "which" is a device index, but on removal it is an instance id, hence the
        // lookup of the id for the map key.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
          Input::SetGamepadConnected(true);
          ChooseRumblePad();
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads.find(e.cdevice.which);
        if (it != pads.end()) {
          SDL_GameControllerClose(it->second);
          pads.erase(it);
          ChooseRumblePad();
        }
        Input::SetGamepadConnected(!pads.empty());
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        // No pad id is passed on, so buttons of all open pads feed one shared state.
        Input::SetGamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      default:
        break;
    }
  }
  // The stick is read as a whole so both axes come from the same pad.
  if (!pads.empty()) {
    // The pad with the lowest instance id, which needn't be the one chosen for rumble.
    SDL_GameController* pad = pads.begin()->second;
    float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    float y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
    // SDL's stick y grows downwards, so it is negated to make up positive.
    Input::SetGamepadStick({x, -y});
  }
  return keepRunning;
}

}  // namespace

// Opens a tiny hidden window with a real context, which closes again on return. An offscreen or
// dummy driver counts as a display only if driverNamed is true.
bool ProbeSdlDisplay(bool driverNamed, std::string* reason) {
  auto no = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  WindowOptions probe;
  probe.width = probe.height = 16;
  probe.hidden = true;
  probe.vsync = false;
  std::string error;
  auto window = SdlWindow::Open(probe, &error);
  if (!window) return no(error);
  std::string current = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverNamed && (current == "offscreen" || current == "dummy"))
    return no("only an offscreen display");
  return true;
}

std::unique_ptr<Window> OpenSdlWindow(const WindowOptions& options, std::string* error) {
  return SdlWindow::Open(options, error);
}

}  // namespace platform
