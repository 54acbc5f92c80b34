// The lootbox opening screen from its authored template: the chest, the
// card reveal, skip, the overview and the claim.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ArtSettings.h"
#include "items/ItemFixtures.h"
#include "items/ItemSettings.h"
#include "items/LootboxArtSettings.h"
#include "items/LootboxSettings.h"
#include "items/screens/ChestBase.h"
#include "items/screens/LootboxOfferUI.h"
#include "items/screens/LootboxOpeningUI.h"
#include "items/screens/RecycleShopUI.h"
#include "platform/assets/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "progression/CurrencyController.h"
#include "screens/PanelOverlayUI.h"
#include "screens/UIController.h"

namespace {

using namespace itemtest;
using qv::LootboxCardUI;
using qv::LootboxDefinition;
using qv::LootboxOpeningUI;
using qv::LootboxType;

// Drives the lootbox screens frame by frame: the opening screen, the chest that leads to it, the
// recycle shop that fills a box, and the shop cards that sell one. This fixture loads the real
// opening template and counts its events; Chests adds a UI root and a chest on top, and
// RecycleScreen and ShopCards build on Chests. A box is counted in lootboxes_, shown by
// OpenLootbox, revealed or skipped, and leaves the count when it is claimed. Tests therefore step
// until the claim button is interactable before they click it.
class LootboxOpening : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    // Points the loader at the source tree's content, so the templates and sprites are the
    // authored ones. The root is global, and TearDown resets it.
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    art_ = scene().CreateGameObject("Art")->AddComponent<qv::ArtSettings>();
    for (const char* name : {"Wood", "Silver", "Royal"}) {
      qv::LootboxArtPack pack;
      pack.name = name;
      pack.chestTop = std::string("Textures/UI/Lootbox/") + name + "Top";
      pack.openingAnimation = qv::AnimatorParameter("OpenChest");
      art_->lootboxSettings->artPacks.push_back(pack);
    }
    hub_->artSettings.Reset(art_);
    // Index 7 lies past the three packs on purpose; it drives the fallback to the first pack.
    settings_->lootboxSettings->lootBoxes = {Kind("SC_Box", 0), Kind("HC_Box", 2), Kind("R_Box", 7)};
    platform::GameObject* source = platform::Resources::LoadTemplate("Screens/LootboxOpening");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on with a null
    // screen_.
    ASSERT_NE(source, nullptr);
    screen_ = scene().Instantiate(*source)->GetComponent<LootboxOpeningUI>();
    ASSERT_NE(screen_, nullptr);
    screen_->Initialize(hub_);
    card_ = screen_->lootCard.get();
    ASSERT_NE(card_, nullptr);
    // The listeners are added after Initialize, so they run behind those the screen's own setup
    // registered.
    screen_->onOverviewShown.AddListener([this] { ++overviews_; });
    screen_->onClose.AddListener([this] { ++closes_; });
    screen_->onClaimContents.AddListener([this](const LootboxDefinition& box) {
      ++claims_;
      claimedLanded_ = true;
      // One missing item leaves the flag false for good. With an empty box it stays true, so it
      // tells something just for boxes with loot.
      for (const ItemPtr& item : box.loot) claimedLanded_ = claimedLanded_ && inventory_->Holds(item);
      // Read inside the event, not after it: the flag records that the box had already left the
      // count when this listener ran.
      boxGone_ = lootboxes_->Count(box.id) == 0;
    });
  }
  void TearDown() override {
    // The time scale is global as well; a test that pauses the game would otherwise freeze the
    // next one.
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
  // Counts the box in the controller as well as building it, so that the claim has something to
  // remove. The id is counted first, because the next statement moves it away.
  LootboxDefinition Box(std::vector<ItemPtr> loot, std::string id = "SC_Box") {
    lootboxes_->AddLootbox(id);
    return LootboxDefinition(LootboxType::SoftCurrency, std::move(id), std::move(loot), -1);
  }
  // Frames of 1/60 s until the condition holds; false after `limit` seconds.
  template <class F>
  bool StepUntil(F done, double limit = 5) {
    // The limit becomes a number of frames: 5 s is 300, 0.1 s is 6. The condition is tested before
    // each frame and once more after the last, so a state reached on the final frame still counts.
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // The items the overview grid shows, in cell order.
  std::vector<ItemPtr> OverviewItems() const {
    std::vector<ItemPtr> shown;
    // The pool can hand out null or empty cells; both are left out.
    for (const auto& slot : screen_->Inventory->inventoryModule->itemSlotPool->Active())
      if (slot && slot->GetItem()) shown.push_back(slot->GetItem());
    return shown;
  }
  // A missing button counts as not interactable, so a wait on it fails by running out of frames
  // instead of crashing.
  bool ClaimInteractable() const { return screen_->ClaimButton && screen_->ClaimButton->interactable(); }

  // The scene owns the components behind these pointers; the fixture just refers to them.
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
  // isSpawning reads -1 with no card out, 0 while a card is being revealed and 1 once it is
  // revealed and waits for a tap.
  EXPECT_EQ(card_->isSpawning, -1);  // no card came out
  EXPECT_TRUE(OverviewItems().empty());
  // The claim button follows the overview with a delay, hence a second wait.
  ASSERT_TRUE(StepUntil([&] { return ClaimInteractable(); }, 1));

  screen_->ClickClaimLootbox();
  screen_->ClickClaimLootbox();  // a second tap claims nothing more
  EXPECT_EQ(claims_, 1);
  EXPECT_TRUE(boxGone_);  // the lootbox controller took it before later listeners
  EXPECT_FALSE(ClaimInteractable());
}

// Follows one card through its states, with a second card queued so that the hand-over can be seen
// too. What a tap does depends on the state it meets: 0 hurries, 1 closes, and during the closing
// it has no effect.
TEST_F(LootboxOpening, ThreeTapsOnACardHurryCloseAndThenDoNothing) {
  const ItemPtr first = MakeItem(ItemSlotType::Head, ItemRarity::Rare);
  first->name = "Rare Hat";
  const ItemPtr second = MakeItem(ItemSlotType::Gun, ItemRarity::Legendary);
  second->name = "Legendary Gun";
  screen_->OpenLootbox(Box({first, second}));
  // Waits until the screen asks for the tap that opens the chest.
  ASSERT_TRUE(StepUntil([&] { return screen_->waitForUserClick; }));
  screen_->OnLootboxScreenClick();
  ASSERT_TRUE(StepUntil([&] { return card_->isSpawning == 0; }));
  EXPECT_EQ(card_->titleText->text, "Rare Hat");
  EXPECT_EQ(card_->rarityText->text, "Rare");
  // The flag belongs to the chest's tap; taps on a card do not go through it.
  EXPECT_FALSE(screen_->waitForUserClick);

  // First tap: the reveal speeds up 50 times and ends within a few frames.
  screen_->OnLootboxScreenClick();
  EXPECT_FLOAT_EQ(card_->animator->GetFloat("HurrySpeed"), 50);
  // Six frames at most, which the reveal can meet just because of the hurry.
  ASSERT_TRUE(StepUntil([&] { return card_->isSpawning == 1; }, 0.1));
  // Revealed: it stays until tapped.
  Step(60);
  EXPECT_EQ(card_->isSpawning, 1);
  EXPECT_EQ(card_->titleText->text, "Rare Hat");
  // Second tap closes it; a third tap while it closes changes nothing.
  screen_->OnLootboxScreenClick();
  Step();
  screen_->OnLootboxScreenClick();
  // Still 50, so the third tap has not restarted or altered the animation.
  EXPECT_FLOAT_EQ(card_->animator->GetFloat("HurrySpeed"), 50);
  ASSERT_TRUE(StepUntil([&] { return card_->isSpawning == -1; }, 1));
  // The reveal sees the card hidden in the next frame and waits one frame
  // more before the next card comes out.
  Step();
  // State and title together show that the second card has not begun: a started card would read 0
  // and carry the new name.
  EXPECT_EQ(card_->isSpawning, -1);
  EXPECT_EQ(card_->titleText->text, "Rare Hat");
  Step();
  EXPECT_EQ(card_->isSpawning, 0);
  EXPECT_EQ(card_->titleText->text, "Legendary Gun");
  EXPECT_EQ(card_->currentRarity, ItemRarity::Legendary);
  // The hurry belongs to one card; the next one has to start at normal speed again.
  EXPECT_FLOAT_EQ(card_->animator->GetFloat("HurrySpeed"), 1);
  // The second card is still out, so the overview is not due yet.
  EXPECT_EQ(overviews_, 0);
}

// Skips during the first of three cards. The reveal ends within the call, but the card on show
// still needs frames to close, and the claim opens after that.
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
  // Two seconds for a leftover reveal step to bring out another card or raise the event, if one
  // were still running.
  Step(120);
  // Code that waits for onOverviewShown hears nothing after a skip; the claim is the event both
  // paths share.
  EXPECT_EQ(overviews_, 0);
  EXPECT_EQ(card_->titleText->text, loot[0]->name);  // no further card came out
  EXPECT_EQ(OverviewItems(), loot);                   // the unrevealed ones too
  screen_->ClickClaimLootbox();
  EXPECT_EQ(claims_, 1);
  EXPECT_TRUE(claimedLanded_);  // every item, the unrevealed ones too
}

