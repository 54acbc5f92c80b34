// The win streak's chest: rolled and stored by the lootbox controller, shown
// on its own copy of the opening screen (tinted by the box's level), and paid
// out by the win streak alone when claimed.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "core/ArtSettings.h"
#include "items/ItemFixtures.h"
#include "items/ItemSettings.h"
#include "items/LootboxArtSettings.h"
#include "items/LootboxSettings.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "progression/WinStreakController.h"
#include "screens/InGameUI.h"
#include "screens/UIController.h"
#include "screens/WinStreakScreens.h"

namespace {

using namespace itemtest;
using qv::LootboxDefinition;
using qv::LootboxType;
using qv::WinStreakLootboxOpening;

constexpr const char* kChest = "WSL_Chest";

class WinStreakChest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    qv::ItemSettings& s = settings_->itemSettings;
    s.upgradeableItemDropSettings = {{}};
    s.upgradeableItemDropSettings[0].droptableType = qv::ItemDroptableType::WinStreakLootbox;
    s.upgradeableItemDropSettings[0].itemLevelChances = {{0, 1}};
    // Tier n holds n + 1 items.
    s.upgradeableItemDropSettings[0].tiers = {{{{ItemRarity::Common, 1}}, 2},
                                              {{{ItemRarity::Rare, 1}}, 3},
                                              {{{ItemRarity::Epic, 1}}, 4}};
    qv::LootboxConfig kind;
    kind.uniqueID = kChest;
    kind.type = LootboxType::WinStreakLootbox;
    kind.dropTableType = qv::ItemDroptableType::WinStreakLootbox;
    kind.artPack = 0;
    settings_->lootboxSettings->lootBoxes = {kind};

    art_ = scene().CreateGameObject("Art")->AddComponent<qv::ArtSettings>();
    for (int i = 1; i <= 6; ++i) art_->winStreakChestSettings.chestColors.push_back(platform::Color(i / 10.0f, 0, 0, 1));
    // An art pack the streak chest must not take, though its kind names it.
    qv::LootboxArtPack pack;
    pack.chestTop = "Textures/UI/Lootbox/WoodTop";
    pack.openingAnimation = qv::AnimatorParameter("OpenChest");
    art_->lootboxSettings->artPacks.push_back(pack);
    hub_->artSettings.Reset(art_);

    // The screens: the in-run screen under the UI root, over which the chest shows.
    root_ = scene().CreateGameObject("UIRoot");
    ui_ = root_->AddComponent<qv::UIController>();
    inGame_ = scene().CreateGameObject("InGameUI", &root_->transform())->AddComponent<qv::InGameUI>();
    ui_->inGameUI.Reset(inGame_);
    hub_->uiController.Set(ui_);

    streak_ = scene().CreateGameObject("Streak")->AddComponent<qv::WinStreakController>();
    streak_->LootboxOpeningPrefab.Reset(platform::Resources::LoadTemplate("Screens/WinStreakLootboxOpening"));
    ASSERT_TRUE(streak_->LootboxOpeningPrefab);
    hub_->winStreakController.Set(streak_);
    streak_->Initialize(hub_);
    streak_->OnWinStreakChanged.AddListener([this](int s) { events_.push_back(s); });

    items_->links.LootboxOpened = [this](const LootboxDefinition&) { ++reported_; };
    // What listens to the shared screen's claim must not hear the streak chest's.
    items_->onClaimContents.AddListener([this](const LootboxDefinition&) { ++sharedClaims_; });
    lootboxes_->OnLootboxRemoved.AddListener([this](const std::string&, int) { ++removals_; });
  }
  void TearDown() override {
    platform::Time::SetTimeScale(1);
    platform::Resources::SetRoot({});
    ItemTest::TearDown();
  }
  template <class F>
  bool StepUntil(F done, double limit = 5) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  WinStreakLootboxOpening* Shown() const {
    for (platform::Transform* child : root_->transform().children())
      if (auto* screen = child->gameObject()->GetComponent<WinStreakLootboxOpening>())
        if (child->gameObject()->activeSelf()) return screen;
    return nullptr;
  }
  // Skips to the overview and taps claim as soon as it is on.
  void SkipAndClaim(WinStreakLootboxOpening* screen) {
    ASSERT_TRUE(screen->skipButton);
    screen->skipButton->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return screen->ClaimButton->interactable(); }, 2));
    screen->ClickClaimLootbox();
  }

  qv::ArtSettings* art_ = nullptr;
  platform::GameObject* root_ = nullptr;
  qv::UIController* ui_ = nullptr;
  qv::InGameUI* inGame_ = nullptr;
  qv::WinStreakController* streak_ = nullptr;
  std::vector<int> events_;
  int reported_ = 0;
  int sharedClaims_ = 0;
  int removals_ = 0;
};

