// The autoplay pilot meets a lootbox opening on the main menu and taps
// through it as a player does (the chest, each card, CLAIM, each read for a
// moment first), then plays on into a run: the win streak's chest that a
// returning player's save still holds, rolled but never claimed, which the
// map's play tap reopens; and a box opened on the shared screen, as the shop
// opens a bought one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/AutoplaySession.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/LootboxController.h"
#include "items/LootboxSettings.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "progression/EnergyController.h"
#include "progression/WinStreakController.h"
#include "run/RunController.h"
#include "support/GameBoot.h"

namespace {

using testsupport::Shown;

class PilotLootboxGame : public testsupport::GameTest {
 protected:
  void TearDown() override {
    session_.reset();
    GameTest::TearDown();
  }

  static qv::LootboxController* Boxes(qv::GameController* hub) { return hub->itemController.Get()->lootboxes.get(); }
  static std::string BoxId(qv::GameController* hub, qv::LootboxType type) {
    return hub->gameSettings->lootboxSettings->GetIDFromType(type);
  }

  // The pilot's session from the menu, stepped as the game's loop steps it,
  // until a run starts. Records how many of the box `id` were left then and
  // whether the opening `screen` was ever in view.
  struct Outcome {
    bool runStarted = false;
    int boxesAtRunStart = -1;
    bool openingSeen = false;
  };
  Outcome PilotUntilARun(qv::GameController* hub, const std::string& id, const std::string& screen) {
    Outcome out;
    hub->runController.Get()->OnRunStarted.AddListener([&out, hub, id] {
      if (out.runStarted) return;
      out.runStarted = true;
      out.boxesAtRunStart = Boxes(hub)->Count(id);
    });
    session_.emplace(1, 7u, nullptr);
    const std::string content = screen + "/Content";
    // Before the map the pilot follows the menu's tutorials and visits the open tabs.
    for (int frame = 0; frame < 240 * 60 && !out.runStarted; ++frame) {
      platform::Input::NewFrame();
      session_->BeforeFrame();
      Frame();
      session_->AfterFrame(platform::Time::deltaTime());
      out.openingSeen = out.openingSeen || Shown(content);
    }
    return out;
  }

  std::optional<qv::app::AutoplaySession> session_;
};

TEST_F(PilotLootboxGame, AStreakChestLeftUnclaimedIsClaimedOnThePlayTapAndTheRunFollows) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  const std::string id = BoxId(hub, qv::LootboxType::WinStreakLootbox);
  ASSERT_FALSE(id.empty());
  // Two wins, the chest opened and rolled, and the game closed before the claim.
  hub->winStreakController.Get()->CurrentStreak(2);
  ASSERT_TRUE(Boxes(hub)->CreateAndPopupForId(id, 2));
  const int held = hub->itemController.Get()->inventory->GetTotalCount();
  Quit();

  hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::LootboxController* boxes = Boxes(hub);
  ASSERT_EQ(boxes->Count(id), 1);
  const qv::LootboxDefinition* stored = boxes->LastOpened().Find(id);
  ASSERT_TRUE(stored && !stored->loot.empty());
  const std::vector<qv::ItemPtr> prize = stored->loot;
  hub->energyController.Get()->CurrentEnergy(20);

  const Outcome out = PilotUntilARun(hub, id, "UIRoot/WinStreakLootboxOpening");
  EXPECT_TRUE(out.openingSeen);
  ASSERT_TRUE(out.runStarted);
  EXPECT_EQ(out.boxesAtRunStart, 0);  // claimed before the run, not left behind
  qv::InventoryController* inventory = hub->itemController.Get()->inventory.get();
  for (const qv::ItemPtr& item : prize) EXPECT_TRUE(inventory->Holds(item)) << item->ToString();
  EXPECT_EQ(inventory->GetTotalCount(), held + static_cast<int>(prize.size()));
  EXPECT_EQ(boxes->Count(id), 0);
  EXPECT_EQ(hub->winStreakController.Get()->CurrentStreak(), 0);
}

TEST_F(PilotLootboxGame, ABoxOpenedOnTheSharedScreenIsClaimedAndTheRunFollows) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  hub->energyController.Get()->CurrentEnergy(20);
  const std::string id = BoxId(hub, qv::LootboxType::HardCurrency);
  ASSERT_FALSE(id.empty());
  qv::InventoryController* inventory = hub->itemController.Get()->inventory.get();
  const int held = inventory->GetTotalCount();
  std::optional<qv::LootboxDefinition> box = Boxes(hub)->CreateAndPopupForId(id, -1);
  ASSERT_TRUE(box && !box->loot.empty());
  qv::LootboxOpeningUI* opening = qv::LootboxOpeningUI::Shared(hub);
  ASSERT_NE(opening, nullptr);
  opening->OpenLootbox(*box);

  const Outcome out = PilotUntilARun(hub, id, "UIRoot/LootboxOpening");
  EXPECT_TRUE(out.openingSeen);
  ASSERT_TRUE(out.runStarted);
  EXPECT_EQ(out.boxesAtRunStart, 0);
  for (const qv::ItemPtr& item : box->loot) EXPECT_TRUE(inventory->Holds(item)) << item->ToString();
  EXPECT_EQ(inventory->GetTotalCount(), held + static_cast<int>(box->loot.size()));
  EXPECT_FALSE(Shown("UIRoot/LootboxOpening/Content"));
}

}  // namespace