// The claim event comes within the click and onClose later. Time is stopped before the click, so a
// delay counted in scaled time would never end.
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
  // 27 and 5 frames make 32, or 0.53 s, just past the half second.
  Step(5);
  EXPECT_EQ(closes_, 1);
}

TEST_F(LootboxOpening, TheBoxsArtPackDressesTheChestAndABadPackFallsBackToTheFirst) {
  // Kind -> art pack index -> the pack shown.
  struct Case {
    const char* id;
    const char* pack;
  } cases[] = {{"SC_Box", "Wood"}, {"HC_Box", "Royal"}, {"R_Box", "Wood"}, {"Unknown", "Wood"}};
  // Gives one pack its own trigger, so that a change of pack also shows in the parameter.
  art_->lootboxSettings->artPacks[2].openingAnimation = qv::AnimatorParameter("OpenRoyal");
  for (const Case& c : cases) {
    const qv::LootboxArtPack* pack =
        LootboxOpeningUI::ArtPackFor(settings_->lootboxSettings.get(), art_->lootboxSettings->artPacks, c.id);
    // Fatal, because the pack's name is read next.
    ASSERT_NE(pack, nullptr) << c.id;
    EXPECT_EQ(pack->name, c.pack) << c.id;
  }
  // With no packs at all there is no first one to fall back to, so the answer is null.
  EXPECT_EQ(LootboxOpeningUI::ArtPackFor(settings_->lootboxSettings.get(), {}, "SC_Box"), nullptr);

  screen_->OpenLootbox(Box({}, "HC_Box"));
  EXPECT_EQ(screen_->openChestTrigger.Parameter(), "OpenRoyal");
  EXPECT_EQ(screen_->chestTop->sprite, platform::Resources::LoadSprite("Textures/UI/Lootbox/RoyalTop"));
  // The same screen is opened again: the trigger and sprite of the Royal pack must be replaced,
  // not kept from the last box.
  screen_->OpenLootbox(Box({}, "R_Box"));
  EXPECT_EQ(screen_->openChestTrigger.Parameter(), "OpenChest");
  EXPECT_EQ(screen_->chestTop->sprite, platform::Resources::LoadSprite("Textures/UI/Lootbox/WoodTop"));
}

