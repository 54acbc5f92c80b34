#pragma once
// A scene drawn into a small hidden window (180 x 320). Needs a display with
// OpenGL 3.3 core (the tests run under xvfb-run); skipped without one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "support/SceneFixture.h"

namespace testsupport {

struct Rgb {
  int r, g, b;
};

class WindowSceneTest : public SceneTest {
 protected:
  void SetUp() override {
    std::string reason;
    platform::WindowOptions opts;
    opts.width = 180;
    opts.height = 320;
    opts.hidden = true;
    opts.vsync = false;
    window_ = platform::Window::Open(opts, &reason);
    if (!window_) GTEST_SKIP() << "no display with OpenGL 3.3 core (" << reason << ")";
    ASSERT_TRUE(render().AttachContext());
  }
  void TearDown() override {
    if (window_) {
      render().DetachContext();
      window_.reset();
    }
    platform::Screen::Reset();
  }
  // True when SetUp could not make a window (the test is skipped).
  bool NoWindow() const { return !window_; }

  platform::RenderSystem& render() { return render_; }

  // One frame, read back; kept as DIR/name.png when GATERUN_SHOTS names a folder.
  void Shoot(const std::string& name) {
    Step();
    ASSERT_TRUE(render().ReadLastFrame(rgba_, width_, height_));
    if (const char* dir = std::getenv("GATERUN_SHOTS"))
      render().SaveScreenshot(std::string(dir) + "/" + name + ".png");
  }
  // A pixel of the last shot, counted from the bottom-left corner (clamped to the picture).
  Rgb AtPixel(float x, float yFromBottom) const {
    int xi = std::clamp(static_cast<int>(x), 0, width_ - 1);
    int y = std::clamp(height_ - 1 - static_cast<int>(yFromBottom), 0, height_ - 1);
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + xi) * 4];
    return {p[0], p[1], p[2]};
  }

  std::unique_ptr<platform::Window> window_;
  std::vector<uint8_t> rgba_;
  int width_ = 0, height_ = 0;
  // The engine's own renderer.
  platform::RenderSystem& render_ = *engine().GetSystem<platform::RenderSystem>();
};

}  // namespace testsupport
