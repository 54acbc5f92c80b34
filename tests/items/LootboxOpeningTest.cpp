// The lootbox opening screen from its authored template: the chest, the
// card reveal, skip, the overview and the claim.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ArtSettings.h"
#include "items/ItemFixtures.h"
#include "items/screens/ChestBase.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/ui/Canvas.h"
#include "screens/UIController.h"
#include "platform/assets/Resources.h"
#include "platform/time/Time.h"

namespace {

using namespace itemtest;
using qv::LootboxCardUI;
using qv::LootboxDefinition;
using qv::LootboxOpeningUI;
using qv::LootboxType;

class LootboxOpening : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    art_ = scene().CreateGameObject("Art")->AddComponent<qv::ArtSettings>();
    for (const char* name : {"Wood", "Silver", "Royal"}) {
      qv::LootboxArtPack pack;
      pack.name = name;
      pack.chestTop = std::string("Textures/UI/Lootbox/") + name + "Top";
      pack.openingAnimation = qv::AnimatorParameter("OpenChest");
      art_->lootboxSettings.artPacks.push_back(pack);
    }
    hub_->artSettings.Reset(art_);
    settings_->lootboxSettings.lootBoxes = {Kind("SC_Box", 0), Kind("HC_Box", 2), Kind("R_Box", 7)};
    platform::GameObject* source = platform::Resources::LoadTemplate("Screens/LootboxOpening");
    ASSERT_NE(source, nullptr);
    screen_ = scene().Instantiate(*source)->GetComponent<LootboxOpeningUI>();
    ASSERT_NE(screen_, nullptr);
    screen_->Initialize(hub_);
    card_ = screen_->lootCard.get();
    ASSERT_NE(card_, nullptr);
    screen_->onOverviewShown.AddListener([this] { ++overviews_; });
    screen_->onClose.AddListener([this] { ++closes_; });
    screen_->onClaimContents.AddListener([this](const LootboxDefinition& box) {
      ++claims_;
      claimedLanded_ = true;
      for (const ItemPtr& item : box.loot) claimedLanded_ = claimedLanded_ && inventory_->Holds(item);
      boxGone_ = lootboxes_->Count(box.id) == 0;
    });
  }
  void TearDown() override {
    platform::Time::SetTimeScale(1);
    platform::Resources::SetRoot({});
    ItemTest::TearDown();
  }
  static qv::LootboxConfig Kind(std::string id, int artPack) {
    qv::LootboxConfig c;
    c.uniqueID = std::move(id);
    c.artPack = artPack;
    return c;
  }
  LootboxDefinition Box(std::vector<ItemPtr> loot, std::string id = "SC_Box") {
    lootboxes_->AddLootbox(id);
    return LootboxDefinition(LootboxType::SoftCurrency, std::move(id), std::move(loot), -1);
  }
  // Frames of 1/60 s until the condition holds; false after `limit` seconds.
  template <class F>
  bool StepUntil(F done, double limit = 5) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // The items the overview grid shows, in cell order.
  std::vector<ItemPtr> OverviewItems() const {
    std::vector<ItemPtr> shown;
    for (const auto& slot : screen_->Inventory->inventoryModule->itemSlotPool->Active())
      if (slot && slot->GetItem()) shown.push_back(slot->GetItem());
    return shown;
  }
  bool ClaimInteractable() const { return screen_->ClaimButton && screen_->ClaimButton->interactable(); }

  qv::ArtSettings* art_ = nullptr;
  LootboxOpeningUI* screen_ = nullptr;
  LootboxCardUI* card_ = nullptr;
  int overviews_ = 0;
  int closes_ = 0;
  int claims_ = 0;
  bool claimedLanded_ = false;
  bool boxGone_ = false;
};

TEST_F(LootboxOpening, AnEmptyBoxGoesStraightToTheOverviewAndIsClaimedOnce) {
  screen_->OpenLootbox(Box({}));
  EXPECT_FALSE(ClaimInteractable());
  // At the very first opening a tap counts before clickEnableAfter.
  screen_->OnLootboxScreenClick();
  ASSERT_TRUE(StepUntil([&] { return overviews_ == 1; }));
  EXPECT_EQ(card_->isSpawning, -1);  // no card came out
  EXPECT_TRUE(OverviewItems().empty());
  ASSERT_TRUE(StepUntil([&] { return ClaimInteractable(); }, 1));

  screen_->ClickClaimLootbox();
  screen_->ClickClaimLootbox();  // a second tap claims nothing more
  EXPECT_EQ(claims_, 1);
  EXPECT_TRUE(boxGone_);  // the lootbox controller took it before later listeners
  EXPECT_FALSE(ClaimInteractable());
}

