// Animator states with keyed tracks move their named children.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "support/SceneFixture.h"

namespace {

using namespace platform;

AnimationCurve Ramp(float from, float to) { return AnimationCurve::Linear(0, from, 1, to); }

class AnimatorTracksTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    gate_ = scene().CreateGameObject("Gateway");
    door_ = scene().CreateGameObject("Door", &gate_->transform());
    lamp_ = scene().CreateGameObject("Lamp", &gate_->transform());
    lamp_->AddComponent<SpriteRenderer>()->color = Color::white();
    auto c = std::make_shared<AnimatorController>();
    AnimatorControllerLayer base;
    AnimatorState closed;
    closed.name = "Closed";  // no tracks: a timeline only
    AnimatorState open;
    open.name = "Open";
    open.length = 1;
    AnimationTrack lift;
    lift.path = "Door";
    lift.property = AnimatedProperty::Position;
    lift.y = Ramp(0, 2);  // x and z keep the door's own values
    AnimationTrack turn;
    turn.path = "Door";
    turn.property = AnimatedProperty::Rotation;
    turn.y = Ramp(0, 90);
    AnimationTrack glow;
    glow.path = "Lamp";
    glow.property = AnimatedProperty::Color;
    glow.y = Ramp(1, 0);
    glow.z = Ramp(1, 0);
    AnimationTrack hide;
    hide.path = "Lamp";
    hide.property = AnimatedProperty::Active;
    hide.x = AnimationCurve({Keyframe(0, 1), Keyframe(0.9f, 1), Keyframe(0.91f, 0)});
    open.tracks = {lift, turn, glow, hide};
    base.states = {closed, open};
    c->layers = {base};
    animator_ = gate_->AddComponent<Animator>();
    animator_->SetController(c);
    door_->transform().SetLocalPosition({3, 0, 0});
  }
  GameObject* gate_ = nullptr;
  GameObject* door_ = nullptr;
  GameObject* lamp_ = nullptr;
  Animator* animator_ = nullptr;
};

TEST_F(AnimatorTracksTest, AStateWithTracksMovesItsChildrenOverItsTime) {
  Step(30);
  EXPECT_EQ(door_->transform().localPosition(), Vector3(3, 0, 0)) << "a timeline moves nothing";
  animator_->Play("Open");
  Step(30);  // half a second
  Vector3 p = door_->transform().localPosition();
  EXPECT_NEAR(p.x, 3, 1e-4f) << "an unkeyed component keeps the object's value";
  EXPECT_NEAR(p.y, 1, 0.05f);
  EXPECT_NEAR(door_->transform().localEulerAngles().y, 45, 1.5f);
  Color c = lamp_->GetComponent<SpriteRenderer>()->color;
  EXPECT_NEAR(c.r, 1, 1e-4f);
  EXPECT_NEAR(c.g, 0.5f, 0.05f);
  EXPECT_TRUE(lamp_->activeSelf());
  Step(40);  // past the end: a state that does not loop holds its last keys
  EXPECT_NEAR(door_->transform().localPosition().y, 2, 1e-3f);
  EXPECT_FALSE(lamp_->activeSelf());
}

TEST_F(AnimatorTracksTest, AnUpperLayerBlendsOverTheBaseByItsWeight) {
  auto c = std::make_shared<AnimatorController>(*animator_->controller());
  AnimatorControllerLayer upper;
  upper.name = "Cheer";
  AnimatorState jump;
  jump.name = "Jump";
  AnimationTrack up;
  up.path = "Door";
  up.property = AnimatedProperty::Scale;
  up.x = up.y = up.z = Ramp(3, 3);
  jump.tracks = {up};
  upper.states = {jump};
  upper.defaultWeight = 0.5f;
  c->layers.push_back(upper);
  animator_->SetController(c);
  Step();
  EXPECT_NEAR(door_->transform().localScale().x, 2, 1e-3f) << "halfway from 1 to 3";
  animator_->SetLayerWeight(1, 0);
  door_->transform().SetLocalScale({1, 1, 1});
  Step();
  EXPECT_NEAR(door_->transform().localScale().x, 1, 1e-4f);
}

TEST_F(AnimatorTracksTest, AColourTrackFadesAUiImageAndAMissingChildIsReportedOnce) {
  GameObject* canvas = scene().CreateGameObject("Popup");
  canvas->AddComponent<Canvas>();
  GameObject* icon = CreateUIObject(scene(), "Icon", &canvas->transform());
  auto* image = icon->AddComponent<Image>();
  image->color = Color(1, 0, 0, 1);
  auto c = std::make_shared<AnimatorController>();
  AnimatorControllerLayer base;
  AnimatorState fade;
  fade.name = "Fade";
  AnimationTrack alpha;
  alpha.path = "Icon";
  alpha.property = AnimatedProperty::Color;
  alpha.w = Ramp(1, 0);
  AnimationTrack lost;
  lost.path = "Nowhere";
  fade.tracks = {alpha, lost};
  base.states = {fade};
  c->layers = {base};
  canvas->AddComponent<Animator>()->SetController(c);
  Step(30);
  EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
  EXPECT_EQ(image->color.r, 1) << "unkeyed channels stay";
  Step(30);
  int reports = 0;
  for (const auto& line : log_.lines())
    reports += line.text.find("no child 'Nowhere'") != std::string::npos ? 1 : 0;
  EXPECT_EQ(reports, 1);
}

}  // namespace