// The flag is read when a box is opened, so it is set first. The order false, true makes the
// second pass hide a button that the first pass has shown.
TEST_F(LootboxOpening, InTutorialModeTheSkipButtonStaysHidden) {
  for (bool tutorial : {false, true}) {
    screen_->isTutorial = tutorial;
    screen_->OpenLootbox(Box({}));
    EXPECT_EQ(screen_->skipButton->gameObject()->activeSelf(), !tutorial);
  }
}

}  // namespace

namespace {

// Adds a chest that watches the counted boxes and a UI root through which it finds the opening
// screen. The chest is left uninitialised, so a test can count boxes before it starts.
class Chests : public LootboxOpening {
 protected:
  void SetUp() override {
    LootboxOpening::SetUp();
    // Replaces the base fixture's kinds. R_Box now has a valid pack, and the types are set by
    // position, so the order of this list matters here and in the fixtures below.
    settings_->lootboxSettings->lootBoxes = {Kind("SC_Box", 0), Kind("HC_Box", 2), Kind("R_Box", 1)};
    settings_->lootboxSettings->lootBoxes[1].type = LootboxType::HardCurrency;
    settings_->lootboxSettings->lootBoxes[2].type = LootboxType::Recycle;
    for (auto& kind : settings_->lootboxSettings->lootBoxes) {
      kind.dropTableType = qv::ItemDroptableType::Default;
      // One item for each box, so the items in the inventory count the boxes claimed.
      kind.itemsToDrop = 1;
    }
    art_->lootboxSettings->artPacks[0].chestIcon = "Textures/UI/Lootbox/WoodIcon";
    art_->lootboxSettings->artPacks[2].chestIcon = "Textures/UI/Lootbox/RoyalIcon";
    // The chest reaches the opening screen through the UI root.
    ui_ = scene().CreateGameObject("UIRoot")->AddComponent<qv::UIController>();
    ui_->lootboxOpening.Reset(screen_);
    hub_->uiController.Set(ui_);
    platform::GameObject* object = platform::CreateUIObject(scene(), "Chest", nullptr);
    chest_ = object->AddComponent<qv::CurrencyChest>();
    // The types are bits, and a chest can take several; Recycle is left out, so R_Box must not
    // count here.
    chest_->lootboxType = LootboxType::SoftCurrency | LootboxType::HardCurrency;
    chest_->counter.Reset(platform::CreateUIObject(scene(), "Count", &object->transform())
                              ->AddComponent<platform::Text>());
    chest_->chestIcon.Reset(platform::CreateUIObject(scene(), "Icon", &object->transform())
                                ->AddComponent<platform::Image>());
  }
  qv::UIController* ui_ = nullptr;
  qv::CurrencyChest* chest_ = nullptr;
};

// Follows the count from boxes present before Initialize, through additions and a removal, down to
// zero.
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
  // One HC_Box and two SC_Box. R_Box was added twice and removed once, which leaves 1 in the
  // controller and none in this sum.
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
    // The chest gives its box away on the press, so a second press before the claim has no box to
    // open.
    EXPECT_FALSE(chest_->nextBox);  // taken until the claim counts again
    // Skips without tapping the chest open first; the claim must still become available.
    screen_->skipButton->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return ClaimInteractable(); })) << i;
    screen_->ClickClaimLootbox();
    // 40 frames are 0.67 s, enough for the half second between the claim and onClose.
    Step(40);
  }
  // SC_Box stays last in key order while one is left, so both go before the HC_Box.
  EXPECT_EQ(opened, (std::vector<std::string>{"SC_Box", "SC_Box", "HC_Box"}));
  EXPECT_EQ(chest_->totalCount(), 0);
  EXPECT_FALSE(chest_->isVisible);
  EXPECT_EQ(lootboxes_->Count("R_Box"), 1);
  EXPECT_EQ(inventory_->GetTotalCount(), 3);
}

}  // namespace