TEST_F(LootboxOpening, ThreeTapsOnACardHurryCloseAndThenDoNothing) {
  const ItemPtr first = MakeItem(ItemSlotType::Head, ItemRarity::Rare);
  first->name = "Rare Hat";
  const ItemPtr second = MakeItem(ItemSlotType::Gun, ItemRarity::Legendary);
  second->name = "Legendary Gun";
  screen_->OpenLootbox(Box({first, second}));
  ASSERT_TRUE(StepUntil([&] { return screen_->waitForUserClick; }));
  screen_->OnLootboxScreenClick();
  ASSERT_TRUE(StepUntil([&] { return card_->isSpawning == 0; }));
  EXPECT_EQ(card_->titleText->text, "Rare Hat");
  EXPECT_EQ(card_->rarityText->text, "Rare");
  EXPECT_FALSE(screen_->waitForUserClick);

  // First tap: the reveal speeds up 50 times and ends within a few frames.
  screen_->OnLootboxScreenClick();
  EXPECT_FLOAT_EQ(card_->animator->GetFloat("HurrySpeed"), 50);
  ASSERT_TRUE(StepUntil([&] { return card_->isSpawning == 1; }, 0.1));
  // Revealed: it stays until tapped.
  Step(60);
  EXPECT_EQ(card_->isSpawning, 1);
  EXPECT_EQ(card_->titleText->text, "Rare Hat");
  // Second tap closes it; a third tap while it closes changes nothing.
  screen_->OnLootboxScreenClick();
  Step();
  screen_->OnLootboxScreenClick();
  EXPECT_FLOAT_EQ(card_->animator->GetFloat("HurrySpeed"), 50);
  ASSERT_TRUE(StepUntil([&] { return card_->isSpawning == -1; }, 1));
  // The reveal sees the card hidden in the next frame and waits one frame
  // more before the next card comes out.
  Step();
  EXPECT_EQ(card_->isSpawning, -1);
  EXPECT_EQ(card_->titleText->text, "Rare Hat");
  Step();
  EXPECT_EQ(card_->isSpawning, 0);
  EXPECT_EQ(card_->titleText->text, "Legendary Gun");
  EXPECT_EQ(card_->currentRarity, ItemRarity::Legendary);
  EXPECT_FLOAT_EQ(card_->animator->GetFloat("HurrySpeed"), 1);
  EXPECT_EQ(overviews_, 0);
}

TEST_F(LootboxOpening, SkipEndsTheRevealAndLeadsToTheClaimWithoutTheOverviewEvent) {
  const std::vector<ItemPtr> loot = {MakeItem(ItemSlotType::Head), MakeItem(ItemSlotType::Body),
                                     MakeItem(ItemSlotType::Feet)};
  screen_->OpenLootbox(Box(loot));
  screen_->OnLootboxScreenClick();
  ASSERT_TRUE(StepUntil([&] { return card_->isSpawning == 0; }));
  screen_->skipButton->onClick.Invoke();
  EXPECT_FALSE(screen_->IsRevealing());
  ASSERT_TRUE(StepUntil([&] { return card_->isSpawning == -1; }, 1));  // the visible card closes
  ASSERT_TRUE(StepUntil([&] { return ClaimInteractable(); }, 1));
  Step(120);
  EXPECT_EQ(overviews_, 0);
  EXPECT_EQ(card_->titleText->text, loot[0]->name);  // no further card came out
  EXPECT_EQ(OverviewItems(), loot);                   // the unrevealed ones too
  screen_->ClickClaimLootbox();
  EXPECT_EQ(claims_, 1);
  EXPECT_TRUE(claimedLanded_);  // every item, the unrevealed ones too
}

TEST_F(LootboxOpening, OnCloseFollowsHalfASecondOfRealTimeAlsoWhilePausedAndSkipCannotStopIt) {
  screen_->OpenLootbox(Box({}));
  screen_->OnLootboxScreenClick();
  ASSERT_TRUE(StepUntil([&] { return ClaimInteractable(); }));
  platform::Time::SetTimeScale(0);
  screen_->ClickClaimLootbox();
  EXPECT_EQ(claims_, 1);
  EXPECT_EQ(closes_, 0);
  screen_->skipButton->onClick.Invoke();  // too late to skip: the close goes on
  Step(27);                               // 0.45 s
  EXPECT_EQ(closes_, 0);
  Step(5);
  EXPECT_EQ(closes_, 1);
}

