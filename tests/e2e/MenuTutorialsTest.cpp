// The four menu tutorials in the whole game, followed as a player taps: each
// starts when its moment comes, unlocks its tab, points at one control at a
// time (taps land through the focus, the shade takes the others) and ends on
// its last tap. Also what goes wrong on the way: a tap that buys nothing, a
// roulette that never ends, a relaunch between the lootbox gems and the box,
// content without its focus targets or texts, a card that goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoplaySession.h"
#include "core/CustomSaveHandler.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/screens/ItemSlotUI.h"
#include "items/screens/LootboxOfferUI.h"
#include "items/screens/LootboxOpeningUI.h"
#include "items/screens/RecycleShopUI.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "progression/CurrencyController.h"
#include "progression/PermanentUpgradeController.h"
#include "progression/PermanentUpgradeSettings.h"
#include "run/WorldController.h"
#include "screens/BottomBarUI.h"
#include "screens/IAPMenuUI.h"
#include "screens/LootboxTutorial.h"
#include "screens/MainMenuUI.h"
#include "screens/MenuTutorial.h"
#include "screens/TutorialController.h"
#include "screens/TutorialUI.h"
#include "screens/UIController.h"
#include "support/GameBoot.h"
#include "support/ReturningPlayer.h"
#include "support/SceneFixture.h"

