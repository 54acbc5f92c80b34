// The snake, the core and world 4's titan drawn mid-attack on their floors,
// seen from above as the game's camera sees them: the snake's green chain,
// the core with the module it has raised in that module's own colour (the
// cannon red, the launcher orange, the spawner purple), and the Drowned
// Titan's mossy body with its bone horns and plates over its stomp marker. With GATERUN_SHOTS set the
// frames are kept as pictures.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "enemies/bosses/CoreBoss.h"
#include "enemies/bosses/SnakeBoss.h"
#include "enemies/bosses/TitanBoss.h"
#include "player/Indicator.h"
#include "platform/render/Camera.h"
#include "support/WindowFixture.h"
#include "../BossFloor.h"

namespace qv {
namespace {

class BossLooks : public BossFloorOn<testsupport::WindowSceneTest> {
 protected:
  // A camera above and behind `at`, looking down on it.
  void Watch(platform::Vector3 at) {
    platform::GameObject* camGo = scene().CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition(at + platform::Vector3{0, 22, -12});
    camGo->transform().SetRotation(platform::Quaternion::LookRotation(platform::Vector3{0, -22, 12}));
    auto* camera = camGo->AddComponent<platform::Camera>();
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    camera->backgroundColor = platform::Color(0.05f, 0.05f, 0.05f, 1);
  }
  // Pixels of the last frame that `is` picks.
  int Count(const std::function<bool(testsupport::Rgb)>& is) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += is(AtPixel(static_cast<float>(x), static_cast<float>(y)));
    return n;
  }
};

TEST_F(BossLooks, TheSnakesChainIsDrawnBehindItsHead) {
  ASSERT_TRUE(Enter("World2", "world2/Boss02"));
  auto* snake = dynamic_cast<SnakeBoss*>(registry_->activeEnemies[0].get());
  ASSERT_TRUE(snake);
  ASSERT_TRUE(PlayIntro(*snake));
  Step(150);
  Watch(snake->GetPosition());
  Shoot("snake-coiling");
  const int green = Count([](testsupport::Rgb c) { return c.g > c.r + 50 && c.g > c.b + 50; });
  EXPECT_GT(green, 150) << "head and segments";
}

TEST_F(BossLooks, TheCoreShowsTheModuleItRaisedInItsColour) {
  ASSERT_TRUE(Enter("World2", "world2/Boss01"));
  auto* core = dynamic_cast<CoreBoss*>(registry_->activeEnemies[0].get());
  ASSERT_TRUE(core);
  ASSERT_TRUE(PlayIntro(*core));
  Watch(core->GetPosition());
  struct Look {
    const char* name;
    std::function<bool(testsupport::Rgb)> colour;
  };
  int shown = 0;
  for (int attack = 0; attack < 6 && shown < 3; ++attack) {
    for (int i = 0; i < 60 * 12 && !(core->isAttacking() && core->currentModule() &&
                                     core->currentModule()->isActive());
         ++i)
      Step();
    ASSERT_TRUE(core->currentModule() && core->currentModule()->isActive());
    Step(45);
    CoreBossModules* module = core->currentModule();
    Look look{"", nullptr};
    if (dynamic_cast<CoreBossCannon*>(module))
      look = {"core-cannon", [](testsupport::Rgb c) { return c.r > 180 && c.g < 90 && c.b < 90; }};
    else if (dynamic_cast<CoreBossMissile*>(module))
      look = {"core-missiles", [](testsupport::Rgb c) { return c.r > 200 && c.g > 90 && c.g < 170 && c.b < 60; }};
    else
      look = {"core-spawner", [](testsupport::Rgb c) { return c.b > 170 && c.r > 110 && c.g < 100; }};
    Shoot(look.name);
    EXPECT_GT(Count(look.colour), 20) << look.name << " raised and drawn";
    ++shown;
    for (int i = 0; i < 60 * 15 && core->isAttacking(); ++i) Step();
  }
  EXPECT_GE(shown, 2);
}

TEST_F(BossLooks, TheDrownedTitanIsMossyStoneWithBoneHornsOverItsStompMarker) {
  ASSERT_TRUE(Enter("World3", "world3/Boss01"));
  auto* titan = dynamic_cast<TitanBoss*>(registry_->activeEnemies[0].get());
  ASSERT_TRUE(titan);
  ASSERT_TRUE(PlayIntro(*titan));
  titan->testing = true;
  titan->forceAttackState = TitanBossAttack::FOOT_STOMP;
  for (int i = 0; i < 60 * 10 && !(titan->stompIndicator() && titan->stompIndicator()->IsActive()); ++i) Step();
  ASSERT_TRUE(titan->stompIndicator() && titan->stompIndicator()->IsActive()) << "mid-stomp";
  Step(20);
  Watch(titan->GetPosition());
  Shoot("titan3-stomp");
  const int moss = Count([](testsupport::Rgb c) { return c.g > c.r + 25 && c.b > c.r + 20 && c.g < 140; });
  const int bone = Count([](testsupport::Rgb c) { return c.r > 170 && c.g > 160 && c.b > 120 && c.b < c.r - 15; });
  EXPECT_GT(moss, 400) << "its body";
  EXPECT_GT(bone, 30) << "horns and shoulder plates";
}

}  // namespace
}  // namespace qv