namespace {

using qv::RecycleShopUI;

// Puts the recycle shop on a canvas beside the opening screen, so a full bar can lead to a real
// box. Tests give items and progress first and open the screen afterwards.
class RecycleScreen : public Chests {
 protected:
  void SetUp() override {
    Chests::SetUp();
    platform::GameObject* canvas = platform::CreateUIObject(scene(), "Canvas", nullptr);
    canvas->AddComponent<platform::Canvas>();
    platform::GameObject* source = platform::Resources::LoadTemplate("Screens/RecycleShop");
    ASSERT_NE(source, nullptr);
    recycleScreen_ = scene().Instantiate(*source, &canvas->transform())->GetComponent<RecycleShopUI>();
    ASSERT_NE(recycleScreen_, nullptr);
    recycleScreen_->Initialize(hub_);
  }
  // Items of one slot whose grid shows them in this order of scores (the
  // grid lists the highest level first).
  void GiveHeads(const std::vector<int>& scoresInGridOrder) {
    const int n = static_cast<int>(scoresInGridOrder.size());
    // Levels fall from n to 1 along the list: {300, 200, 100, 5} get levels 4, 3, 2 and 1, which
    // fixes their order in the grid.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(inventory_->AddItem(MakeItem(ItemSlotType::Head, ItemRarity::Common, n - i,
                                                                         scoresInGridOrder[i])));
  }
  void Progress(int target, int amount) { recycle_->Progress(std::make_shared<qv::RecycleProgress>(target, amount)); }
  void OpenScreen() {
    recycleScreen_->Open(qv::MoveDirection::Right);
    Step();
  }
  // A score stands for an item here, so the scores within a test must differ. The result is null
  // when no cell shows the score, and Clickable then has nothing to read: ask it just for scores
  // on the grid.
  qv::ItemSlotUI* SlotWithScore(int score) {
    for (const auto& cell : recycleScreen_->inventoryGrid->Cells())
      if (cell && cell->GetItem() && cell->GetItem()->itemScore == score) return cell.get();
    return nullptr;
  }
  // Sorted, so that a test compares which items are picked and not in which order.
  std::vector<int> PickedScores() {
    std::vector<int> scores;
    for (const auto& slot : recycleScreen_->RecycleList()) scores.push_back(slot->GetItem()->itemScore);
    std::sort(scores.begin(), scores.end());
    return scores;
  }
  bool Clickable(int score) { return SlotWithScore(score)->slotButton->interactable(); }
  // Calls the grid directly instead of the cell's button, so even an unclickable cell can be
  // tapped.
  void Tap(int score) { recycleScreen_->inventoryGrid->ItemTapped(SlotWithScore(score)); }
  bool Blocked() { return recycleScreen_->rayBlocker->activeSelf(); }

  RecycleShopUI* recycleScreen_ = nullptr;
};

