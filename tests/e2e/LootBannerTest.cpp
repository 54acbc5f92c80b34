// The pickup banners in a real run: whatever the window's size, they are
// laid out on the same scaled canvas as the HUD, centred across the screen
// under its top row, clear of the coin counter, the floor row and the
// pause button, and stacked without overlapping; each shows for a moment
// and shrinks away again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "items/DropController.h"
#include "items/screens/LootNotificationUI.h"
#include "platform/input/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "run/LevelController.h"
#include "support/GameBoot.h"

namespace {

using testsupport::Shown;

// A rectangle on the screen, in pixels.
struct Box {
  float left, bottom, right, top;
  bool Overlaps(const Box& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
};

Box OnScreen(const platform::RectTransform& rect) {
  const auto c = rect.GetWorldCorners();
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const auto& p : c) {
    b.left = std::min(b.left, p.x);
    b.right = std::max(b.right, p.x);
    b.bottom = std::min(b.bottom, p.y);
    b.top = std::max(b.top, p.y);
  }
  return b;
}

class LootBanners : public testsupport::GameTest {
 protected:
  // From the menu of a player past the first run into a run on world 0;
  // the HUD's banner stack there.
  qv::LootNotificationStack* StartRun() {
    ReturningPlayer();
    qv::GameController* hub = LaunchToMenu();
    if (!hub || !TapPlayOnWorldZero()) return nullptr;
    if (!StepUntil([] { return Shown("UIRoot/InGameUI/HUD/PauseButton"); }, 240)) {
      ADD_FAILURE() << "the run's HUD did not show";
      return nullptr;
    }
    qv::DropController* drops = hub->levelController.Get()->dropController.get();
    return drops ? drops->lootNotifications.get() : nullptr;
  }
  void TearDown() override {
    platform::Screen::Reset();
    GameTest::TearDown();
  }
  void LayOut() {
    Step(1);
    for (platform::Canvas* canvas : engine().activeScene().FindObjectsOfType<platform::Canvas>())
      canvas->UpdateLayout();
  }
};

TEST_F(LootBanners, SitCentredUnderTheHudsTopRowAtEveryWindowSize) {
  qv::LootNotificationStack* banners = StartRun();
  ASSERT_NE(banners, nullptr);
  qv::LootNotificationStack& stack = *banners;
  // Three pickups: three banners shown, stacked newest on top.
  for (int i = 0; i < 3; ++i) stack.ShowLootPickUpNotification(qv::ItemRarity::Rare, {0, 0, 1, 1}, 1);

  const char* hud[] = {"UIRoot/InGameUI/HUD/CoinCounter", "UIRoot/InGameUI/HUD/PauseButton",
                       "UIRoot/InGameUI/HUD/FloorIndicator", "UIRoot/InGameUI/FloorProgressBar/Row"};
  struct Size {
    int width, height;
  };
  // The portrait window, a small one, and a wide phone's shape.
  for (const Size size : {Size{540, 960}, Size{360, 640}, Size{720, 1560}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    platform::Screen::SetSize(size.width, size.height);
    LayOut();
    std::vector<Box> shown;
    for (const auto& banner : stack.banners)
      if (banner && banner->IsActive() && banner->myRect) shown.push_back(OnScreen(*banner->myRect));
    ASSERT_EQ(shown.size(), 3u);
    for (size_t i = 0; i < shown.size(); ++i) {
      const Box& b = shown[i];
      const float width = b.right - b.left;
      // Sized to the screen as the HUD is: neither a sliver nor wider than it.
      EXPECT_GT(width, size.width * 0.4f);
      EXPECT_LT(width, size.width * 0.9f);
      EXPECT_NEAR((b.left + b.right) * 0.5f, size.width * 0.5f, size.width * 0.02f) << "not centred";
      EXPECT_GT(b.bottom, 0.0f);
      for (const char* element : hud) {
        platform::GameObject* go = platform::EventSystem::Find(element);
        if (!go || !go->activeInHierarchy()) continue;
        auto* rect = go->GetComponent<platform::RectTransform>();
        ASSERT_NE(rect, nullptr) << element;
        EXPECT_FALSE(b.Overlaps(OnScreen(*rect))) << "banner " << i << " over " << element;
      }
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(b.Overlaps(shown[j])) << "banners " << i << " and " << j << " overlap";
    }
  }
}

// Seen: the banner's panel at its full size. A banner whose turn comes round
// again (the sixth pickup takes the first one's) shows again just the same.
TEST_F(LootBanners, EachShowsForAMomentAndGoesAgainWhenItsTurnComesRound) {
  qv::LootNotificationStack* stack = StartRun();
  ASSERT_NE(stack, nullptr);
  const auto scale = [](const qv::LootNotificationUI& banner) {
    return banner.notification ? banner.notification->transform().localScale().x : 0.0f;
  };
  const int pool = static_cast<int>(stack->banners.size());
  ASSERT_EQ(pool, 5);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int i = 0; i < pool; ++i) {
      stack->ShowLootPickUpNotification(qv::ItemRarity::Epic, {1, 0, 1, 1}, 1);
      const qv::LootNotificationUI& shown = *stack->banners[static_cast<size_t>(stack->lastIndex)];
      Step(60);  // a second on: popped up
      EXPECT_NEAR(scale(shown), 1.0f, 0.01f) << "banner " << stack->lastIndex << " not shown: " << scale(shown);
    }
    Step(60 * 3);  // a few seconds on, every one has gone
    for (const auto& banner : stack->banners) EXPECT_LT(scale(*banner), 0.01f);
  }
}

}  // namespace