namespace {

using qv::TutorialState;
using testsupport::Shown;

// Paths are object names joined by slashes from the root object down, the form that Shown, Find
// and ClickByName take here and that PathOf builds. Renaming or moving an object in the menu means
// changing its path here too.
constexpr const char* kUpgradesTab = "UIRoot/MainMenu/BottomBar/TabUpgrades";
constexpr const char* kShopTab = "UIRoot/MainMenu/BottomBar/TabShop";
constexpr const char* kRecycleTab = "UIRoot/MainMenu/BottomBar/TabRecycle";
constexpr const char* kUpgradeButton = "UIRoot/MainMenu/UpgradePanel/UpgradeButton";
constexpr const char* kFocus = "UIRoot/MainMenu/TutorialLayer/Focus";
constexpr const char* kBlocker = "UIRoot/MainMenu/TutorialLayer/Blocker";
constexpr const char* kExplanation = "UIRoot/MainMenu/TutorialExplanationPopup";
constexpr const char* kExplanationTap = "UIRoot/MainMenu/TutorialExplanationPopup/FullScreen";
constexpr const char* kHeadSlot = "UIRoot/MainMenu/UpgradePanel/EquipmentPanel/Head";
constexpr const char* kRecycleButton = "UIRoot/MainMenu/RecycleShop/Content/RecycleButton";
constexpr const char* kBoxBackdrop = "UIRoot/LootboxOpening/Content/Backdrop";
constexpr const char* kClaim = "UIRoot/LootboxOpening/Content/Overview/ClaimButton";

// Walks from the object up to the root and puts each parent's name in front: "Buy", then
// "Card/Buy", then "UIRoot/Card/Buy". The empty check keeps a slash from trailing after the first
// name. The object must not be null.
std::string PathOf(const platform::GameObject* go) {
  std::string path;
  for (const platform::Transform* t = &go->transform(); t; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path;
}

// The states Boot writes into the save before the launch. A test names just the tutorials it wants
// done, as in Boot({.upgrade = TutorialState::Completed}); the others stay NotStarted.
struct SavedTutorials {
  TutorialState upgrade = TutorialState::NotStarted;
  TutorialState equip = TutorialState::NotStarted;
  TutorialState lootbox = TutorialState::NotStarted;
};

// Boot writes a fresh save and launches; Relaunch launches on the save as it stands. Both fill the
// cached pointers the helpers read, so a helper may be called only after one of them has
// succeeded, and again only after a new launch once Quit was called.
class MenuTutorialGame : public testsupport::GameTest {
 protected:
  // A player past the first run, with the tutorials before the one under
  // test done; then the launch to the main menu.
  void Boot(const SavedTutorials& saved = {}) {
    // The save is edited while no game runs, so a test that boots twice calls Quit first. Each
    // Boot writes wallets and tutorial record anew and so discards the progress an earlier launch
    // in the same test made in them.
    testsupport::EditSaveStore(saves(), [&](qv::CustomSaveHandler& store) {
      // Empty wallets: the upgrade tutorial waits for the coins.
      EXPECT_TRUE(store.SetObject(qv::CurrencyController::persistedFieldName, qv::CurrencyState{}));
      // The recycle tutorial's state is not set here and keeps the record's default, so
      // SavedTutorials has no field for it.
      qv::TutorialControllerState record;
      record.ftueTutorial = TutorialState::Completed;
      record.playerUpgradeTutorial = saved.upgrade;
      record.playerEquipTutorial = saved.equip;
      record.lootboxTutorial = saved.lootbox;
      EXPECT_TRUE(store.SetObject(qv::TutorialController::kPersistedFieldName, record));
    });
    // A failed ASSERT inside a helper leaves just that helper. The tests therefore wrap these
    // calls in ASSERT_NO_FATAL_FAILURE, or they would go on with null pointers.
    Relaunch();
  }
  void Relaunch() {
    // A launch gives a new hub, so whatever was reached through the old one (controllers, screens,
    // cards) has to be fetched again.
    hub_ = LaunchToMenu();
    ASSERT_NE(hub_, nullptr);
    tutorials_ = hub_->tutorialController.Get();
    items_ = hub_->itemController.Get();
    ASSERT_NE(tutorials_, nullptr);
    ASSERT_NE(items_, nullptr);
  }
  qv::MainMenuUI* Menu() const { return hub_->uiController.Get()->mainMenuUI.get(); }
  qv::BottomBarUI* Bar() const { return Menu()->bottombar.get(); }
  bool Locked(qv::BottomBarType tab) const { return Bar()->Find(tab)->locked; }
  // Null when no tutorial is current and also when the current one is not a MenuTutorial, so a
  // null answer means that no menu tutorial runs.
  qv::MenuTutorial* Running() const { return dynamic_cast<qv::MenuTutorial*>(tutorials_->Current()); }
  qv::SoftCurrency& Coins() const { return hub_->currencies.Get()->SoftCurrency(); }
  qv::HardCurrency& Gems() const { return hub_->currencies.Get()->HardCurrency(); }
  qv::PermanentUpgradeController* Upgrades() const { return hub_->permanentUpgradeController.Get(); }
  void CompletedRunsOfTheFirstWorld(int runs) {
    // Works on a copy and hands the whole dictionary back through the setter; changing the copy
    // alone would not reach the controller. Entry 0 is world 0, and the counts of other worlds are
    // kept.
    qv::SerializableDictionary<int, int> index = hub_->worldController.Get()->NormalRunIndex();
    index[0] = runs;
    hub_->worldController.Get()->NormalRunIndex(index);
  }
  bool Tap(const std::string& path, int limit = 300) {
    // The click is tried only once the control is shown. False means that it did not appear within
    // the limit or that the click by name failed.
    return StepUntil([&] { return Shown(path); }, limit) && platform::EventSystem::ClickByName(path);
  }
  // A finger on the control's centre, routed through whatever is drawn
  // over it; answers what took the press.
  platform::GameObject* Press(const std::string& path) { return Press(platform::EventSystem::Find(path)); }
  // Unlike Tap, this goes by screen position, so the result shows whether the shade, the blocker
  // or the control itself got the press. Null comes back at once for a missing object or one
  // without a RectTransform.
  platform::GameObject* Press(platform::GameObject* go) {
    auto* rect = go ? go->GetComponent<platform::RectTransform>() : nullptr;
    if (!rect) return nullptr;
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and (300,
    // 260) give (200, 230).
    const platform::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    return platform::EventSystem::current()->ClickAt(centre);
  }
  // The focus's size against its target's rectangle times the multiplier.
  void ExpectFocusOn(int index) {
    // The index is the target's place in the menu's list, and the tests rely on that order: 0 for
    // the upgrade, 1 for the equip slots, 2 for the lootbox card, 3 and 4 for the two recycle
    // explanations. An index past the end throws from at() instead of reading beyond the list.
    const qv::TutorialFocusTarget& target = Menu()->tutorialFocusTargets.at(static_cast<size_t>(index));
    ASSERT_TRUE(target.targetTransform);
    qv::TutorialUI* layer = Menu()->tutorialUI.get();
    ASSERT_NE(layer, nullptr);
    const platform::Vector2 size = layer->tutorialFocus->rectTransform->sizeDelta();
    // A target 200 wide with a multiplier of 1.5 needs a focus 300 wide; the height follows the
    // same rule.
    EXPECT_FLOAT_EQ(size.x, target.targetTransform->rect().width * target.sizeMultipllier);
    EXPECT_FLOAT_EQ(size.y, target.targetTransform->rect().height * target.sizeMultipllier);
    EXPECT_TRUE(Shown(kFocus));
  }
  // The box's opening: the chest, each card, CLAIM.
  void OpenAndClaimTheBox() {
    qv::LootboxOpeningUI* opening = qv::LootboxOpeningUI::Shared(hub_);
    ASSERT_NE(opening, nullptr);
    ASSERT_TRUE(StepUntil([] { return Shown("UIRoot/LootboxOpening/Content/Chest"); }, 600));
    EXPECT_FALSE(Shown("UIRoot/LootboxOpening/Content/SkipButton")) << "no skip in the tutorial";
    Step(60);
    // The condition also acts: on each check it taps the backdrop to move the cards along, until
    // the overview is up. It then waits for CLAIM to be both shown and interactable, with 1800
    // steps as the limit for the whole opening.
    ASSERT_TRUE(StepUntil(
        [&] {
          // Once the overview is shown the taps stop, so that none lands on the backdrop behind it
          // while CLAIM is awaited.
          if (Shown(kBoxBackdrop) && !Shown("UIRoot/LootboxOpening/Content/Overview"))
            platform::EventSystem::ClickByName(kBoxBackdrop);
          return opening->ClaimButton->interactable() && Shown(kClaim);
        },
        60 * 30));
    ASSERT_TRUE(platform::EventSystem::ClickByName(kClaim));
  }
  // Makes the items without putting them in the inventory; the caller passes them to AddItems. A
  // count of zero gives an empty list, which the recycle test relies on when nine items are
  // already held.
  std::vector<qv::ItemPtr> Items(int count, qv::ItemSlotType slot) {
    std::vector<qv::ItemPtr> out;
    for (int i = 0; i < count; ++i) {
      qv::ItemPtr item = items_->CreateItem(qv::ItemRarity::Common, 1, false);
      // Slot and level requirement are overwritten after creation, so the test does not depend on
      // what CreateItem chose for them.
      item->slot = slot;
      item->levelReq = 1;
      out.push_back(item);
    }
    return out;
  }

  // Plain pointers into the running game, which the fixture does not delete. Relaunch sets them
  // anew.
  qv::GameController* hub_ = nullptr;
  qv::TutorialController* tutorials_ = nullptr;
  qv::ItemController* items_ = nullptr;
};

TEST_F(MenuTutorialGame, UpgradeTutorialComesWithTheCoinsAndOneTapThroughTheFocusBuysOneLevel) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  // The count starts from zero, so the later count of one level is exactly what this test's tap
  // bought.
  ASSERT_EQ(Upgrades()->GetAmountUpgraded(), 0);
  // Without the coins for an upgrade nothing starts and the tab stays locked.
  Step(30);
  EXPECT_EQ(Running(), nullptr);
  EXPECT_TRUE(Locked(qv::BottomBarType::PlayerUpgrades));

  int announced = 0;
  Menu()->OnUpgradeAnimationDone.AddListener([&](qv::PermanentUpgradeType, int, int) { ++announced; });
  // Three times the present price rather than once, so the later result of one level is not just a
  // wallet that held the price of one.
  Coins().AddSoftCurrency(Upgrades()->GetCurrentUpgradeCost() * 3);
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  EXPECT_EQ(Running()->tutorialStep(), qv::TutorialStep::PlayerUpgrade);
  EXPECT_TRUE(hub_->IsTutorial());
  EXPECT_FALSE(Locked(qv::BottomBarType::PlayerUpgrades));
  platform::GameObject* pizzazz = Bar()->Find(qv::BottomBarType::PlayerUpgrades)->specialNotificationPizzazz.get();
  ASSERT_NE(pizzazz, nullptr);
  EXPECT_TRUE(pizzazz->activeSelf()) << "the tab is highlighted";

  // A tap on another (locked) tab leaves the step as it is; the tab moves it on.
  platform::EventSystem::ClickByName(kShopTab);
  Step(2);
  // Step 0 waits for the tutorial's own tab; step 1, reached below, has the focus on the upgrade
  // button.
  EXPECT_EQ(Running()->step, 0);
  EXPECT_EQ(Bar()->CurrentButtonType(), qv::BottomBarType::WorldSelect);
  ASSERT_TRUE(Tap(kUpgradesTab));
  ASSERT_TRUE(StepUntil([] { return Shown(kFocus) && Shown(kExplanation); }, 60));
  Step(30);
  EXPECT_EQ(Running()->step, 1);
  ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(0));
  EXPECT_FALSE(Shown(kExplanationTap)) << "no tap-to-continue without a hide action";
  EXPECT_TRUE(Shown("UIRoot/MainMenu/TutorialLayer/Hand"));

  // The shade takes a tap on the map's tab; the button under the focus takes its own.
  const int cardsBefore = announced;
  // Just the fact that the tab did not get the press matters, so the test does not name the object
  // that took it.
  EXPECT_NE(Press("UIRoot/MainMenu/BottomBar/TabWorlds"), platform::EventSystem::Find("UIRoot/MainMenu/BottomBar/TabWorlds"));
  EXPECT_EQ(Press(kUpgradeButton), platform::EventSystem::Find(kUpgradeButton));
  Step(2);
  // The level is bought at the tap itself: it already counts two steps later, while the roulette
  // still plays.
  EXPECT_EQ(Upgrades()->GetAmountUpgraded(), 1) << "one tap, one level";
  EXPECT_TRUE(Shown(kBlocker)) << "the roulette plays behind the blocker";
  // The tutorial outlasts the purchase and ends after the roulette, for which 1200 steps are
  // allowed.
  ASSERT_TRUE(StepUntil([&] { return Running() == nullptr; }, 60 * 20));
  // The counter was read just before the presses, so the difference leaves out any announcement
  // made earlier.
  EXPECT_EQ(announced - cardsBefore, 1) << "the cards learn of one level";
  EXPECT_EQ(Upgrades()->GetAmountUpgraded(), 1);
  EXPECT_EQ(tutorials_->playerUpgradeTutorial(), TutorialState::Completed);
  EXPECT_FALSE(hub_->IsTutorial());
  EXPECT_FALSE(Shown(kBlocker));
  EXPECT_FALSE(Shown("UIRoot/MainMenu/TutorialLayer"));
  // The result is not checked here because the next line reports a popup that stayed.
  StepUntil([] { return !Shown(kExplanation); }, 60);
  EXPECT_FALSE(Shown(kExplanation));
}

TEST_F(MenuTutorialGame, AnUpgradeTapThatBuysNothingNeverLeavesTheMenuBlockedNorDoesAStuckRoulette) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  // The wallet is emptied first so that it then holds exactly one upgrade's price.
  Coins().RemoveSoftCurrency(Coins().Current());
  Coins().AddSoftCurrency(Upgrades()->GetCurrentUpgradeCost());
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  ASSERT_TRUE(Tap(kUpgradesTab));
  ASSERT_TRUE(StepUntil([] { return Shown(kFocus); }, 60));
  Step(30);
  // The coins go before the tap: the purchase is refused.
  Coins().RemoveSoftCurrency(Coins().Current());
  ASSERT_TRUE(platform::EventSystem::ClickByName(kUpgradeButton));
  Step(5);
  EXPECT_EQ(Upgrades()->GetAmountUpgraded(), 0);
  ASSERT_NE(Running(), nullptr);
  EXPECT_EQ(Running()->step, 1) << "still waiting for a tap that buys";
  EXPECT_FALSE(Shown(kBlocker));

