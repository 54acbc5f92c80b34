/*
 * Feeds simulated mouse, key and screen values to two input components and checks the directions
 * or click events that come out. Each fixture has a Pointer helper that opens an input frame, sets
 * position and button, and then lets the component read them: through a direct HandleInput call
 * for directions, through a scene step for clicks. A press or release exists only as a change
 * between two frames, so NewFrame has to come before the new values. Input and Screen hold static
 * state shared by all tests, so both fixtures reset them before each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/GameController.h"
#include "core/GameState.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "player/DirectionController.h"
#include "player/WorldPosFromClick.h"
#include "support/SceneFixture.h"

namespace {

using platform::Input;
using platform::KeyCode;
using platform::Vector2;
using platform::Vector3;
using qv::Direction;

// Keeps every direction in the order received, so a test can compare the whole list and notice a
// repeat as well as a wrong value.
struct Recorder : qv::IGoDirection {
  std::vector<Direction> sent;
  void Go(Direction d) override { sent.push_back(d); }
};

class DirectionInput : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    Input::Reset();
    platform::Screen::Reset();
    // A fixed density gives a known swipe threshold. It is set after the reset so that the reset
    // cannot undo it.
    platform::Screen::SetDpi(440);
    controller_ = scene().CreateGameObject("Directions")->AddComponent<qv::DirectionController>();
    controller_->Setup(&recorder_);
  }
  void TearDown() override {
    Input::Reset();
    platform::Screen::Reset();
  }
  // Plays one frame of input. NewFrame comes first so the earlier button state counts as the
  // previous frame's; without it a press and its release would merge into one frame.
  void Pointer(Vector2 p, bool held) {
    Input::NewFrame();
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, held);
    controller_->HandleInput();
  }
  // A press at `from` and a release at `to` in the next frame.
  void Swipe(Vector2 from, Vector2 to) {
    Pointer(from, true);
    Pointer(to, false);
  }

  Recorder recorder_;
  qv::DirectionController* controller_ = nullptr;
};

TEST_F(DirectionInput, TheSwipeThresholdIsALengthOnTheScreen) {
  controller_->UpdateScreenSize(true);
  // 440 dots per inch over 2.54 cm per inch is about 173.2 pixels per centimetre, and the
  // threshold is 0.2 cm of that. The check after it uses a plain number, so it does not depend on
  // the same formula.
  EXPECT_NEAR(controller_->minDrag, 0.2f * 440 / 2.54f, 1e-3f);  // about 34.6 px
  EXPECT_NEAR(controller_->minDrag, 34.6f, 0.05f);

  // A device that reports no density gets the platform's default.
  platform::Screen::SetDpi(0);
  // minDrag has to follow the changed density here even though the argument is false.
  controller_->UpdateScreenSize(false);
  EXPECT_NEAR(controller_->minDrag, 0.2f * platform::Screen::kDefaultDpi / 2.54f, 1e-3f);
}

TEST_F(DirectionInput, SwipesPickTheLongerAxisAndMustPassTheThreshold) {
  controller_->UpdateScreenSize(true);
  const float t = controller_->minDrag;
  // The deltas are built from t, about 34.6 pixels, to sit right at the edge: t sends nothing, t +
  // 0.5 does. For {-39.6, 3} the x part is longer, which gives Left. For 39.6 on both axes neither
  // is longer, so y decides and its sign picks Up or Down; positive y is up.
  struct Case {
    const char* what;
    Vector2 delta;
    std::vector<Direction> expected;
  } cases[] = {
      {"exactly the threshold is not a swipe", {t, 0}, {}},
      {"just past it to the right", {t + 0.5f, 0}, {Direction::Right}},
      {"to the left", {-(t + 5), 3}, {Direction::Left}},
      {"upward", {2, t + 5}, {Direction::Up}},
      {"downward", {-2, -(t + 5)}, {Direction::Down}},
      {"an even diagonal counts as vertical", {t + 5, t + 5}, {Direction::Up}},
      {"an even diagonal downward", {t + 5, -(t + 5)}, {Direction::Down}},
      {"short of the threshold vertically", {0, -t}, {}},
  };
  for (const Case& c : cases) {
    // The controller is shared by all cases and only the recorder is cleared, so isDragging must
    // be false after each swipe for the next one to start fresh.
    recorder_.sent.clear();
    Swipe({200, 300}, {200 + c.delta.x, 300 + c.delta.y});
    EXPECT_EQ(recorder_.sent, c.expected) << c.what;
    EXPECT_FALSE(controller_->isDragging) << c.what;
  }
  // The last case sent nothing, so this also shows that a failed swipe does not clear the flag set
  // by earlier ones.
  EXPECT_TRUE(controller_->hasMoved);
}

TEST_F(DirectionInput, HoldingTheMouseSendsNothingUntilItIsReleased) {
  Pointer({100, 100}, true);
  EXPECT_TRUE(controller_->longPress.IsRunning());
  // The pointer is now 200 pixels to the right of the press, yet the direction must wait for the
  // release.
  Pointer({300, 100}, true);
  Pointer({300, 100}, true);
  EXPECT_TRUE(recorder_.sent.empty());
  Pointer({300, 100}, false);
  EXPECT_EQ(recorder_.sent, std::vector<Direction>{Direction::Right});
  // A press released in place is no swipe: the long press is stopped.
  Pointer({50, 50}, true);
  Pointer({50, 50}, false);
  EXPECT_FALSE(controller_->longPress.IsRunning());
  EXPECT_EQ(recorder_.sent.size(), 1u);
}

// The cases fix a ranking of Left, Right, Up, Down, whatever the order of the keys in the list.
// For example S, UpArrow, D and LeftArrow together give only Left. Letters and arrows count alike.
TEST_F(DirectionInput, KeysReleasedTogetherSendOneDirectionInOrder) {
  struct Case {
    std::vector<KeyCode> released;
    Direction expected;
  } cases[] = {
      {{KeyCode::S, KeyCode::UpArrow, KeyCode::D, KeyCode::LeftArrow}, Direction::Left},
      {{KeyCode::DownArrow, KeyCode::W, KeyCode::RightArrow}, Direction::Right},
      {{KeyCode::S, KeyCode::UpArrow}, Direction::Up},
      {{KeyCode::A}, Direction::Left},
      {{KeyCode::DownArrow}, Direction::Down},
  };
  for (const Case& c : cases) {
    recorder_.sent.clear();
    // Two frames per case: the keys go down in the first and up in the second, because a release
    // can only be seen against a frame in which the key was held.
    Input::NewFrame();
    for (KeyCode k : c.released) Input::SetKey(k, true);
    controller_->HandleInput();
    EXPECT_TRUE(recorder_.sent.empty()) << "a press sends nothing";
    Input::NewFrame();
    for (KeyCode k : c.released) Input::SetKey(k, false);
    controller_->HandleInput();
    EXPECT_EQ(recorder_.sent, std::vector<Direction>{c.expected});
  }
}

TEST_F(DirectionInput, WithNothingToSteerADirectionIsDropped) {
  controller_->Setup(nullptr);
  Swipe({100, 100}, {400, 100});
  Input::NewFrame();
  Input::SetKey(KeyCode::A, true);
  Input::NewFrame();
  Input::SetKey(KeyCode::A, false);
  controller_->HandleInput();
  // Both the swipe and the key release had no receiver, so neither may count as a move.
  EXPECT_FALSE(controller_->hasMoved);
}

// Sets up a camera at z -10, a board at the origin and a smaller box between them, then records
// the points the click component reports.
class ClickInput : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    Input::Reset();
    platform::Screen::Reset();
    platform::GameObject* hubObject = scene().CreateGameObject("Hub");
    hub_ = hubObject->AddComponent<qv::GameController>();
    hub_->SetEnabled(false);
    // The state has to exist before a field is set through it. Clicks are expected to work only
    // while the game is started and not paused.
    hub_->gameState = qv::GameState{};
    hub_->gameState->isStarted = true;

    platform::GameObject* cam = scene().CreateGameObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    camera_ = cam->AddComponent<platform::Camera>();

    platform::GameObject* board = scene().CreateGameObject("Board");
    // A depth of 1 centred on z 0 puts the face towards the camera at z -0.5, the value the click
    // test expects.
    board->AddComponent<platform::BoxCollider>()->SetSize({4, 4, 1});
    platform::GameObject* other = scene().CreateGameObject("Other");
    other->transform().SetPosition({0, 0, -5});  // in front of the board, not tested
    other->AddComponent<platform::BoxCollider>()->SetSize({1, 1, 1});

    click_ = scene().CreateGameObject("Click")->AddComponent<qv::WorldPosFromClick>();
    click_->rayCaster.Reset(camera_);
    // Only this collider is tested against the ray, which is why the box in front does not block
    // the click.
    click_->hitMe.Reset(board->GetComponent<platform::BoxCollider>());
    down_ = scene().CreateGameObject("Down");
    up_ = scene().CreateGameObject("Up");
    click_->mousePointDown.Reset(&down_->transform());
    click_->mousePointUp.Reset(&up_->transform());
    click_->onDown.AddListener([this](Vector3 p) { downs_.push_back(p); });
    click_->onHit.AddListener([this](Vector3 p) { hits_.push_back(p); });
    click_->onUp.AddListener([this](Vector3 p) { ups_.push_back(p); });
    // References and listeners are in place before Initialize. By the end of this setup the
    // release marker has to be hidden.
    click_->Initialize(hub_);
    Step();
  }
  void TearDown() override { Input::Reset(); }
  void Pointer(Vector2 p, bool held) {
    Input::NewFrame();
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, held);
    Step();
  }
  // The camera sits on the z axis, so the ray through the screen centre meets the board at x 0.
  Vector2 Centre() const {
    return {platform::Screen::width() / 2.0f, platform::Screen::height() / 2.0f};
  }

  qv::GameController* hub_ = nullptr;
  platform::Camera* camera_ = nullptr;
  qv::WorldPosFromClick* click_ = nullptr;
  platform::GameObject* down_ = nullptr;
  platform::GameObject* up_ = nullptr;
  std::vector<Vector3> downs_, hits_, ups_;
};

TEST_F(ClickInput, AClickOnTheObjectReportsItsPointAndMovesTheMarkers) {
  EXPECT_FALSE(up_->activeSelf()) << "the release marker starts hidden";
  Pointer(Centre(), true);
  // The first held frame raises both onDown and onHit. Later held frames raise onHit alone, and
  // the release raises onUp.
  ASSERT_EQ(downs_.size(), 1u);
  ASSERT_EQ(hits_.size(), 1u);
  // The ray passes the nearer collider and stops on the board's front face.
  EXPECT_NEAR(downs_[0].z, -0.5f, 1e-3f);
  EXPECT_NEAR(downs_[0].x, 0, 1e-3f);
  EXPECT_TRUE(down_->activeSelf());
  EXPECT_NEAR(down_->transform().position().z, -0.5f, 1e-3f);

  Pointer(Centre(), true);
  EXPECT_EQ(downs_.size(), 1u) << "held: no second down";
  EXPECT_EQ(hits_.size(), 2u);

  Pointer(Centre(), false);
  ASSERT_EQ(ups_.size(), 1u);
  EXPECT_NEAR(ups_[0].z, -0.5f, 1e-3f);
  // The markers swap on release: the up marker appears and the down marker hides.
  EXPECT_TRUE(up_->activeSelf());
  EXPECT_FALSE(down_->activeSelf());
}

TEST_F(ClickInput, APressThatMissesRaisesNothingAndLeavesTheMarkers) {
  // The down marker's starting state is not fixed by the setup, so it is remembered and compared
  // rather than assumed.
  const bool downShown = down_->activeSelf();
  Pointer({2, 2}, true);  // a screen corner, far off the board
  Pointer({3, 3}, true);
  Pointer({3, 3}, false);
  EXPECT_TRUE(downs_.empty());
  EXPECT_TRUE(hits_.empty());
  EXPECT_TRUE(ups_.empty());
  EXPECT_EQ(down_->activeSelf(), downShown);
  EXPECT_FALSE(up_->activeSelf());
}

TEST_F(ClickInput, NothingHappensWhileTheGameIsNotRunning) {
  // isStarted stays true, so the pause alone has to stop the input.
  hub_->gameState->isPaused = true;
  Pointer(Centre(), true);
  Pointer(Centre(), false);
  EXPECT_TRUE(hits_.empty());
  EXPECT_TRUE(ups_.empty());
}

}  // namespace
