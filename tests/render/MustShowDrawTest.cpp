// The authored fixture drawn in a window: its floor piece, the trail its bullet
// leaves and its health bar, and the bar filled by a tap on its button, which
// reaches the bar only through the listener written in the fixture. Needs a
// display with OpenGL 3.3 (run under `xvfb-run -a`); skipped without one.
// GATERUN_SHOTS=DIR keeps the pictures (must-show.png, must-show-healed.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "support/WindowFixture.h"

namespace {

using namespace platform;

using testsupport::Rgb;

std::string Describe(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class MustShowDraw : public testsupport::WindowSceneTest {
 protected:
  void SetUp() override {
    WindowSceneTest::SetUp();
    if (NoWindow() || HasFatalFailure()) return;
    content::SetRoot(GATERUN_SOURCE_DIR "/content");
    Resources::SetRoot({});
    Resources::Clear();
    GameObject* camGo = scene().CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 5, -6});
    camGo->transform().LookAt(Vector3{0, 0, 0.5f});
    camera_ = camGo->AddComponent<Camera>();
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = Color(0, 0, 0, 1);
    scene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
  }
  void TearDown() override {
    Resources::Clear();
    WindowSceneTest::TearDown();
  }

  Rgb At(Vector3 world) const {
    Vector3 vp = camera_->WorldToViewportPoint(world);
    return AtPixel(vp.x * width_, vp.y * height_);
  }
  // The middle of a UI element's rectangle at a share of its width.
  Rgb AtElement(GameObject* go, float shareOfWidth) const {
    auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
    return AtPixel(c[0].x + (c[2].x - c[0].x) * shareOfWidth, (c[0].y + c[2].y) * 0.5f);
  }

  Camera* camera_ = nullptr;
};

TEST_F(MustShowDraw, FloorTrailAndBarAreDrawnAndTheButtonFillsTheBar) {
  GameObject* source = Resources::LoadTemplate("Fixtures/MustShow");
  ASSERT_NE(source, nullptr);
  GameObject* shown = scene().Instantiate(*source);
  shown->SetName("Shown");
  Transform& t = shown->transform();
  // The bullet flies left to right, leaving its trail.
  Transform* bullet = t.Find("Bullet");
  for (int i = 0; i <= 20; ++i) {
    bullet->SetPosition({-1.5f + 0.1f * static_cast<float>(i), 1, 0});
    Step();
  }
  Shoot("must-show");

  auto floorLike = [](Rgb c) { return c.b > 60 && c.b >= c.r && c.g >= c.r; };
  auto trailLike = [](Rgb c) { return c.r > 120 && c.r > 2 * c.b; };
  Rgb floor = At({1.5f, 0.1f, 2.0f});
  EXPECT_TRUE(floorLike(floor)) << "floor " << Describe(floor);
  Rgb trail = At({-0.4f, 1, 0});
  EXPECT_TRUE(trailLike(trail)) << "trail " << Describe(trail);
  Rgb bulletColour = At({0.5f, 1, 0});
  EXPECT_TRUE(trailLike(bulletColour)) << "bullet " << Describe(bulletColour);
  Rgb past = At({-1.5f, 1, 0});  // older than the trail's life ahead of it: the floor behind
  EXPECT_FALSE(trailLike(past)) << "before the trail " << Describe(past);

  GameObject* fill = t.Find("HUD/HealthBar/Fill")->gameObject();
  auto greenish = [](Rgb c) { return c.g > 120 && c.g > c.r + 40 && c.g > c.b + 40; };
  Rgb left = AtElement(fill, 0.1f), right = AtElement(fill, 0.9f);
  EXPECT_TRUE(left.r > 120 && left.r > 2 * left.g) << "red start of the fill " << Describe(left);
  EXPECT_LT(right.r + right.g + right.b, 150) << "back of the bar " << Describe(right);

  // A tap on the button by its path, as a player's finger: down, up, click.
  ASSERT_TRUE(EventSystem::ClickByName("Shown/HUD/HealButton"));
  EXPECT_FLOAT_EQ(fill->GetComponent<Image>()->fillAmount(), 1.0f);
  Shoot("must-show-healed");
  right = AtElement(fill, 0.9f);
  EXPECT_TRUE(greenish(right)) << "green end of the full bar " << Describe(right);
}

}  // namespace