  // With the coins back, a roulette that never lands: the blocker goes by itself.
  Coins().AddSoftCurrency(Upgrades()->GetCurrentUpgradeCost());
  // The settings are changed in the running game and before the tap. With both bounds at the same
  // large value no short delay can be picked, so the tutorial has to end without the roulette
  // landing.
  hub_->gameSettings->permanentUpgradeSettings->minDelay = 1000;
  hub_->gameSettings->permanentUpgradeSettings->maxDelay = 1000;
  // Brings the panel up to date with the refilled wallet before its button is tapped again.
  Menu()->UpdateUpgradeUI();
  ASSERT_TRUE(platform::EventSystem::ClickByName(kUpgradeButton));
  Step(5);
  // The purchase stands even though the roulette does not land; only the show is stuck.
  EXPECT_EQ(Upgrades()->GetAmountUpgraded(), 1);
  EXPECT_TRUE(Shown(kBlocker));
  // 900 steps are allowed for the blocker to give up by itself.
  ASSERT_TRUE(StepUntil([&] { return Running() == nullptr; }, 60 * 15));
  EXPECT_FALSE(Shown(kBlocker));
  EXPECT_FALSE(hub_->IsTutorial());
  EXPECT_EQ(tutorials_->playerUpgradeTutorial(), TutorialState::Completed);
}

