// The hero's bar and a ground marker from their templates, drawn: the bar
// over the hero at 60 of 100 with its trailing part, the marker flat on the
// floor around it.
#include <gtest/gtest.h>

#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "player/HealthBar.h"
#include "player/Indicator.h"
#include "support/WindowFixture.h"

namespace {

class HeroDraw : public testsupport::WindowSceneTest {};

TEST_F(HeroDraw, TheHeroBarAndAGroundMarkerAreDrawn) {
  // Without a window the test ends here and passes with nothing checked.
  if (NoWindow()) return;
  platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
  platform::Resources::Clear();
  platform::GameObject* camGo = scene().CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 14, -10});
  // Tilted 55 degrees from a height of 14, the view axis meets the floor 14 / tan 55 = 9.8 ahead,
  // at z -0.2, which puts the hero near the middle of the picture.
  camGo->transform().SetEulerAngles({55, 0, 0});
  auto* camera = camGo->AddComponent<platform::Camera>();
  camera->fieldOfView = 40;
  camera->clearFlags = platform::CameraClearFlags::SolidColor;
  // About 13 of 255 per channel, far below the bright channel that each colour count below asks
  // for, so the background adds to none of them.
  camera->backgroundColor = platform::Color(0.05f, 0.05f, 0.05f, 1);

  const platform::GameObject* heroTemplate = platform::Resources::LoadTemplate("Player/Hero");
  ASSERT_TRUE(heroTemplate);
  platform::GameObject* hero = scene().Instantiate(*heroTemplate);
  hero->transform().SetPosition({0, 0, 0});
  hero->SetActive(true);

  const platform::GameObject* markerTemplate = platform::Resources::LoadTemplate("Indicators/DangerIndicator");
  ASSERT_TRUE(markerTemplate);
  auto* marker = scene().Instantiate(*markerTemplate)->GetComponent<qv::Indicator>();
  ASSERT_TRUE(marker);
  marker->ShowIndicator(platform::Vector3{0, 0, 0}, 0.9f, 3);

  platform::GameObject* canvas = scene().CreateGameObject("GameCanvas");
  canvas->AddComponent<platform::Canvas>();
  const platform::GameObject* barTemplate = platform::Resources::LoadTemplate("UI/PlayerHealthBar");
  ASSERT_TRUE(barTemplate);
  auto* bar = scene().Instantiate(*barTemplate, &canvas->transform())->GetComponent<qv::PlayerHealthBar>();
  ASSERT_TRUE(bar);
  bar->Initialize(static_cast<qv::GameController*>(nullptr));
  bar->SetOffset({0, 40});
  bar->SetTarget(&hero->transform());
  bar->OnHealthChanged(60, 100);
  // The yellow count needs the trailing part to reach beyond the health part at the moment of the
  // shot, so the number of steps matters.
  Step(10);
  Shoot("hero-bar-and-marker");

  // The bar: green over the left 60 %, the trailing yellow beyond it.
  const platform::Vector3 v = camera->WorldToViewportPoint(hero->transform().position());
  // The viewport's 0 to 1 is scaled to pixels, and the 40 repeats the bar's offset set above; the
  // two have to change together.
  const float barX = v.x * width_, barY = v.y * height_ + 40;
  int green = 0, yellow = 0, red = 0;
  for (int dx = -60; dx <= 60; ++dx)
    for (int dy = -8; dy <= 8; ++dy) {
      const testsupport::Rgb p = AtPixel(barX + dx, barY + dy);
      // The limit on red keeps yellow pixels, which are bright in green as well, out of this
      // count.
      if (p.g > 180 && p.r < 120 && p.b < 120) ++green;
      if (p.r > 200 && p.g > 170 && p.b < 120) ++yellow;
    }
  // The marker: red around the hero's feet.
  for (int dx = -70; dx <= 70; ++dx)
    for (int dy = -40; dy <= 10; ++dy) {
      // Sampled from 40 pixels below the feet to 10 above, clear of the bar's rows at 32 to 48
      // above.
      const testsupport::Rgb p = AtPixel(v.x * width_ + dx, v.y * height_ + dy);
      if (p.r > 150 && p.g < 90 && p.b < 90) ++red;
    }
  EXPECT_GT(green, 100) << "the health part";
  EXPECT_GT(yellow, 40) << "the trailing part";
  EXPECT_GT(red, 100) << "the ground marker";
  // Resources are static state shared between tests, so the root is given back here; the fixture
  // class adds no TearDown that would do it.
  platform::Resources::Clear();
  platform::Resources::SetRoot({});
}

}  // namespace
