#pragma once
// The window back-end's parts, gathered by its entry point (BackendEntry.cpp).
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace platform {

class AudioDevice;
class GpuRenderer;
class Window;
struct WindowOptions;

bool ProbeSdlDisplay(bool driverNamed, std::string* reason);
std::unique_ptr<Window> OpenSdlWindow(const WindowOptions& options, std::string* error);
std::unique_ptr<AudioDevice> OpenSdlAudio(int sampleRate);
std::unique_ptr<GpuRenderer> MakeGlRenderer();

// The debug console (DebugConsoleView.cpp): started with the first window's
// context (false when another window has it or it cannot draw), stopped with
// that context still current; it sees each event first and answers whether it
// kept it from the game; it draws into the bound target of that size.
bool StartDebugConsole(SDL_Window* window, void* context);
void StopDebugConsole(SDL_Window* window);
bool DebugConsoleTakesEvent(const SDL_Event& event);
void DrawDebugConsole(int width, int height);

}  // namespace platform