TEST_F(MenuTutorialGame, ARunStartedFromTheMapPutsTheTutorialAsideAndNoneStartsDuringTheRun) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  Coins().AddSoftCurrency(Upgrades()->GetCurrentUpgradeCost() * 2);
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  // The map's play button is not behind the tutorial: the player may play.
  ASSERT_TRUE(TapPlayOnWorldZero());
  ASSERT_TRUE(StepUntil([&] { return Shown("UIRoot/InGameUI"); }, 600));
  EXPECT_EQ(Running(), nullptr);
  EXPECT_FALSE(hub_->IsTutorial()) << "the run's clock runs";
  EXPECT_EQ(tutorials_->playerUpgradeTutorial(), TutorialState::NotStarted) << "not saved as done";
  EXPECT_FALSE(Shown("UIRoot/MainMenu/TutorialLayer"));
  // Comparing the game time across 30 steps shows that the clock really moves, beyond what the
  // IsTutorial flag says.
  const float before = hub_->GameTime();
  Step(30);
  EXPECT_GT(hub_->GameTime(), before);
  // An item that can be worn comes in during the run: no tutorial starts until the menu.
  tutorials_->playerUpgradeTutorial(TutorialState::Completed);
  // With the upgrade tutorial marked done, a Head item is what starts the equip tutorial in the
  // menu, so the run is what holds it back here.
  ASSERT_TRUE(items_->inventory->AddItems(Items(1, qv::ItemSlotType::Head)));
  Step(30);
  EXPECT_EQ(Running(), nullptr);
}

