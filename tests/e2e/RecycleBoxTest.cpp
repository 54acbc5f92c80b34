// The whole game from the boot scene, as a player: the Recycle tab of the
// main menu, Select All until the chest is full, the confirmation, the
// recycle box opening over the menu, its claim, and its items still in the
// inventory after the next launch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameAssembly.h"
#include "app/Registration.h"
#include "core/GameController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/LootboxController.h"
#include "items/RecycleController.h"
#include "items/screens/LootboxOpeningUI.h"
#include "items/screens/RecycleShopUI.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/engine/EngineSystems.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/EventSystem.h"
#include "screens/MainMenuUI.h"
#include "screens/UIController.h"
#include "support/ReturningPlayer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRecycleTab = "UIRoot/MainMenu/BottomBar/TabRecycle";
constexpr const char* kSelectAll = "UIRoot/MainMenu/RecycleShop/Content/SelectAll";
constexpr const char* kRecycle = "UIRoot/MainMenu/RecycleShop/Content/RecycleButton";
constexpr const char* kSure = "UIRoot/DialogBox/Box/Yes";
constexpr const char* kSkip = "UIRoot/LootboxOpening/Content/SkipButton";
constexpr const char* kClaim = "UIRoot/LootboxOpening/Content/Overview/ClaimButton";

// A control counts as shown only if it exists and it and its parents are active. The null check
// matters while a scene is still loading, when the path finds nothing.
bool Shown(const char* path) {
  platform::GameObject* go = platform::EventSystem::Find(path);
  return go && go->activeInHierarchy();
}

