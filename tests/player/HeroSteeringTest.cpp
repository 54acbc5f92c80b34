// The hero steered on the screen's stick into the floor's obstacles at a
// slant: it slides along their faces instead of sticking to them, as a
// player expects when brushing past a pillar, along a wall or into the
// corner beside a gateway.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "support/SceneFixture.h"

namespace {

using platform::Input;
using platform::Vector2;
using platform::Vector3;

class HeroSteering : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    Input::Reset();
    auto* controller = scene().CreateGameObject("PlayerController")->AddComponent<qv::PlayerController>();
    controller->prefab.Reset(platform::Resources::LoadTemplate("Player/Hero"));
    stick_ = scene().CreateGameObject("Stick")->AddComponent<qv::JoyStick>();
    controller->joystick.Reset(stick_);
    controller->Initialize(static_cast<qv::GameController*>(nullptr));
    stick_->stickStyle = qv::JoyStickStyle::SKARVEL;
    hero_ = controller->CreatePlayer({0, 0, 0});
    ASSERT_NE(hero_, nullptr);
    hero_->movementSpeed = 9.25f;  // the authored moveSpeedBase; no hub here
  }
  void TearDown() override {
    Input::Reset();
    platform::Resources::SetRoot({});
  }

  platform::GameObject* Place(const char* path, Vector3 at) {
    const platform::GameObject* source = platform::Resources::LoadTemplate(path);
    if (!source) return nullptr;
    return scene().Instantiate(*source, at, platform::Quaternion::identity(), nullptr);
  }
  void PutHero(Vector3 at) {
    hero_->transform()->SetPosition(at);
    if (hero_->body) hero_->body->SetPosition(at);
    Step();
  }
  // A drag on the screen from its middle, held for `seconds`, that points
  // the stick along `way` (x to the right, y up the floor) at full travel.
  void Drag(Vector2 way, double seconds) {
    const Vector2 from{270, 480};
    Input::NewFrame();
    Input::SetMousePosition(from);
    Input::SetMouseButton(0, true);
    Step();
    const float length = std::sqrt(way.x * way.x + way.y * way.y);
    const Vector2 to{from.x + way.x / length * 200, from.y + way.y / length * 200};
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Input::NewFrame();
      Input::SetMousePosition(to);
      Step();
    }
    Input::NewFrame();
    Input::SetMouseButton(0, false);
    Step();
  }

  qv::JoyStick* stick_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
};

TEST_F(HeroSteering, PushedAtASlantIntoAnObstacleTheHeroSlidesAlongIt) {
  // Each obstacle stands around the origin, the hero below it.
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Vector3>> pieces;
    Vector3 start;
    Vector2 way;  // the stick's push
    double seconds;
    bool (*through)(Vector3 hero);
    const char* expected;
  } cases[] = {
      // Up and to the right, 30 degrees off straight at the near face.
      {"pillar", {{"Floors/World0/Pillar", {0, 0, 0}}}, {-1.6f, 0, -3.5f}, {0.5f, 0.866f}, 2,
       [](Vector3 at) { return at.x > 1.5f && at.z > 0; }, "past the pillar's right side"},
      {"row of wall blocks",
       {{"Floors/World0/Wall1", {-2, 0, 0}}, {"Floors/World0/Wall1", {0, 0, 0}}, {"Floors/World0/Wall1", {2, 0, 0}}},
       {-3.6f, 0, -3}, {0.5f, 0.866f}, 3, [](Vector3 at) { return at.x > 3.5f; }, "along the row and off its end"},
      // Straight up at the door of a gateway set in its wall row, a little
      // off its middle: the wall beside the door stands further forward, and
      // the hero brushing its jamb goes on into the doorway.
      {"gateway jamb",
       {{"Floors/Common/GatewayNormal", {0, 0, 0}}, {"Floors/World0/Wall1", {-2, 0, 0}}, {"Floors/World0/Wall1", {2, 0, 0}}},
       {0.8f, 0, -3}, {0, 1}, 1.5, [](Vector3 at) { return at.z > -1 && at.x < 0.6f; }, "in the doorway"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<platform::GameObject*> placed;
    for (const auto& [path, at] : c.pieces) {
      platform::GameObject* piece = Place(path, at);
      ASSERT_NE(piece, nullptr) << path;
      placed.push_back(piece);
    }
    PutHero(c.start);
    Drag(c.way, c.seconds);
    const Vector3 at = hero_->transform()->position();
    EXPECT_TRUE(c.through(at)) << "not " << c.expected << ": stuck at x " << at.x << ", z " << at.z;
    for (platform::GameObject* piece : placed) scene().Destroy(piece);
    Step();
  }
}

}  // namespace