TEST_F(MenuTutorialGame, EquipTutorialStartsOnTheOpenTabAndEndsAtTheTapOnASlot) {
  ASSERT_NO_FATAL_FAILURE(Boot({.upgrade = TutorialState::Completed}));
  EXPECT_FALSE(Locked(qv::BottomBarType::PlayerUpgrades));
  // The upgrades tab is open when the item comes in: the slots are shown at once.
  ASSERT_TRUE(Tap(kUpgradesTab));
  Step(40);
  ASSERT_EQ(Running(), nullptr);
  ASSERT_TRUE(items_->inventory->AddItems(Items(1, qv::ItemSlotType::Head)));
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  EXPECT_EQ(Running()->tutorialStep(), qv::TutorialStep::PlayerEquip);
  // Step 0 would wait for the tap on the tab. The tab is already open, so the tutorial stands at
  // step 1 from the start.
  EXPECT_EQ(Running()->step, 1);
  Step(30);
  ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(1));
  EXPECT_EQ(Press(kHeadSlot), platform::EventSystem::Find(kHeadSlot));
  // No step lies between the press and this check: the tutorial ends within the tap itself.
  EXPECT_EQ(Running(), nullptr);
  EXPECT_EQ(tutorials_->playerEquipTutorial(), TutorialState::Completed);
  // The tap opened the item popup, which the player may now close.
  EXPECT_TRUE(StepUntil([] { return Shown("UIRoot/InventoryPopup"); }, 60));
}

