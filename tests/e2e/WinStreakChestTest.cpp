// The win streak's chest in the whole game, tapped by name as a player: the
// map's play button offers the run-start popup, OPEN CHEST shows the chest
// over the menu; the game closes before the claim, and the next launch's
// play tap shows the same chest again, whose claim pays out, ends the streak
// and empties the map's pedestal. The tap after that starts the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/LootboxController.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "progression/EnergyController.h"
#include "progression/WinStreakController.h"
#include "run/RunController.h"
#include "screens/UIController.h"
#include "screens/WinStreakScreens.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectSpawner.h"
#include "screens/WorldStopComponent.h"
#include "support/DrawOrder.h"
#include "support/GameBoot.h"

namespace {

using testsupport::DrawIndex;
using testsupport::Shown;

constexpr const char* kRunStart = "UIRoot/WinStreakRunStart";
constexpr const char* kOpenChest = "UIRoot/WinStreakRunStart/Panel/OpenChest";
constexpr const char* kChest = "UIRoot/WinStreakLootboxOpening";
constexpr const char* kSkip = "UIRoot/WinStreakLootboxOpening/Content/SkipButton";
constexpr const char* kClaim = "UIRoot/WinStreakLootboxOpening/Content/Overview/ClaimButton";

class WinStreakChestGame : public testsupport::GameTest {
 protected:
  bool Tap(const char* path, int limit = 300) {
    return StepUntil([&] { return Shown(path); }, limit) && platform::EventSystem::ClickByName(path);
  }
  static qv::WorldSelect* Map(qv::GameController* hub) {
    qv::UIController* ui = hub->uiController.Get();
    return ui && ui->worldSelect ? ui->worldSelect->activeWorldSelect.get() : nullptr;
  }
  static bool PedestalChestShown(qv::GameController* hub) {
    qv::WorldStopComponent* stop = Map(hub)->worldSelectCamera->Stop(0);
    auto* pedestal = stop && stop->activePedestalObject
                         ? stop->activePedestalObject->GetComponent<qv::WinStreakPedestal>()
                         : nullptr;
    return pedestal && pedestal->chest && pedestal->chest->gameObject()->activeInHierarchy();
  }
  static std::vector<std::string> Names(const std::vector<qv::ItemPtr>& items) {
    std::vector<std::string> names;
    for (const qv::ItemPtr& item : items) names.push_back(item ? item->ToString() : "");
    return names;
  }
};

TEST_F(WinStreakChestGame, AChestRolledBeforeARestartIsShownAgainFromTheMapAndPaysOutOnce) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::WinStreakController* streak = hub->winStreakController.Get();
  qv::ItemController* items = hub->itemController.Get();
  ASSERT_TRUE(streak && items && items->lootboxes && Map(hub));
  hub->energyController.Get()->CurrentEnergy(20);
  streak->CurrentStreak(2);  // two wins on the newest world
  Map(hub)->UpdatePedestals();
  ASSERT_TRUE(PedestalChestShown(hub));