// In the first case 100 + 50 + 400 gives 550. Without the 50 the sum is exactly 500, so it goes;
// without the 100 it would be 450, so that stays, and the 30 is not needed. In the second case 450
// stored + 100 already passes 500, and the 20 is left.
TEST_F(RecycleScreen, SelectAllPicksUpToTheTargetAndTrimsWhatItCanDoWithout) {
  struct Case {
    int target, stored;
    std::vector<int> candidates;  // lowest first, as Select All walks them
    std::vector<int> picked;
    std::vector<int> unclickable;
  } cases[] = {
      {500, 0, {100, 50, 400, 30}, {100, 400}, {50, 30}},
      {500, 450, {100, 20}, {100}, {20}},
  };
  for (const Case& c : cases) {
    // Empties the inventory between the cases; leftover items would join the next grid.
    for (auto& [slot, list] : inventory_->Items()) list.clear();
    // Select All walks from the lowest item up while the grid starts at the highest, hence the
    // reversed copy.
    std::vector<int> grid(c.candidates.rbegin(), c.candidates.rend());
    GiveHeads(grid);
    Progress(c.target, c.stored);
    OpenScreen();
    recycleScreen_->OnClickSelectButton();
    EXPECT_EQ(PickedScores(), [&] { auto p = c.picked; std::sort(p.begin(), p.end()); return p; }()) << c.stored;
    for (int score : c.unclickable) EXPECT_FALSE(Clickable(score)) << score;
    // Picked items stay clickable at a full bar, or no pick could be taken back.
    for (int score : c.picked) EXPECT_TRUE(Clickable(score)) << score;
    EXPECT_EQ(recycleScreen_->selectButtonText->text, "Deselect All");
    // The expected share is capped: the second case reaches 550 of 500, which would be 110%.
    EXPECT_EQ(recycleScreen_->percentageText->text, "100%");
    // This bar shows what is stored and leaves the picks out: 0 in the first case, 0.9 in the
    // second.
    EXPECT_FLOAT_EQ(recycleScreen_->currentFillBar->fillAmount(), static_cast<float>(c.stored) / c.target);
    // A tap on an unpicked item past the target is undone at once.
    recycleScreen_->inventoryGrid->ItemTapped(SlotWithScore(c.unclickable[0]));
    EXPECT_FALSE(SlotWithScore(c.unclickable[0])->selected());
    EXPECT_EQ(PickedScores().size(), c.picked.size());
    // Deselect All drops every pick and the grid is clickable again.
    recycleScreen_->OnClickSelectButton();
    EXPECT_TRUE(recycleScreen_->RecycleList().empty());
    for (int score : c.candidates) EXPECT_TRUE(Clickable(score)) << score;
    EXPECT_EQ(recycleScreen_->selectButtonText->text, "Select All");
  }
}