TEST_F(WinStreakChest, TheChestIsTintedByItsBoxsLevelAndOpensWithItsOwnTrigger) {
  streak_->CurrentStreak(1);
  streak_->OpenWinStreakLootboxOpening();
  WinStreakLootboxOpening* screen = Shown();
  ASSERT_NE(screen, nullptr);
  const std::shared_ptr<platform::Sprite> drawn = screen->chestTop->sprite;
  // Level -> entry (level - 1) modulo six, never outside the list.
  const std::vector<std::pair<int, float>> table = {
      {1, 0.1f}, {2, 0.2f}, {6, 0.6f}, {7, 0.1f}, {0, 0.6f}, {-1, 0.5f}, {INT_MIN, 0.4f}, {INT_MAX, 0.1f}};
  for (auto [level, red] : table) {
    SCOPED_TRACE(level);
    screen->OpenLootbox(LootboxDefinition(LootboxType::WinStreakLootbox, kChest, {}, level));
    EXPECT_FLOAT_EQ(screen->chestTop->color.r, red);
    EXPECT_FLOAT_EQ(screen->chestBottom->color.r, red);
    EXPECT_EQ(screen->openChestTrigger.Parameter(), "OpenStreakChest");
    EXPECT_EQ(screen->chestTop->sprite, drawn);  // no art pack's picture
  }
  // No colours authored: the chest keeps its own colours (white).
  art_->winStreakChestSettings.chestColors.clear();
  screen->OpenLootbox(LootboxDefinition(LootboxType::WinStreakLootbox, kChest, {}, 3));
  EXPECT_EQ(screen->chestTop->color, platform::Color::white());
}

TEST_F(WinStreakChest, TheClaimPaysOutOnceToTheStreakAloneAndEndsTheStreak) {
  streak_->CurrentStreak(2);
  const int before = inventory_->GetTotalCount();
  streak_->OpenWinStreakLootboxOpening();
  // Rolled at the streak's tier and stored until claimed; the streak stands.
  EXPECT_EQ(lootboxes_->Count(kChest), 1);
  const LootboxDefinition* stored = lootboxes_->LastOpened().Find(kChest);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->lootBoxlevel, 2);
  ASSERT_EQ(stored->loot.size(), 3u);
  // What the run-start popup promises is what the chest holds.
  EXPECT_EQ(streak_->GetItemAmountForWinStreak(2), 3);
  EXPECT_EQ(streak_->CurrentStreak(), 2);
  EXPECT_EQ(events_, std::vector<int>{2});

  WinStreakLootboxOpening* screen = Shown();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(&screen->transform()->parent()->gameObject()->transform(), &root_->transform());
  EXPECT_EQ(screen->boxToOpen.loot, stored->loot);
  const std::vector<ItemPtr> loot = screen->boxToOpen.loot;
  ASSERT_NO_FATAL_FAILURE(SkipAndClaim(screen));
  screen->ClickClaimLootbox();  // a second tap pays nothing more

  for (const ItemPtr& item : loot) EXPECT_TRUE(inventory_->Holds(item));
  EXPECT_EQ(inventory_->GetTotalCount(), before + 3);
  EXPECT_EQ(lootboxes_->Count(kChest), 0);
  EXPECT_EQ(lootboxes_->LastOpened().Find(kChest), nullptr);
  EXPECT_EQ(removals_, 1);
  EXPECT_EQ(reported_, 1);
  EXPECT_EQ(sharedClaims_, 0);
  EXPECT_EQ(streak_->CurrentStreak(), 0);
  EXPECT_EQ(events_, std::vector<int>{2});  // the reset raises nothing
  // The copy goes once it has closed.
  const platform::Ref<WinStreakLootboxOpening> copy(screen);
  ASSERT_TRUE(StepUntil([&] { return !copy; }, 2));
}

TEST_F(WinStreakChest, AFullInventoryKeepsTheChestsItemsPending) {
  for (ItemSlotType slot : {ItemSlotType::Head, ItemSlotType::Body, ItemSlotType::Gun, ItemSlotType::Feet})
    ASSERT_NO_FATAL_FAILURE(Fill(slot, inventory_->InventoryLimit()));
  streak_->CurrentStreak(3);
  streak_->OpenWinStreakLootboxOpening();
  WinStreakLootboxOpening* screen = Shown();
  ASSERT_NE(screen, nullptr);
  ASSERT_NO_FATAL_FAILURE(SkipAndClaim(screen));
  EXPECT_EQ(inventory_->PendingCount(), 4);
  EXPECT_EQ(lootboxes_->Count(kChest), 0);
  EXPECT_EQ(streak_->CurrentStreak(), 0);
}

TEST_F(WinStreakChest, WithoutItsScreenTheRolledChestStaysStoredForLater) {
  streak_->LootboxOpeningPrefab.Reset(nullptr);
  streak_->CurrentStreak(1);
  streak_->OpenWinStreakLootboxOpening();
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(lootboxes_->Count(kChest), 1);
  ASSERT_TRUE(lootboxes_->PopLootbox(LootboxType::WinStreakLootbox));
  EXPECT_EQ(lootboxes_->PopLootbox(LootboxType::WinStreakLootbox)->loot.size(), 2u);
  EXPECT_EQ(streak_->CurrentStreak(), 1);
}

}  // namespace
