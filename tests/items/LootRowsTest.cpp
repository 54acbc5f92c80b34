// The rarity share text of a lootbox row and the stack of pickup banners.
#include <gtest/gtest.h>

#include "items/screens/LootContentUI.h"
#include "items/screens/LootNotificationUI.h"
#include "platform/scene/GameObject.h"
#include "support/SceneFixture.h"

namespace {

// Checks how a loot share is split into whole percent and tenth, and how a fixed set of five
// banners is reused in turn as pickups arrive. The share checks need no scene; the banner test
// builds one template by hand and lets the stack fill itself from it.
TEST(LootRows, ASharesPercentIsRoundedToATenth) {
  // 0.1296 is 12.96%, which rounds to 13.0: the carry must reach the whole part instead of giving
  // a tenth of 10. 0.00049 is 0.049%, just under half a tenth, so it drops to 0.
  struct { float share; int whole, tenth; } cases[] = {{0.125f, 12, 5}, {0.5f, 50, 0}, {0.1296f, 13, 0},
                                                        {0, 0, 0}, {1, 100, 0}, {0.00049f, 0, 0}};
  for (auto c : cases) {
    const auto p = qv::LootContentUI::SplitShare(c.share);
    EXPECT_EQ(p.whole, c.whole) << c.share;
    EXPECT_EQ(p.tenth, c.tenth) << c.share;
  }
  EXPECT_EQ(qv::LootContentUI::FormatShare(0.125f, qv::LootContentUI().stringFormat), "12<size=75%>5%</size>");
}

class LootBanners : public testsupport::SceneTest {};

TEST_F(LootBanners, EachPickupTakesTheNextBannerAndPutsItOnTop) {
  platform::GameObject* banner = scene().CreateGameObject("Banner");
  auto* rect = banner->AddComponent<platform::RectTransform>();
  auto* ui = banner->AddComponent<qv::LootNotificationUI>();
  ui->myRect.Reset(rect);
  ui->rareLootData.lootText = "Rare!";
  ui->commonLootData.lootText = "Common";
  auto* text = banner->AddComponent<platform::Text>();
  ui->lootText.Reset(text);
  banner->SetActive(false);
  auto* stack = scene().CreateGameObject("Hud")->AddComponent<qv::LootNotificationStack>();
  stack->bannerTemplate.Reset(banner);
  stack->Initialize(static_cast<qv::GameController*>(nullptr));
  // Fatal on failure, because banners[1] is read below.
  ASSERT_EQ(stack->banners.size(), 5u);
  for (auto& b : stack->banners) EXPECT_FALSE(b->IsActive());

  stack->ShowLootPickUpNotification(qv::ItemRarity::Rare, {}, 1);
  qv::LootNotificationUI* first = stack->banners[1].get();  // the first pickup uses the second banner
  EXPECT_TRUE(first->IsActive());
  EXPECT_EQ(first->lootText->text, "Rare!");
  for (int i = 0; i < 4; ++i) stack->ShowLootPickUpNotification(qv::ItemRarity::INVALID, {}, 1);
  // The four further pickups took banners 2, 3, 4 and 0, and together moved the first one down by
  // 360.
  EXPECT_FLOAT_EQ(first->myRect->anchoredPosition().y, -360);
  stack->ShowLootPickUpNotification(qv::ItemRarity::INVALID, {}, 1);  // the sixth reuses the first's banner
  EXPECT_FLOAT_EQ(first->myRect->anchoredPosition().y, 0);
  EXPECT_FLOAT_EQ(first->myRect->anchoredPosition().x, 580);
  // A reused banner must lose its old "Rare!"; an INVALID rarity gets the common text.
  EXPECT_EQ(first->lootText->text, "Common");
}

}  // namespace
