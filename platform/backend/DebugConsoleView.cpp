// The debug console drawn with Dear ImGui over the game's picture: the window
// starts it with its context, hands it each event first and the renderer has
// it draw into the frame's own target (so a screenshot shows it too). F1 or
// the backquote key opens and closes it; while it is closed every event goes
// to the game untouched, and while it is open the game loses only the pointer
// and key events the console itself uses.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "imgui.h"
#include "platform/backend/BackendParts.h"
#include "platform/debug/DebugConsole.h"
#include "platform/log/Log.h"
#include "platform/ui/Font.h"

namespace platform {

namespace {

SDL_Window* gConsoleWindow = nullptr;

bool IsToggleKey(const SDL_Event& e) {
  return (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) &&
         (e.key.keysym.scancode == SDL_SCANCODE_GRAVE || e.key.keysym.scancode == SDL_SCANCODE_F1);
}

constexpr float kMargin = 8;

}  // namespace

bool StartDebugConsole(SDL_Window* window, void* context) {
  if (gConsoleWindow) return false;  // one console, on the first window
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written beside the game
  std::error_code ec;
  if (std::filesystem::exists(Font::kDefaultPath, ec))
    io.Fonts->AddFontFromFileTTF(Font::kDefaultPath, 15.0f);
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    log::Write(LogLevel::Warning, "[Debug] The debug console could not start its drawing");
    ImGui::DestroyContext();
    return false;
  }
  gConsoleWindow = window;
  return true;
}

void StopDebugConsole(SDL_Window* window) {
  if (!gConsoleWindow || gConsoleWindow != window) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  gConsoleWindow = nullptr;
}

bool DebugConsoleTakesEvent(const SDL_Event& event) {
  if (!gConsoleWindow) return false;
  DebugConsole& console = DebugConsole::Main();
  if (IsToggleKey(event)) {
    if (event.type == SDL_KEYDOWN && !event.key.repeat) console.Toggle();
    return true;
  }
  if (!console.visible()) return false;
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void DrawDebugConsole(int width, int height) {
  DebugConsole& console = DebugConsole::Main();
  if (!gConsoleWindow || !console.visible()) return;
  console.RefreshLive();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 2 * kMargin, io.DisplaySize.y * 0.7f),
                           ImGuiCond_FirstUseEver);
  bool open = true;
  if (ImGui::Begin("Debug Console", &open)) {
    for (const std::string& category : console.Categories()) {
      if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
      for (const DebugConsole::Entry& e : console.entries()) {
        if (e.category != category) continue;
        ImGui::PushID(e.name.c_str());
        switch (e.kind) {
          case DebugConsole::Kind::Action:
            if (ImGui::Button(e.name.c_str())) console.Press(e.name);
            break;
          case DebugConsole::Kind::Number:
            if (e.readOnly) {
              ImGui::Text("%s: %.2f", e.name.c_str(), e.number);
            } else {
              float value = e.number;
              if (ImGui::SliderFloat(e.name.c_str(), &value, e.min, e.max, "%.2f"))
                console.SetNumber(e.name, value);
            }
            break;
          case DebugConsole::Kind::Text:
            if (e.readOnly) {
              ImGui::TextWrapped("%s: %s", e.name.c_str(), e.text.c_str());
            } else {
              char buffer[256];
              std::snprintf(buffer, sizeof buffer, "%s", e.text.c_str());
              if (ImGui::InputText(e.name.c_str(), buffer, sizeof buffer))
                console.SetText(e.name, buffer);
            }
            break;
        }
        ImGui::PopID();
      }
    }
  }
  ImGui::End();
  if (!open) console.Hide();
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  // Into the frame's own target, which is smaller than the window.
  if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0)
    data->FramebufferScale = ImVec2(width / io.DisplaySize.x, height / io.DisplaySize.y);
  ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace platform
