#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/Screen.h"

namespace {

using platform::Input;
using platform::KeyCode;
using platform::TouchPhase;
using platform::Vector2;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override {
    Input::Reset();
    platform::Screen::Reset();
  }
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  Input::NewFrame();
  Input::SetKey(KeyCode::W, true);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Input::NewFrame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Input::SetKey(KeyCode::W, false);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  Input::NewFrame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
  // A tap inside one frame still reports both edges.
  Input::SetKey(KeyCode::Space, true);
  Input::SetKey(KeyCode::Space, false);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST_F(InputTest, MouseButtonZeroIsTouchZero) {
  EXPECT_EQ(Input::touchCount(), 0);
  Input::NewFrame();
  Input::SetMousePosition({100, 200});
  Input::SetMouseButton(0, true);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));

  Input::NewFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::NewFrame();
  Input::SetMousePosition({110, 190});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));

  Input::NewFrame();
  Input::SetMouseButton(0, false);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Input::NewFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  // Other buttons are no touch.
  Input::SetMouseButton(1, true);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, FirstFingerDrivesMouseButtonZero) {
  Input::FingerDown(5, {40, 50});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(40, 50));
  Input::FingerDown(6, {200, 300});  // a second finger does not move the pointer
  Input::NewFrame();
  Input::FingerMove(6, {210, 300});
  Input::FingerMove(5, {45, 50});
  EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(45, 50));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::FingerUp(6, {210, 300});
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Input::FingerUp(5, {46, 51});
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 2);  // both still listed as ended this frame
  Input::NewFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingersTakeTheLowestFreeIdAndEndOneFrameAfterRelease) {
  Input::FingerDown(70, {10, 10});
  Input::FingerDown(71, {20, 20});
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

  Input::NewFrame();
  Input::FingerUp(70, {12, 10});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  Input::NewFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  Input::FingerDown(72, {30, 30});
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);  // id 0 is free again
  Input::FingerMove(71, {25, 20});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, AxesCombineKeysAndTheGamepadStick) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    bool pad;
    Vector2 stick;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {"nothing", {}, false, {}, 0, 0},
      {"arrows", {KeyCode::LeftArrow, KeyCode::UpArrow}, false, {}, -1, 1},
      {"wasd", {KeyCode::D, KeyCode::S}, false, {}, 1, -1},
      {"opposite keys cancel", {KeyCode::A, KeyCode::D}, false, {}, 0, 0},
      {"stick", {}, true, {0.5f, -0.75f}, 0.5f, -0.75f},
      {"inside the dead zone", {}, true, {0.1f, -0.15f}, 0, 0},
      {"stick of a pad that is gone", {}, false, {0.8f, 0.8f}, 0, 0},
      {"keys beat a weaker stick", {KeyCode::RightArrow}, true, {-0.5f, 0.3f}, 1, 0.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Input::Reset();
    Input::SetGamepadConnected(true);
    Input::SetGamepadStick(c.stick);
    Input::SetGamepadConnected(c.pad);
    if (c.pad) Input::SetGamepadStick(c.stick);
    for (KeyCode k : c.keys) Input::SetKey(k, true);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
  }
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, GamepadButtonsNeedAConnectedPad) {
  Input::SetGamepadButton(0, true);
  EXPECT_FALSE(Input::GetGamepadButtonDown(0));
  Input::SetGamepadConnected(true);
  Input::NewFrame();
  Input::SetGamepadButton(0, false);
  Input::SetGamepadButton(0, true);
  EXPECT_TRUE(Input::GetGamepadButtonDown(0));
  // Unplugging releases what it held.
  Input::NewFrame();
  Input::SetGamepadConnected(false);
  EXPECT_FALSE(Input::GetGamepadButton(0));
  EXPECT_FALSE(Input::GetGamepadButton(99));
}

TEST(ScreenTest, RenderResolutionIsARequestThatFollowsTheScreen) {
  using platform::Screen;
  Screen::Reset();
  Screen::SetSize(540, 960);
  EXPECT_EQ(Screen::renderWidth(), 540);
  Screen::SetResolution(static_cast<int>(540 * 0.8f), static_cast<int>(960 * 0.8f), true);
  EXPECT_EQ(Screen::renderWidth(), 432);
  EXPECT_EQ(Screen::renderHeight(), 768);
  EXPECT_TRUE(Screen::fullScreen());
  Screen::SetSize(1080, 1920);
  EXPECT_EQ(Screen::renderWidth(), 864);
  EXPECT_EQ(Screen::renderHeight(), 1536);
  // Never larger than the screen; a size of 0 or less means the screen's own.
  Screen::SetResolution(5000, 0, false);
  EXPECT_EQ(Screen::renderWidth(), 1080);
  EXPECT_EQ(Screen::renderHeight(), 1920);
  Screen::Reset();
}

}  // namespace
