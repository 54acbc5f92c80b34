// The run's stick in the whole game: it steers and shows while a run is
// on, and once the run is quit from the pause menu it is neither drawn on
// the menu and the map nor moved by a drag there.
#include <gtest/gtest.h>

#include "core/GameController.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "run/RunController.h"
#include "support/GameBoot.h"

namespace {

using platform::Input;
using platform::Vector2;
using testsupport::Shown;

class RunStick : public testsupport::GameTest {
 protected:
  void TearDown() override {
    Input::Reset();
    GameTest::TearDown();
  }
  void Drag(Vector2 from, Vector2 to) {
    Input::NewFrame();
    Input::SetMousePosition(from);
    Input::SetMouseButton(0, true);
    Frame();
    for (int i = 0; i < 10; ++i) {
      Input::NewFrame();
      Input::SetMousePosition(to);
      Frame();
    }
  }
  void Release() {
    Input::NewFrame();
    Input::SetMouseButton(0, false);
    Frame();
  }
};

TEST_F(RunStick, TheStickShowsAndSteersInARunAndNotOnTheMenuAfterIt) {
  ReturningPlayer();
  qv::GameController* hub = LaunchIntoWorldZeroRun();
  ASSERT_TRUE(hub);
  qv::JoyStick* stick = hub->playerController.Get() ? hub->playerController->joystick.get() : nullptr;
  ASSERT_TRUE(stick && stick->joystickBase);
  // The fixed style stays drawn after a release, so it would be seen on
  // whatever screen follows the run.
  stick->UpdateStickStyle(qv::JoyStickStyle::STATIC);
  const platform::GameObject* base = stick->joystickBase->gameObject();

  Drag({270, 300}, {370, 300});
  EXPECT_TRUE(base->activeInHierarchy()) << "not drawn in the run";
  EXPECT_GT(stick->direction.x, 0) << "it does not steer in the run";
  Release();

  hub->runController->links.OpenPauseMenu();
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/InGameUI/PauseMenu/Menu/Panel/Quit"));
  ASSERT_TRUE(
      platform::EventSystem::ClickByName("UIRoot/InGameUI/PauseMenu/Menu/QuitConfirmation/Panel/Confirm"));
  ASSERT_TRUE(StepUntil([] { return Shown("UIRoot/MainMenu"); }, 240));
  ASSERT_TRUE(ShowWorldZero());
  EXPECT_FALSE(base->activeInHierarchy()) << "the run's stick is drawn on the map";
  Drag({270, 300}, {370, 300});
  EXPECT_FALSE(base->activeInHierarchy()) << "a drag on the map draws the run's stick";
  EXPECT_EQ(stick->direction.x, 0);
  EXPECT_FALSE(stick->joystickActive);
  Release();
}

}  // namespace