TEST_F(MenuTutorialGame, LootboxTutorialWaitsForTwoRunsAndPaysTheBoxOnceAcrossARelaunch) {
  ASSERT_NO_FATAL_FAILURE(Boot({.upgrade = TutorialState::Completed, .equip = TutorialState::Completed}));
  // With no gems left from elsewhere, the balance checked below is exactly what the tutorial paid
  // out.
  Gems().RemoveHardCurrency(Gems().Current());
  CompletedRunsOfTheFirstWorld(1);
  Step(30);
  EXPECT_EQ(Running(), nullptr) << "one completed run of world 0 is not enough";
  EXPECT_TRUE(Locked(qv::BottomBarType::Shop));
  CompletedRunsOfTheFirstWorld(2);
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  EXPECT_FALSE(Locked(qv::BottomBarType::Shop));
  ASSERT_TRUE(Tap(kShopTab));
  Step(30);
  // The card is a member of LootboxTutorial, so the general MenuTutorial pointer is not enough.
  auto* tutorial = dynamic_cast<qv::LootboxTutorial*>(Running());
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(tutorial->lootBox);
  const int cost = tutorial->lootBox->LootboxCost();
  ASSERT_GT(cost, 0);
  EXPECT_EQ(Gems().Current(), cost) << "exactly the box's price";
  ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(2));
  // The card's notification border frames it and leaves its price and buy button clear.
  {
    platform::GameObject* border = tutorial->lootBox->notificationBorder.get();
    ASSERT_TRUE(border && border->activeInHierarchy());
    // Turns two opposite corners into position and size: (10, 20) and (110, 70) become x 10, y 20,
    // width 100, height 50. The object needs a RectTransform.
    auto worldRect = [](const platform::GameObject* go) {
      const auto corners = go->GetComponent<platform::RectTransform>()->GetWorldCorners();
      return platform::UIRect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    };
    // The comparisons are strict, so rectangles that merely touch do not overlap: spans 0 to 10
    // and 10 to 20 fail on 10 < 10.
    auto overlap = [](const platform::UIRect& a, const platform::UIRect& b) {
      return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    };
    const platform::UIRect card = worldRect(tutorial->lootBox->gameObject());
    int drawn = 0;
    for (platform::Graphic* g : border->GetComponentsInChildren<platform::Graphic>()) {
      // Pieces that are inactive or fully transparent cover nothing, so they are left out of the
      // check and of the count.
      if (!g->gameObject()->activeInHierarchy() || g->color.a <= 0) continue;
      ++drawn;
      const platform::UIRect piece = worldRect(g->gameObject());
      for (const platform::GameObject* clear :
           {tutorial->lootBox->priceText->gameObject(), tutorial->lootBox->purchaseButton->gameObject()})
        EXPECT_FALSE(overlap(piece, worldRect(clear))) << g->gameObject()->name() << " covers " << clear->name();
      // Along the card's edge, not across it.
      EXPECT_TRUE(piece.xMin() <= card.xMin() + 8 || piece.xMax() >= card.xMax() - 8 ||
                  piece.yMin() <= card.yMin() + 8 || piece.yMax() >= card.yMax() - 8)
          << g->gameObject()->name();
    }
    // Without this count the loop would also pass for a border that draws nothing.
    EXPECT_GT(drawn, 0) << "the border shows";
  }

  // Gone before the box was bought: the next launch runs the tutorial again, without new gems.
  Quit();
  // Relaunch and not Boot: Boot would empty the wallet and hide whether the gems were paid twice.
  ASSERT_NO_FATAL_FAILURE(Relaunch());
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  ASSERT_TRUE(Tap(kShopTab));
  Step(30);
  // The earlier pointer belongs to the game that was quit, so the tutorial and its card are looked
  // up again.
  tutorial = dynamic_cast<qv::LootboxTutorial*>(Running());
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(tutorial->lootBox);
  // A second payment would show as twice the price here.
  EXPECT_EQ(Gems().Current(), cost);

  platform::GameObject* buyButton = tutorial->lootBox->purchaseButton->gameObject();
  // The path is built from the button that the tutorial holds, and Press then finds the button
  // again by that path.
  const std::string buy = PathOf(buyButton);
  EXPECT_EQ(Press(buy), buyButton) << "the card's button takes the tap through the focus";
  ASSERT_NO_FATAL_FAILURE(OpenAndClaimTheBox());
  EXPECT_EQ(Running(), nullptr);
  EXPECT_EQ(tutorials_->lootboxTutorial(), TutorialState::Completed);
  // The price was paid in once and spent once, which leaves nothing.
  EXPECT_EQ(Gems().Current(), 0);
  qv::LootboxOfferUI* shop = Menu()->iapMenuUI ? Menu()->iapMenuUI->lootboxOfferUI.get() : nullptr;
  ASSERT_NE(shop, nullptr);
  Step(2);
  EXPECT_EQ(shop->GetTutorialLootBox(), nullptr) << "the tutorial card is gone";
}

