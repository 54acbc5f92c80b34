// The "Fixed" stick of the game's stick template on a portrait screen: its
// base stays put and its knob travels around it, and both are drawn wholly
// on the screen wherever the finger goes, before and after a release.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/JoyStick.h"
#include "support/SceneFixture.h"

namespace {

using platform::Input;
using platform::Vector2;

class FixedStick : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    platform::Screen::SetSize(540, 960);
    Input::Reset();
    platform::GameObject* canvas = scene().CreateGameObject("GameCanvas");
    canvas->AddComponent<platform::Canvas>();
    const platform::GameObject* source = platform::Resources::LoadTemplate("UI/JoyStick");
    ASSERT_NE(source, nullptr);
    stick_ = scene().Instantiate(*source, &canvas->transform())->GetComponent<qv::JoyStick>();
    ASSERT_NE(stick_, nullptr);
    platform::Canvas::ForceUpdateCanvases();
    stick_->pointerOverUI = [] { return false; };
    stick_->Initialize(static_cast<qv::GameController*>(nullptr));
    stick_->stickStyle = qv::JoyStickStyle::STATIC;
  }
  void TearDown() override {
    Input::Reset();
    platform::Screen::Reset();
    platform::Resources::SetRoot({});
  }
  void Finger(Vector2 at, bool held) {
    Input::NewFrame();
    Input::SetMousePosition(at);
    Input::SetMouseButton(0, held);
    Step();
  }
  // Whether a part's drawn rectangle lies wholly on the 540 x 960 screen.
  static bool OnScreen(const platform::RectTransform& part) {
    for (const auto& corner : part.GetWorldCorners())
      if (corner.x < 0 || corner.x > 540 || corner.y < 0 || corner.y > 960) return false;
    return true;
  }
  static Vector2 Centre(const platform::RectTransform& part) {
    const auto corners = part.GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }

  qv::JoyStick* stick_ = nullptr;
};

TEST_F(FixedStick, BaseAndKnobStayWhollyOnTheScreenWhereverTheFingerGoes) {
  const platform::RectTransform& base = *stick_->joystickBase;
  const platform::RectTransform& knob = *stick_->joystickTop;
  const Vector2 fingers[] = {{0, 0},     {540, 0},   {0, 960},    {540, 960},
                             {-400, 300}, {900, 300}, {270, -500}, {270, 2000}};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first drags" : "after a release");
    for (const Vector2& finger : fingers) {
      SCOPED_TRACE(testing::Message() << "finger at " << finger.x << ", " << finger.y);
      Finger({270, 480}, true);
      Finger(finger, true);
      ASSERT_TRUE(stick_->joystickActive);
      EXPECT_TRUE(base.gameObject()->activeInHierarchy() && knob.gameObject()->activeInHierarchy());
      EXPECT_TRUE(OnScreen(base)) << "the base leaves the screen";
      EXPECT_TRUE(OnScreen(knob)) << "the knob leaves the screen";
      Finger(finger, false);
      EXPECT_TRUE(OnScreen(base) && OnScreen(knob)) << "at rest off the screen";
    }
  }
  // At rest the stick waits in the middle of the screen at its own height,
  // and the knob travels around the base where it is drawn.
  EXPECT_FLOAT_EQ(Centre(base).x, 270);
  const Vector2 rest = Centre(base);
  Finger({100, 100}, true);
  Finger({rest.x + 100, rest.y}, true);
  EXPECT_FLOAT_EQ(stick_->direction.x, 1.0f);
  EXPECT_FLOAT_EQ(stick_->direction.y, 0.0f);
  EXPECT_FLOAT_EQ(Centre(knob).x, rest.x + 100);
  EXPECT_FLOAT_EQ(Centre(base).x, rest.x) << "the fixed base does not move";
}

TEST_F(FixedStick, SwitchedOffMidDragItSteersNoFurtherAndHides) {
  Finger({270, 480}, true);
  Finger({400, 480}, true);
  ASSERT_GT(stick_->direction.x, 0);
  stick_->gameObject()->SetActive(false);
  EXPECT_FALSE(stick_->joystickActive);
  EXPECT_EQ(stick_->direction.x, 0);
  stick_->gameObject()->SetActive(true);
  Finger({400, 480}, true);  // still held, but no drag goes on
  EXPECT_EQ(stick_->direction.x, 0);
  EXPECT_FALSE(stick_->joystickBase->gameObject()->activeSelf());
}

}  // namespace
