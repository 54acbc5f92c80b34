// The HUD in a real run from the real content: the hero's shots put damage
// numbers over the enemies, the coin counter follows the run's coins, and
// the HUD's pause button, tapped by name, pauses the run behind the menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/GameController.h"
#include "items/DropController.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "screens/WorldTextController.h"
#include "support/DrawOrder.h"
#include "support/GameBoot.h"

namespace {

using testsupport::DrawIndex;
using testsupport::Shown;

class HudInRun : public testsupport::GameTest {
 protected:
  // From the menu of a player past the first run into a run on world 0.
  qv::GameController* StartRun() {
    ReturningPlayer();
    return LaunchIntoWorldZeroRun();
  }
};

TEST_F(HudInRun, DamageNumbersCoinsAndThePauseButtonWorkInARun) {
  qv::GameController* hub = StartRun();
  ASSERT_NE(hub, nullptr);
  qv::RunController* run = hub->runController.Get();
  ASSERT_NE(run, nullptr);

  // The hero fires by itself: a number shows over a hurt enemy.
  const qv::WorldTextPopup* number = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    for (const qv::WorldTextPopup* popup : engine().activeScene().FindObjectsOfType<qv::WorldTextPopup>())
      if (popup->text && !popup->text->text.empty() && popup->text->text[0] == '-') number = popup;
    return number != nullptr;
  }, 1200));
  EXPECT_TRUE(number->targetHealthbar || number->target);

  // Coins dropped by the dead count up on the HUD.
  qv::DropController* drops = hub->levelController.Get()->dropController.get();
  ASSERT_TRUE(StepUntil([&] { return drops->CurrentRunCurrency().ToInt() > 0; }, 1800));
  platform::GameObject* coins = platform::EventSystem::Find("UIRoot/InGameUI/HUD/CoinCounter/Amount");
  ASSERT_NE(coins, nullptr);
  auto* amount = coins->GetComponent<platform::Text>();
  EXPECT_TRUE(StepUntil([&] { return amount->text == std::to_string(drops->CurrentRunCurrency().ToInt()); }, 600))
      << amount->text << " shown of " << drops->CurrentRunCurrency().ToInt();

  ASSERT_FALSE(run->paused);
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/InGameUI/HUD/PauseButton"));
  Step(1);
  EXPECT_TRUE(run->paused);
}

// Damage numbers, drawn on the same canvas as the HUD, go under the floor
// row, the HUD's banners and the card choice's header, and the banners go
// under the header: a number over a hurt enemy near the top never covers them.
TEST_F(HudInRun, DamageNumbersDrawUnderTheFloorRowTheBannersAndTheCardHeader) {
  qv::GameController* hub = StartRun();
  ASSERT_NE(hub, nullptr);
  const qv::WorldTextPopup* number = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    for (const qv::WorldTextPopup* popup : engine().activeScene().FindObjectsOfType<qv::WorldTextPopup>())
      if (popup->text && !popup->text->text.empty() && popup->text->text[0] == '-') number = popup;
    return number != nullptr;
  }, 1200));
  platform::GameObject* root = platform::EventSystem::Find("UIRoot");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(number->gameObject()->GetComponentInParent<platform::Canvas>(), root->GetComponent<platform::Canvas>())
      << "the numbers are drawn on the screens' own canvas, in its order";
  const auto at = [&](const char* path) {
    platform::GameObject* go = platform::EventSystem::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? DrawIndex(root->transform(), &go->transform()) : -1;
  };
  const int drawn = DrawIndex(root->transform(), number->transform());
  ASSERT_GE(drawn, 0);
  const int header = at("UIRoot/InGameUI/UpgradeChoiceUI/Header");
  for (const char* over : {"UIRoot/InGameUI/FloorProgressBar", "UIRoot/InGameUI/HUD/FloorIndicator",
                           "UIRoot/InGameUI/HUD/RoomCleared", "UIRoot/InGameUI/UpgradeChoiceUI/Header"})
    EXPECT_LT(drawn, at(over)) << "a damage number draws over " << over;
  for (const char* banner : {"UIRoot/InGameUI/HUD/FloorIndicator", "UIRoot/InGameUI/HUD/RoomCleared"})
    EXPECT_LT(at(banner), header) << banner << " draws over the card header";
}

TEST_F(HudInRun, TheStickDotShowsWhereTheStickPointsOnlyWhileItIsHeld) {
  // Input frames as the window's loop makes them (a new input frame after
  // each, so a press and a release are each seen once).
  inputFrames_ = true;
  ASSERT_NE(StartRun(), nullptr);
  constexpr const char* kDot = "UIRoot/InGameUI/BelowHUD/Dot";
  EXPECT_FALSE(Shown(kDot)) << "no dot before the stick is touched";

  // A finger on the lower middle, then dragged to the right.
  const platform::Vector2 anchor{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.3f};
  platform::Input::SetMousePosition(anchor);
  platform::Input::SetMouseButton(0, true);
  Step(1);
  platform::Input::SetMousePosition({anchor.x + 80, anchor.y});
  ASSERT_TRUE(StepUntil([&] { return Shown(kDot); }, 10));
  Step(3);
  auto* dot = platform::EventSystem::Find(kDot)->GetComponent<platform::RectTransform>();
  const float right = dot->anchoredPosition().x;
  const float size = dot->transform()->localScale().x;
  EXPECT_GT(size, 0.5f) << "a pushed stick grows the dot past its resting size";

  // Dragged to the left: the dot swings to the hero's other side.
  platform::Input::SetMousePosition({anchor.x - 80, anchor.y});
  Step(4);
  EXPECT_LT(dot->anchoredPosition().x, right);

  platform::Input::SetMousePosition(anchor);
  platform::Input::SetMouseButton(0, false);
  Step(3);
  EXPECT_FALSE(Shown(kDot)) << "a released stick hides the dot";
}

}  // namespace