TEST_F(MenuTutorialGame, RecycleTutorialWaitsForTenItemsThenExplainsAndEndsAtTheRecycleTap) {
  ASSERT_NO_FATAL_FAILURE(Boot({.upgrade = TutorialState::Completed,
                                .equip = TutorialState::Completed,
                                .lootbox = TutorialState::Completed}));
  CompletedRunsOfTheFirstWorld(2);
  // With the lootbox tutorial done the start pack is offered over the menu;
  // this player says no first.
  const std::string noThanks = "UIRoot/MainMenu/OfferStartPackPopup/Panel/Quit";
  if (Shown(noThanks)) { ASSERT_TRUE(platform::EventSystem::ClickByName(noThanks)); }
  Step(30);
  // The player may already own items, so the test fills up to nine from what is held: with 2 held
  // it adds 7, and the single item added later makes ten.
  const int held = items_->inventory->GetTotalCount();
  ASSERT_LE(held, 9);
  ASSERT_TRUE(items_->inventory->AddItems(Items(9 - held, qv::ItemSlotType::Gun)));
  Step(30);
  EXPECT_EQ(Running(), nullptr) << "nine items";
  EXPECT_TRUE(Locked(qv::BottomBarType::Recycle));
  ASSERT_TRUE(items_->inventory->AddItems(Items(1, qv::ItemSlotType::Gun)));
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  EXPECT_EQ(Running()->tutorialStep(), qv::TutorialStep::RecycleTutorial);

  ASSERT_TRUE(Tap(kRecycleTab));
  ASSERT_TRUE(StepUntil([] { return Shown(kExplanationTap); }, 60));
  Step(30);
  ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(3));
  EXPECT_TRUE(Shown(kBlocker));
  // The blocker takes the recycle button's tap; the explanation is tapped away.
  EXPECT_NE(Press(kRecycleButton), platform::EventSystem::Find(kRecycleButton));
  ASSERT_TRUE(platform::EventSystem::ClickByName(kExplanationTap));
  // The same popup has to show again with the second explanation; only then does the tutorial
  // stand at step 2.
  ASSERT_TRUE(StepUntil([] { return Shown(kExplanationTap); }, 60));
  Step(30);
  EXPECT_EQ(Running()->step, 2);
  ASSERT_NO_FATAL_FAILURE(ExpectFocusOn(4));
  // The second tap dismisses the last explanation and lifts the blocker, which frees the item
  // slots and the recycle button.
  ASSERT_TRUE(platform::EventSystem::ClickByName(kExplanationTap));
  Step(30);
  EXPECT_FALSE(Shown(kBlocker));

  // An item picked, RECYCLE.
  auto* screen = dynamic_cast<qv::RecycleShopUI*>(Menu()->recycleShopUI.get());
  ASSERT_NE(screen, nullptr);
  qv::ItemSlotUI* worst = screen->GetWorstItemSlot();
  ASSERT_NE(worst, nullptr);
  // The slot is pressed through its object, as it has no path among the constants. It must be
  // selected before RECYCLE is pressed.
  EXPECT_EQ(Press(worst->slotButton->gameObject()), worst->slotButton->gameObject());
  ASSERT_TRUE(worst->selected());
  EXPECT_EQ(Press(kRecycleButton), platform::EventSystem::Find(kRecycleButton));
  EXPECT_EQ(Running(), nullptr);
  EXPECT_EQ(tutorials_->recycleTutorial(), TutorialState::Completed);
  EXPECT_FALSE(hub_->IsTutorial());
}