TEST_F(LootboxOpening, TheBoxsArtPackDressesTheChestAndABadPackFallsBackToTheFirst) {
  // Kind -> art pack index -> the pack shown.
  struct Case {
    const char* id;
    const char* pack;
  } cases[] = {{"SC_Box", "Wood"}, {"HC_Box", "Royal"}, {"R_Box", "Wood"}, {"Unknown", "Wood"}};
  art_->lootboxSettings.artPacks[2].openingAnimation = qv::AnimatorParameter("OpenRoyal");
  for (const Case& c : cases) {
    const qv::LootboxArtPack* pack =
        LootboxOpeningUI::ArtPackFor(&settings_->lootboxSettings, art_->lootboxSettings.artPacks, c.id);
    ASSERT_NE(pack, nullptr) << c.id;
    EXPECT_EQ(pack->name, c.pack) << c.id;
  }
  EXPECT_EQ(LootboxOpeningUI::ArtPackFor(&settings_->lootboxSettings, {}, "SC_Box"), nullptr);

  screen_->OpenLootbox(Box({}, "HC_Box"));
  EXPECT_EQ(screen_->openChestTrigger.Parameter(), "OpenRoyal");
  EXPECT_EQ(screen_->chestTop->sprite, platform::Resources::LoadSprite("Textures/UI/Lootbox/RoyalTop"));
  screen_->OpenLootbox(Box({}, "R_Box"));
  EXPECT_EQ(screen_->openChestTrigger.Parameter(), "OpenChest");
  EXPECT_EQ(screen_->chestTop->sprite, platform::Resources::LoadSprite("Textures/UI/Lootbox/WoodTop"));
}

TEST_F(LootboxOpening, InTutorialModeTheSkipButtonStaysHidden) {
  for (bool tutorial : {false, true}) {
    screen_->isTutorial = tutorial;
    screen_->OpenLootbox(Box({}));
    EXPECT_EQ(screen_->skipButton->gameObject()->activeSelf(), !tutorial);
  }
}

}  // namespace

namespace {

class Chests : public LootboxOpening {
 protected:
  void SetUp() override {
    LootboxOpening::SetUp();
    settings_->lootboxSettings.lootBoxes = {Kind("SC_Box", 0), Kind("HC_Box", 2), Kind("R_Box", 1)};
    settings_->lootboxSettings.lootBoxes[1].type = LootboxType::HardCurrency;
    settings_->lootboxSettings.lootBoxes[2].type = LootboxType::Recycle;
    for (auto& kind : settings_->lootboxSettings.lootBoxes) {
      kind.dropTableType = qv::ItemDroptableType::Default;
      kind.itemsToDrop = 1;
    }
    art_->lootboxSettings.artPacks[0].chestIcon = "Textures/UI/Lootbox/WoodIcon";
    art_->lootboxSettings.artPacks[2].chestIcon = "Textures/UI/Lootbox/RoyalIcon";
    // The chest reaches the opening screen through the UI root.
    ui_ = scene().CreateGameObject("UIRoot")->AddComponent<qv::UIController>();
    ui_->lootboxOpening.Reset(screen_);
    hub_->uiController.Set(ui_);
    platform::GameObject* object = platform::CreateUIObject(scene(), "Chest", nullptr);
    chest_ = object->AddComponent<qv::CurrencyChest>();
    chest_->lootboxType = LootboxType::SoftCurrency | LootboxType::HardCurrency;
    chest_->counter.Reset(platform::CreateUIObject(scene(), "Count", &object->transform())
                              ->AddComponent<platform::Text>());
    chest_->chestIcon.Reset(platform::CreateUIObject(scene(), "Icon", &object->transform())
                                ->AddComponent<platform::Image>());
  }
  qv::UIController* ui_ = nullptr;
  qv::CurrencyChest* chest_ = nullptr;
};

TEST_F(Chests, TheChestSumsItsKindsOpensTheLastKeyAndHidesWithTheLastClaim) {
  lootboxes_->AddLootbox("R_Box");
  chest_->Initialize(hub_);
  EXPECT_EQ(chest_->totalCount(), 0);  // a Recycle box is not this chest's
  EXPECT_FALSE(chest_->nextBox);

  lootboxes_->AddLootbox("HC_Box");
  lootboxes_->AddLootbox("SC_Box");
  lootboxes_->AddLootbox("SC_Box");
  lootboxes_->AddLootbox("R_Box");
  lootboxes_->RemoveLootbox("R_Box");
  EXPECT_EQ(chest_->totalCount(), 3);
  EXPECT_EQ(chest_->counter->text, "3");
  ASSERT_TRUE(chest_->nextBox);
  EXPECT_EQ(chest_->nextBox->id, "SC_Box");  // counted after HC_Box: last in key order
  EXPECT_EQ(chest_->chestIcon->sprite, platform::Resources::LoadSprite("Textures/UI/Lootbox/WoodIcon"));

  // Open and claim the three boxes one after another.
  std::vector<std::string> opened;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(chest_->nextBox) << i;
    opened.push_back(chest_->nextBox->id);
    chest_->ButtonPressed();
    EXPECT_FALSE(chest_->nextBox);  // taken until the claim counts again
    screen_->skipButton->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return ClaimInteractable(); })) << i;
    screen_->ClickClaimLootbox();
    Step(40);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"SC_Box", "SC_Box", "HC_Box"}));
  EXPECT_EQ(chest_->totalCount(), 0);
  EXPECT_FALSE(chest_->isVisible);
  EXPECT_EQ(lootboxes_->Count("R_Box"), 1);
  EXPECT_EQ(inventory_->GetTotalCount(), 3);
}

}  // namespace