// The stored progress jumps to 600 within the call, while the text falls back to 0% and climbs as
// each copy lands. The two differ until the last one is down.
TEST_F(RecycleScreen, ConfirmedItemsLeaveAtOnceAndTheBarFollowsTheLandingCopies) {
  GiveHeads({300, 200, 100, 5});
  Progress(1000, 0);
  OpenScreen();
  for (int score : {100, 200, 300}) Tap(score);
  EXPECT_EQ(recycleScreen_->CurExtraScore(), 600);
  EXPECT_EQ(recycleScreen_->percentageText->text, "60%");  // expected bar
  recycleScreen_->TryRecycle(true);
  // Just the unpicked item of score 5 is left.
  EXPECT_EQ(inventory_->GetTotalCount(), 1);
  EXPECT_EQ(recycle_->GetProgress().currentAmount, 600);
  EXPECT_EQ(recycleScreen_->percentageText->text, "0%");
  EXPECT_EQ(recycleScreen_->ItemsFloating(), 3);
  // Keeps each new text once, in the order shown. Two copies landing within one frame would hide a
  // step and fail the comparison below.
  std::vector<std::string> shown{"0%"};
  ASSERT_TRUE(StepUntil([&] {
    if (recycleScreen_->percentageText->text != shown.back()) shown.push_back(recycleScreen_->percentageText->text);
    return recycleScreen_->ItemsFloating() == 0;
  }));
  // The landed sums in some landing order, then the stored 60%.
  std::vector<std::vector<std::string>> orders;
  // Must start sorted, since next_permutation stops after the highest order. Landing as 200, 300,
  // 100, for example, gives 0%, 20%, 50%, 60%.
  std::vector<int> scores{100, 200, 300};
  do {
    orders.push_back({"0%", RecycleShopUI::PercentText(scores[0] / 1000.0f),
                      RecycleShopUI::PercentText((scores[0] + scores[1]) / 1000.0f), "60%"});
  } while (std::next_permutation(scores.begin(), scores.end()));
  EXPECT_NE(std::find(orders.begin(), orders.end(), shown), orders.end()) << ::testing::PrintToString(shown);
  // The tenth is cut off, not rounded: 45.67 gives 45.6.
  EXPECT_EQ(RecycleShopUI::PercentText(0.4567f), "45.6%");
}

// 200 and 100 fill the target of 300 exactly. The input blocker stays up from the confirmation
// until the box opens, so nothing can be tapped during the wait.
TEST_F(RecycleScreen, AFullBarIsClaimedTwoSecondsAfterTheLastCopyLandsAndTheNewItemsShow) {
  GiveHeads({200, 100});
  Progress(300, 0);
  OpenScreen();
  recycleScreen_->OnClickSelectButton();
  recycleScreen_->TryRecycle(true);
  EXPECT_TRUE(Blocked());
  ASSERT_TRUE(StepUntil([&] { return recycleScreen_->ItemsFloating() == 0; }));
  EXPECT_FALSE(screen_->boxToOpen.id == "R_Box");
  Step(110);  // 1.83 s
  EXPECT_NE(screen_->boxToOpen.id, "R_Box");
  // At most 18 more frames: with the 110 before, the box has to open by about 2.13 s.
  ASSERT_TRUE(StepUntil([&] { return screen_->boxToOpen.id == "R_Box"; }, 0.3));
  EXPECT_FALSE(recycleScreen_->myCanvas->activeSelf());  // the recycle screen gives way to the box
  EXPECT_FALSE(Blocked());
  // The claim uses up the target: 300 less 300 leaves 0.
  EXPECT_EQ(recycle_->GetProgress().currentAmount, 0);
  screen_->skipButton->onClick.Invoke();
  ASSERT_TRUE(StepUntil([&] { return ClaimInteractable(); }));
  screen_->ClickClaimLootbox();
  // The claim brings the recycle screen back within the call; no frame is stepped in between.
  EXPECT_TRUE(recycleScreen_->myCanvas->activeSelf());
  ASSERT_EQ(screen_->boxToOpen.loot.size(), 1u);
  // The grid was rebuilt from the inventory, which holds the new item.
  const ItemPtr got = screen_->boxToOpen.loot.front();
  EXPECT_TRUE(inventory_->Holds(got));
  // The dropped item may belong to any slot, so the grid is turned to its tab before the search.
  recycleScreen_->inventoryGrid->SwitchTab(got->slot, false);
  const auto& shown = recycleScreen_->inventoryGrid->items;
  EXPECT_NE(std::find(shown.begin(), shown.end(), got), shown.end());
  EXPECT_EQ(lootboxes_->Count("R_Box"), 0);
}

