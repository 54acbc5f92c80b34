#pragma once
// Draws every camera's view of the current engine's scenes with OpenGL, through
// the window back-end (platform/render/WindowBackend.h). Without a GL context
// (headless) it draws nothing; everything else in the scene works the same.
//
// Each frame is drawn into an offscreen target at Screen::renderWidth/Height and
// scaled up to the window, so a lowered rendering resolution costs fewer pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"

namespace platform {

class Camera;

class RenderSystem : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Starts drawing with the current GL 3.3 core context; false (logged) when the
  // shaders cannot be built, and the system then stays headless.
  bool AttachContext();
  // Frees the GL objects; call while the context is still current.
  void DetachContext();
  bool hasContext() const;

  int order() const override { return 1000; }
  void Render() override;
  // Off, frames are stepped without being drawn (a session that keeps only
  // its last picture); on by default.
  void SetDrawing(bool on);

  // Pixels of the last drawn frame, RGBA8, top row first. False before any frame.
  bool ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
  // Writes the last drawn frame as a PNG; false (logged) on failure.
  bool SaveScreenshot(const std::string& path) const;

  int drawCallsLastFrame() const;

  // Builds what one camera's pass would draw (meshes, lines, particles, world
  // canvases) without touching GL, so it works headless; answers the number of
  // items and adds the streamed vertices to `vertices`.
  int BuildDrawList(const Camera& camera, size_t& vertices) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