class RecycleBox : public ::testing::Test {
 protected:
  void SetUp() override {
    // POSIX zone strings invert the sign, so XYZ-4 is four hours ahead of UTC; tzset makes the C
    // library pick it up.
    setenv("TZ", "XYZ-4", 1);  // outside the consent window: no popup to answer
    tzset();
    // The process id keeps parallel test runs out of each other's saves. The folder is wiped
    // before the first-run save is written into it, so the order of the next lines matters.
    saves_ = fs::path(testing::TempDir()) / ("gaterun-recycle-box-" + std::to_string(getpid()));
    fs::remove_all(saves_);
    testsupport::SaveFirstRunCompleted(saves_);
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    platform::storage::SetDataFolder(saves_);
    qv::app::RegisterGameComponents(platform::ComponentRegistry::Templates());
  }
  // The engine quits while the data folder is still set and present, since quitting can write
  // saves; only then is the folder removed.
  void TearDown() override {
    Quit();
    platform::storage::SetDataFolder({});
    fs::remove_all(saves_);
  }
  // Starts the game as a new process would: the static preferences and resources are dropped
  // first, so a second launch has to read what the first left on disk. Returns null if the menu is
  // not up within 900 frames, 15 s at 60 a second.
  qv::GameController* Launch() {
    platform::Preferences::ResetDevice();
    platform::Resources::Clear();
    engine_ = std::make_unique<platform::Engine>(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
    platform::StartEngineSystems(*engine_);
    qv::app::RegisterScenes(*engine_);
    engine_->LoadScene(qv::app::kBootScene);
    const bool started = StepUntil(
        [] {
          qv::GameController* h = qv::GameController::gameController;
          return h && h->IsStarted() && Shown("UIRoot/MainMenu");
        },
        900);
    return started ? qv::GameController::gameController : nullptr;
  }
  // Can be called twice: the test quits between launches and TearDown quits again, when there may
  // be no engine left.
  void Quit() {
    if (engine_) engine_->SendApplicationQuit();
    engine_.reset();
    platform::Resources::Clear();
    platform::Preferences::ResetDevice();
  }
  template <class F>
  bool StepUntil(F done, int limit) {
    // The condition is checked before each frame, so one already met costs no frame. It is asked
    // once more for the result, so it must not change anything itself.
    for (int i = 0; i < limit && !done(); ++i) engine_->Frame();
    return done();
  }
  // Taps by name once the control is on screen.
  bool Tap(const char* path, int limit = 300) {
    return StepUntil([&] { return Shown(path); }, limit) && platform::EventSystem::ClickByName(path);
  }

  fs::path saves_;
  std::unique_ptr<platform::Engine> engine_;
};

TEST_F(RecycleBox, RecycledItemsFillTheChestAndTheClaimedBoxsItemsOutliveARestart) {
  qv::GameController* hub = Launch();
  ASSERT_NE(hub, nullptr);
  qv::ItemController* items = hub->itemController.Get();
  ASSERT_TRUE(items && items->inventory && items->recycle && items->lootboxes);
  qv::InventoryController* inventory = items->inventory.get();
  // Runs' loot: head items worth the whole target.
  qv::RecycleProgress& progress = items->recycle->GetProgress();
  const int target = progress.currentTarget;
  ASSERT_GT(target, 0);
  std::vector<qv::ItemPtr> loot;
  int worth = 0;
  // Counts what the chest already holds on top of the target: with a target of 100, 20 held and
  // items worth 50, three are made (150 against 120).
  while (worth < target + progress.currentAmount) {
    qv::ItemPtr item = items->CreateItem(qv::ItemRarity::Common, 1, false);
    ASSERT_NE(item, nullptr);
    item->slot = qv::ItemSlotType::Head;
    worth += item->itemScore;
    loot.push_back(item);
  }
  ASSERT_TRUE(inventory->AddItems(loot));
  // Taken after the loot is added, so it also covers whatever the save already held; the later
  // totals build on it.
  const int before = inventory->GetTotalCount();

  // The Recycle tab, opened as after its tutorial.
  qv::MainMenuUI* menu = hub->uiController.Get()->mainMenuUI.get();
  menu->bottombar->UnlockButton(qv::BottomBarType::Recycle);
  ASSERT_TRUE(Tap(kRecycleTab));
  ASSERT_TRUE(Tap(kSelectAll));
  auto* screen = menu->gameObject()->GetComponentInChildren<qv::RecycleShopUI>(true);
  ASSERT_NE(screen, nullptr);
  // Noted before the recycling takes the items away.
  const size_t picked = screen->RecycleList().size();
  ASSERT_GT(picked, 0u);
  ASSERT_TRUE(Tap(kRecycle));
  ASSERT_TRUE(Tap(kSure));
  EXPECT_EQ(inventory->GetTotalCount(), before - static_cast<int>(picked));

  // The chest fills, the recycle box opens over the menu and is claimed.
  qv::LootboxOpeningUI* opening = qv::LootboxOpeningUI::Shared(hub);
  ASSERT_NE(opening, nullptr);
  ASSERT_TRUE(StepUntil([&] { return opening->boxToOpen.type == qv::LootboxType::Recycle && Shown(kSkip); }, 600));
  // A copy of the list, so the prize can still be checked once the claim is done.
  const std::vector<qv::ItemPtr> prize = opening->boxToOpen.loot;
  ASSERT_FALSE(prize.empty());
  ASSERT_TRUE(Tap(kSkip));
  // Tap waits only for the button to be visible, so its becoming interactable is awaited
  // separately.
  ASSERT_TRUE(StepUntil([&] { return opening->ClaimButton->interactable(); }, 120));
  ASSERT_TRUE(Tap(kClaim));
  for (const qv::ItemPtr& item : prize) EXPECT_TRUE(inventory->Holds(item));
  EXPECT_TRUE(StepUntil([&] { return Shown("UIRoot/MainMenu/RecycleShop/Content"); }, 120));
  // Items are kept as text because the next launch builds new objects, which the old pointers
  // could not match.
  std::vector<std::string> names;
  for (const qv::ItemPtr& item : prize) names.push_back(item->ToString());
  Quit();

  // The next launch: the box's items are in the inventory, the box is gone.
  hub = Launch();
  ASSERT_NE(hub, nullptr);
  // Fetched again: the pointers taken from the first launch went with its engine.
  items = hub->itemController.Get();
  int found = 0;
  for (auto& [slot, list] : items->inventory->Items())
    for (const qv::ItemPtr& item : list)
      for (const std::string& name : names) found += item && item->ToString() == name;
  // Each item is compared with each name, so two prizes with the same text count four times; hence
  // at least, not equal. The total below is exact: 20 before, 8 picked and 3 won leave 15.
  EXPECT_GE(found, static_cast<int>(names.size()));
  EXPECT_EQ(items->lootboxes->Count("R_RecyBox"), 0);
  EXPECT_EQ(items->inventory->GetTotalCount(), before - static_cast<int>(picked) + static_cast<int>(prize.size()));
}

}  // namespace