// Two ways a claim could hang: its copies are called back before they land, or there is nothing to
// claim. In both the blocker must come down.
TEST_F(RecycleScreen, AClaimNeverWaitsForEver) {
  // Closing while the copies fly: they are recalled and the claim goes on.
  GiveHeads({200, 100});
  Progress(300, 0);
  OpenScreen();
  recycleScreen_->OnClickSelectButton();
  recycleScreen_->TryRecycle(true);
  Step();
  recycleScreen_->Close(qv::MoveDirection::Left);
  // The close itself brings the number to 0, with no frame stepped, so the wait for landings can
  // end.
  EXPECT_EQ(recycleScreen_->ItemsFloating(), 0);
  ASSERT_TRUE(StepUntil([&] { return screen_->boxToOpen.id == "R_Box"; }, 2.5));
  EXPECT_FALSE(Blocked());

  // A manual claim below the target: the blocker goes down again.
  settings_->itemSettings->recycleSettings.triggerManually = true;
  OpenScreen();
  // With triggerManually set, a click on the box starts a claim and shows the box's contents; the
  // second click below hides them.
  recycleScreen_->OnClickBox();
  EXPECT_TRUE(Blocked());
  EXPECT_TRUE(recycleScreen_->ShowingContent());
  ASSERT_TRUE(StepUntil([&] { return !Blocked(); }, 2.5));
  EXPECT_EQ(lootboxes_->Count("R_Box"), 1);  // the earlier box, nothing new
  recycleScreen_->OnClickBox();
  EXPECT_FALSE(recycleScreen_->ShowingContent());
}

}  // namespace

