#pragma once
// The window, its OpenGL renderer and the sound card live in a module of their
// own (libgaterun_window.so, beside the executable), loaded the first time a
// window or sound is asked for. A headless process never loads SDL, the sound
// libraries or GL.
#include <memory>
#include <string>

namespace platform {

class AudioDevice;
class GpuRenderer;
class Window;
struct WindowOptions;

// What the module hands over; the process and the module are built together.
struct WindowBackend {
  int abiVersion = 0;
  // A real display with an OpenGL 3.3 core context; `driverNamed` lets an
  // offscreen driver asked for by name count.
  bool (*probeDisplay)(bool driverNamed, std::string* reason) = nullptr;
  std::unique_ptr<Window> (*openWindow)(const WindowOptions& options, std::string* error) = nullptr;
  std::unique_ptr<AudioDevice> (*openAudio)(int sampleRate) = nullptr;
  std::unique_ptr<GpuRenderer> (*makeRenderer)() = nullptr;
};

// Raised whenever the struct above changes shape.
constexpr int kWindowBackendAbi = 1;
// The symbol the module exports: `const WindowBackend* gaterun_window_backend()`.
constexpr const char* kWindowBackendEntry = "gaterun_window_backend";
constexpr const char* kWindowBackendFile = "libgaterun_window.so";

// Loads the module once (beside the executable, else in the build folder);
// null when it cannot be loaded, with `error` saying why.
const WindowBackend* LoadWindowBackend(std::string* error = nullptr);

}  // namespace platform
