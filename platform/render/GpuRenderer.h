#pragma once
// The GPU side of the renderer: draws every camera's draw list and the overlay
// with the current OpenGL context. Only the window back-end makes one, so a
// headless process never loads GL.
#include <cstdint>
#include <vector>

namespace platform {

class GpuRenderer {
 public:
  // Touches no GPU object: the context may already be gone.
  virtual ~GpuRenderer() = default;
  // Builds the shaders and buffers; false (logged) when they cannot be built.
  virtual bool Start() = 0;
  // Frees the GPU objects; the context must still be current.
  virtual void Release() = 0;
  // Draws the frame into the offscreen target and scales it up to the window.
  virtual void Render() = 0;
  virtual int drawCallsLastFrame() const = 0;
  // Pixels of the last drawn frame, RGBA8, top row first. False before any frame.
  virtual bool ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const = 0;
};

}  // namespace platform
