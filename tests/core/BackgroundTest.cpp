// The window going to the background pauses the game: minimised or hidden
// raises OnApplicationPause(true) and the hub saves; shown again raises false.
// Focus changes stay focus changes. Needs a display (run under `xvfb-run -a`);
// skipped without one. The window events are posted to SDL's queue as the
// window manager would send them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreFixtures.h"
#include "core/GameController.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/Window.h"

namespace {

using coretest::MemoryStore;

class PauseRecorder : public platform::Component {
  PLATFORM_COMPONENT(PauseRecorder)
 public:
  std::vector<std::string> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

class BackgroundTest : public coretest::CoreSceneTest {
 protected:
  void SetUp() override {
    CoreSceneTest::SetUp();
    platform::WindowOptions opts;
    opts.width = 90;
    opts.height = 160;
    opts.hidden = true;
    opts.vsync = false;
    std::string reason;
    window_ = platform::Window::Open(opts, &reason);
    if (!window_) GTEST_SKIP() << "no display (" << reason << ")";
    window_->RouteTo(engine());
    LoadCore();
    platform::GameObject* go = scene().CreateGameObject("GameController");
    store_ = go->AddComponent<MemoryStore>();
    auto* hub = go->AddComponent<qv::GameController>();
    hub->saveGame = store_;
    hub->preferences = store_;
    recorder_ = scene().CreateGameObject("Recorder")->AddComponent<PauseRecorder>();
    Step();  // the hub starts
    Pump();  // whatever the window sent on opening
    recorder_->seen.clear();
  }
  void TearDown() override {
    window_.reset();
    platform::Screen::Reset();
    CoreSceneTest::TearDown();
  }

  // Posts window events as the window manager would, then lets the window read them.
  void Send(std::initializer_list<SDL_WindowEventID> events) {
    for (SDL_WindowEventID id : events) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = static_cast<Uint8>(id);
      SDL_PushEvent(&e);
    }
    Pump();
  }
  void Pump() {
    platform::Input::NewFrame();
    window_->PumpEvents();
  }

  std::unique_ptr<platform::Window> window_;
  MemoryStore* store_ = nullptr;
  PauseRecorder* recorder_ = nullptr;
};

TEST_F(BackgroundTest, MinimisingPausesAndSavesAndRestoringResumes) {
  int before = store_->saves;
  Send({SDL_WINDOWEVENT_MINIMIZED});
  EXPECT_EQ(recorder_->seen, std::vector<std::string>{"pause"});
  EXPECT_EQ(store_->saves, before + 1);
  EXPECT_TRUE(log_.Contains("Saving on Pause"));
  EXPECT_TRUE(window_->backgrounded());

  Send({SDL_WINDOWEVENT_RESTORED});
  EXPECT_EQ(recorder_->seen, (std::vector<std::string>{"pause", "resume"}));
  EXPECT_EQ(store_->saves, before + 1) << "coming back does not save";
  EXPECT_FALSE(window_->backgrounded());
}

TEST_F(BackgroundTest, MinimiseThenHideIsOnePauseAndFocusAloneIsNoPause) {
  Send({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED});
  EXPECT_EQ(recorder_->seen, (std::vector<std::string>{"blur", "focus"}));
  recorder_->seen.clear();
  int before = store_->saves;
  Send({SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN});
  EXPECT_EQ(recorder_->seen, std::vector<std::string>{"pause"});
  EXPECT_EQ(store_->saves, before + 1);
  Send({SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED});
  EXPECT_EQ(recorder_->seen, (std::vector<std::string>{"pause", "resume"}));
}

}  // namespace