  // The play tap offers the chest; opening it rolls and stores the box.
  ASSERT_TRUE(TapPlayOnWorldZero());
  ASSERT_TRUE(Tap(kOpenChest));
  ASSERT_TRUE(StepUntil([] { return Shown(kSkip); }, 300));
  auto* chest = platform::EventSystem::Find(kChest)->GetComponent<qv::WinStreakLootboxOpening>();
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->boxToOpen.lootBoxlevel, 2);
  const std::vector<std::string> rolled = Names(chest->boxToOpen.loot);
  ASSERT_FALSE(rolled.empty());
  const std::string id = chest->boxToOpen.id;
  EXPECT_EQ(items->lootboxes->Count(id), 1);
  const int held = items->inventory->GetTotalCount();
  // The game closes before the claim.
  Quit();

  hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  streak = hub->winStreakController.Get();
  items = hub->itemController.Get();
  EXPECT_EQ(streak->CurrentStreak(), 2);
  EXPECT_EQ(items->lootboxes->Count(id), 1);
  int runsStarted = 0;
  hub->runController.Get()->OnRunStarted.AddListener([&] { ++runsStarted; });

  // The play tap shows the stored box, not the run-start popup, and no run starts.
  ASSERT_TRUE(TapPlayOnWorldZero());
  ASSERT_TRUE(StepUntil([] { return Shown(kSkip); }, 300));
  EXPECT_FALSE(Shown(kRunStart));
  chest = platform::EventSystem::Find(kChest)->GetComponent<qv::WinStreakLootboxOpening>();
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(Names(chest->boxToOpen.loot), rolled);  // the same roll, not a new one
  const std::vector<qv::ItemPtr> prize = chest->boxToOpen.loot;
  ASSERT_TRUE(Tap(kSkip));
  ASSERT_TRUE(StepUntil([&] { return chest->ClaimButton->interactable(); }, 120));
  ASSERT_TRUE(Tap(kClaim));
  platform::EventSystem::ClickByName(kClaim);  // a second tap pays nothing more
  for (const qv::ItemPtr& item : prize) EXPECT_TRUE(items->inventory->Holds(item));
  EXPECT_EQ(items->inventory->GetTotalCount(), held + static_cast<int>(prize.size()));
  EXPECT_EQ(items->lootboxes->Count(id), 0);
  EXPECT_EQ(streak->CurrentStreak(), 0);
  EXPECT_FALSE(PedestalChestShown(hub));
  EXPECT_EQ(runsStarted, 0);
  ASSERT_TRUE(StepUntil([] { return platform::EventSystem::Find(kChest) == nullptr; }, 120));

  // Nothing is pending and the streak has ended: the next tap starts the run.
  ASSERT_TRUE(TapPlayOnWorldZero());
  ASSERT_TRUE(StepUntil([&] { return runsStarted > 0; }, 240));
  EXPECT_FALSE(Shown(kRunStart));
}

// At the top tier the run-start popup says MAX on its badge in place of the
// next tier's shares: the caption is drawn over the badge, not under it.
TEST_F(WinStreakChestGame, AtTheTopTierTheRunStartPopupShowsMaxOverItsBadge) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::WinStreakController* streak = hub->winStreakController.Get();
  ASSERT_TRUE(streak && Map(hub));
  int top = 1;
  while (top < 100 && !streak->IsMaxStreak(top)) ++top;
  ASSERT_LT(top, 100) << "no top tier";
  hub->energyController.Get()->CurrentEnergy(20);
  streak->CurrentStreak(top);
  Map(hub)->UpdatePedestals();
  ASSERT_TRUE(TapPlayOnWorldZero());
  ASSERT_TRUE(StepUntil([] { return Shown(kRunStart); }, 300));
  constexpr const char* kMax = "UIRoot/WinStreakRunStart/Panel/Rewards/Max";
  constexpr const char* kBadge = "UIRoot/WinStreakRunStart/Panel/Rewards/MaxBadge";
  EXPECT_TRUE(Shown(kMax));
  EXPECT_TRUE(Shown(kBadge));
  EXPECT_FALSE(Shown("UIRoot/WinStreakRunStart/Panel/Rewards/Rare")) << "no next tier to compare";
  const platform::GameObject* popup = platform::EventSystem::Find(kRunStart);
  const platform::GameObject* max = platform::EventSystem::Find(kMax);
  const platform::GameObject* badge = platform::EventSystem::Find(kBadge);
  ASSERT_TRUE(popup && max && badge);
  EXPECT_EQ(max->GetComponent<platform::Text>()->text, "MAX");
  EXPECT_GT(DrawIndex(popup->transform(), &max->transform()), DrawIndex(popup->transform(), &badge->transform()))
      << "the caption is drawn over its badge";
}

}  // namespace
