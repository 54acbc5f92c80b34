#pragma once
// A scene drawn into a small hidden window (180 x 320). Needs a display with
// OpenGL 3.3 core (the tests run under xvfb-run); skipped without one.
#include <memory>
#include <string>

#include "platform/input/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "support/SceneFixture.h"

namespace testsupport {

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

  std::unique_ptr<platform::Window> window_;
  // The engine's own renderer.
  platform::RenderSystem& render_ = *engine().GetSystem<platform::RenderSystem>();
};

}  // namespace testsupport