TEST_F(MenuTutorialGame, MissingFocusTargetsTextsOrCardEndTheTutorialWithALogLineAndTheClockRuns) {
  // One capture spans all three launches below. Each part looks for a different message, so a line
  // from an earlier part cannot satisfy a later check.
  testsupport::LogCapture log;
  // No focus targets: the upgrade tutorial ends at its first focus.
  ASSERT_NO_FATAL_FAILURE(Boot());
  // The list is cleared before the coins arrive, so the tutorial still starts and first misses its
  // target when the tab is opened.
  Menu()->tutorialFocusTargets.clear();
  Coins().AddSoftCurrency(Upgrades()->GetCurrentUpgradeCost() * 2);
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  ASSERT_TRUE(Tap(kUpgradesTab));
  Step(5);
  EXPECT_EQ(Running(), nullptr);
  EXPECT_FALSE(hub_->IsTutorial());
  EXPECT_TRUE(log.Contains("has no focus target 0"));
  EXPECT_FALSE(Shown(kFocus) && Shown("UIRoot/MainMenu/TutorialLayer"));
  Quit();

  // No explanation texts and the card destroyed while in focus.
  ASSERT_NO_FATAL_FAILURE(Boot({.upgrade = TutorialState::Completed, .equip = TutorialState::Completed}));
  // A missing text is logged but does not end the tutorial: the focus still shows below, and it
  // takes the loss of the card to end it.
  tutorials_->explanationPopupData.clear();
  CompletedRunsOfTheFirstWorld(2);
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  ASSERT_TRUE(Tap(kShopTab));
  Step(30);
  auto* tutorial = dynamic_cast<qv::LootboxTutorial*>(Running());
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(log.Contains("no explanation text 2"));
  EXPECT_TRUE(Shown(kFocus));
  hub_->gameObject()->scene()->Destroy(tutorial->lootBox->gameObject());
  // A few steps must pass before the checks, so that the tutorial can notice that its card is
  // gone.
  Step(3);
  EXPECT_EQ(Running(), nullptr);
  EXPECT_FALSE(hub_->IsTutorial());
  EXPECT_TRUE(log.Contains("the control in focus is gone"));
  Quit();

  // No tutorial card at all.
  ASSERT_NO_FATAL_FAILURE(Boot({.upgrade = TutorialState::Completed, .equip = TutorialState::Completed}));
  // The argument true includes inactive objects in the search, since the tutorial has not started
  // yet.
  auto* lootbox = hub_->gameObject()->GetComponentInChildren<qv::LootboxTutorial>(true);
  ASSERT_NE(lootbox, nullptr);
  // The link is replaced before the two runs are set, so the tutorial starts normally and finds no
  // card once the shop tab is open.
  lootbox->links.GetTutorialLootBox = [] { return nullptr; };
  CompletedRunsOfTheFirstWorld(2);
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  ASSERT_TRUE(Tap(kShopTab));
  Step(3);
  EXPECT_EQ(Running(), nullptr);
  EXPECT_TRUE(log.Contains("no tutorial lootbox card"));
}

TEST_F(MenuTutorialGame, ThePilotFollowsTheUpgradeTutorialByTappingWhatIsInFocus) {
  testsupport::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(Boot());
  Coins().AddSoftCurrency(Upgrades()->GetCurrentUpgradeCost() * 2);
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  qv::app::AutoplaySession session(1, 7u, nullptr);
  // Waits for the Completed state rather than for Running() to be null, which would also hold for
  // a tutorial put aside unfinished. The limit is 3600 steps.
  ASSERT_TRUE(PilotUntil(session, [&] { return tutorials_->playerUpgradeTutorial() == TutorialState::Completed; },
                         60 * 60));
  // The wallet held twice the first price, yet following the tutorial bought a single level.
  EXPECT_EQ(Upgrades()->GetAmountUpgraded(), 1);
  EXPECT_TRUE(log.Contains("autoplay: reading UIRoot/MainMenu/TutorialLayer"));
}

// The start pack is offered over the menu once the lootbox tutorial is done,
// and can stand over the recycle tutorial's screen: the pilot says no to it
// first, then follows the tutorial to its recycle tap.
TEST_F(MenuTutorialGame, ThePilotDeclinesTheStartPackOverTheRecycleTutorialAndFinishesIt) {
  ASSERT_NO_FATAL_FAILURE(Boot({.upgrade = TutorialState::Completed,
                                .equip = TutorialState::Completed,
                                .lootbox = TutorialState::Completed}));
  CompletedRunsOfTheFirstWorld(2);
  Step(30);
  const int held = items_->inventory->GetTotalCount();
  // Fills up to exactly ten items in one go: with 3 held, 7 are added.
  ASSERT_TRUE(items_->inventory->AddItems(Items(10 - held, qv::ItemSlotType::Gun)));
  ASSERT_TRUE(StepUntil([&] { return Running() != nullptr; }, 10));
  // The popup is left standing on purpose: unlike the recycle test above, this one leaves the
  // refusal to the pilot.
  ASSERT_TRUE(Shown("UIRoot/MainMenu/OfferStartPackPopup/Panel/Quit")) << "the pack stands over the tutorial";
  qv::app::AutoplaySession session(1, 7u, nullptr);
  // The limit is 7200 steps, twice that of the upgrade tutorial, as the pilot has the offer, two
  // explanations and the recycling to get through.
  ASSERT_TRUE(PilotUntil(session, [&] { return tutorials_->recycleTutorial() == TutorialState::Completed; },
                         60 * 120));
  EXPECT_FALSE(Shown("UIRoot/MainMenu/OfferStartPackPopup"));
}

}  // namespace