namespace {

using qv::LootboxItemUI;

// Adds wallets, the overlay panel and drop tables whose shares can be worked out by hand. One kind
// uses a plain table, one a table with zero weights and one a tiered table.
class ShopCards : public Chests {
 protected:
  void SetUp() override {
    Chests::SetUp();
    wallets_ = scene().CreateGameObject("Wallets")->AddComponent<qv::CurrencyController>();
    hub_->currencies.Set(wallets_);
    wallets_->Initialize(hub_);
    platform::GameObject* canvas = platform::CreateUIObject(scene(), "Canvas", nullptr);
    canvas->AddComponent<platform::Canvas>();
    platform::GameObject* overlay = platform::Resources::LoadTemplate("Screens/Overlay");
    ASSERT_NE(overlay, nullptr);
    bar_ = scene().Instantiate(*overlay, &canvas->transform())->GetComponent<qv::PanelOverlayUI>();
    bar_->Initialize(hub_);
    ui_->panelOverlayUI.Reset(bar_);
    qv::ItemSettings& s = settings_->itemSettings;
    s.itemDropSettings.push_back({});
    s.itemDropSettings.back().droptableType = qv::ItemDroptableType::LootboxSmall;
    s.itemDropSettings.back().itemLevelChances = {{0, 1}};
    // Weights that sum to 0, for the case where a share cannot be had by dividing.
    s.itemDropSettings.back().rarityChances = {{ItemRarity::Common, 0}, {ItemRarity::Rare, 0}};
    s.itemDropSettings[0].rarityChances = {{ItemRarity::Common, 3}, {ItemRarity::Rare, 1}};
    s.upgradeableItemDropSettings = {{}};
    s.upgradeableItemDropSettings[0].droptableType = qv::ItemDroptableType::WinStreakLootbox;
    s.upgradeableItemDropSettings[0].itemLevelChances = {{0, 1}};
    s.upgradeableItemDropSettings[0].tiers = {{{{ItemRarity::Epic, 2}, {ItemRarity::Legendary, 2}}, 3}};
    // Position 2 is R_Box, which thereby gets the zero-weight table.
    settings_->lootboxSettings->lootBoxes[2].dropTableType = qv::ItemDroptableType::LootboxSmall;
    qv::LootboxConfig tiered = Kind("WS_Box", 0);
    tiered.type = LootboxType::WinStreakLootbox;
    tiered.dropTableType = qv::ItemDroptableType::WinStreakLootbox;
    settings_->lootboxSettings->lootBoxes.push_back(tiered);
  }
  // Builds a card from the authored template. The callback notes the outcome of each purchase in
  // purchases_, so a tap that buys nothing and fails nothing leaves no entry.
  LootboxItemUI* Card(const std::string& id, int cost) {
    platform::GameObject* source = platform::Resources::LoadTemplate("Items/LootboxCard");
    EXPECT_NE(source, nullptr);
    auto* card = scene().Instantiate(*source)->GetComponent<LootboxItemUI>();
    card->Initialize(hub_);
    qv::LootboxItem entry;
    entry.lootboxID = id;
    entry.cost = cost;
    card->InitItemUI(entry, {});
    card->onPurchase = [this](bool ok) { purchases_.push_back(ok); };
    return card;
  }
  qv::CurrencyController* wallets_ = nullptr;
  qv::PanelOverlayUI* bar_ = nullptr;
  std::vector<bool> purchases_;
};

// Each share is weight over sum: 3 of 4 is 0.75, 2 of 4 is 0.5. A sum of 0 must give 0; a division
// would give NaN, which equals nothing and would fail here.
TEST_F(ShopCards, ACardShowsItsTablesSharesAlsoForATieredBoxAndZeroWeights) {
  struct Case {
    const char* id;
    std::vector<std::pair<ItemRarity, float>> shares;
  } cases[] = {
      {"SC_Box", {{ItemRarity::Common, 0.75f}, {ItemRarity::Rare, 0.25f}}},
      {"WS_Box", {{ItemRarity::Epic, 0.5f}, {ItemRarity::Legendary, 0.5f}}},  // its first tier
      {"R_Box", {{ItemRarity::Common, 0.0f}, {ItemRarity::Rare, 0.0f}}},      // weights summing to 0
  };
  for (const Case& c : cases) {
    LootboxItemUI* card = Card(c.id, 10);
    // Exact comparison works because 0.75, 0.5, 0.25 and 0 have exact binary values.
    EXPECT_EQ(card->Shares(), c.shares) << c.id;
    EXPECT_EQ(card->lootContentTemplate->percentageText->text,
              qv::LootContentUI::FormatShare(c.shares[0].second, card->lootContentTemplate->stringFormat))
        << c.id;
  }
}

// One card goes through buying, reopening the unclaimed box and running short of gems. The 150
// gems cover the price of 100 once, so a tap too many shows up in the balance or in purchases_.
TEST_F(ShopCards, ASecondTapWhilePurchasingBuysNothingAndAPendingBoxOpensFirst) {
  wallets_->HardCurrency().AddHardCurrency(150);
  LootboxItemUI* card = Card("HC_Box", 100);
  card->purchaseButton->onClick.Invoke();
  EXPECT_TRUE(card->Purchasing());
  card->purchaseButton->onClick.Invoke();  // "Purchasing..." is still up
  ASSERT_TRUE(StepUntil([&] { return !card->Purchasing(); }, 2));
  EXPECT_EQ(wallets_->HardCurrency().Current(), 50);
  // A single entry: the second tap neither bought nor reported a failure.
  EXPECT_EQ(purchases_, std::vector<bool>{true});
  EXPECT_EQ(screen_->boxToOpen.id, "HC_Box");
  EXPECT_EQ(lootboxes_->Count("HC_Box"), 1);

  // Unclaimed, the box waits: the next tap opens it and takes no gems.
  screen_->boxToOpen = {};
  card->purchaseButton->onClick.Invoke();
  ASSERT_TRUE(StepUntil([&] { return screen_->boxToOpen.id == "HC_Box"; }, 2));
  EXPECT_EQ(wallets_->HardCurrency().Current(), 50);
  EXPECT_EQ(lootboxes_->Count("HC_Box"), 1);

  // Claimed, the next tap buys, and 50 gems do not cover it.
  screen_->OnLootboxScreenClick();
  screen_->skipButton->onClick.Invoke();
  // On a timeout the message names the animation state in which the screen got stuck.
  ASSERT_TRUE(StepUntil([&] { return ClaimInteractable(); })) << screen_->animator->GetCurrentAnimatorStateInfo(0).name;
  screen_->ClickClaimLootbox();
  EXPECT_EQ(lootboxes_->Count("HC_Box"), 0);
  card->purchaseButton->onClick.Invoke();
  ASSERT_TRUE(StepUntil([&] { return !card->Purchasing(); }, 3));
  // Two entries for three rounds: opening the waiting box reported no purchase, and the last tap
  // failed with 50 gems against 100.
  EXPECT_EQ(purchases_, (std::vector<bool>{true, false}));
  EXPECT_EQ(wallets_->HardCurrency().Current(), 50);
  EXPECT_EQ(lootboxes_->Count("HC_Box"), 0);
}

}  // namespace
