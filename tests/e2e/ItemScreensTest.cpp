// The item screens in the whole game, driven by name as a player taps them,
// in one session and a restart: the upgrades tab's equipment panel opens the
// inventory popup, an item is equipped from it (the hero's stats follow and
// the menu's hero wears it); then the Recycle tab, Select All until the
// chest is full, the confirmation, the recycle box opening over the menu,
// its claim; and after the next launch the box's items are in the inventory.
// The menu's chest opens two boxes one after the other, and the second is
// drawn as large as the first; a tab still locked shows no dot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/CustomSaveHandler.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/ItemSocketController.h"
#include "items/LootboxController.h"
#include "items/LootboxSettings.h"
#include "items/RecycleController.h"
#include "items/screens/LootboxOpeningUI.h"
#include "items/screens/RecycleShopUI.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "progression/CurrencyController.h"
#include "progression/PermanentUpgradeController.h"
#include "run/UpgradeType.h"
#include "screens/BottomBarUI.h"
#include "screens/MainMenuPlayer.h"
#include "screens/MainMenuUI.h"
#include "screens/PermanentUpgradeUI.h"
#include "screens/TutorialController.h"
#include "screens/UIController.h"
#include "support/GameBoot.h"
#include "support/Outbox.h"
#include "support/ReturningPlayer.h"

namespace {

using qv::ItemSlotType;
using testsupport::Shown;

constexpr const char* kUpgradesTab = "UIRoot/MainMenu/BottomBar/TabUpgrades";
constexpr const char* kRecycleTab = "UIRoot/MainMenu/BottomBar/TabRecycle";
constexpr const char* kPanel = "UIRoot/MainMenu/UpgradePanel/EquipmentPanel";
constexpr const char* kHeadSlot = "UIRoot/MainMenu/UpgradePanel/EquipmentPanel/Head";
constexpr const char* kHeadDot = "UIRoot/MainMenu/UpgradePanel/EquipmentPanel/Head/Dot";
constexpr const char* kHeadIcon = "UIRoot/MainMenu/UpgradePanel/EquipmentPanel/Head/Icon";
constexpr const char* kPopup = "UIRoot/InventoryPopup";
constexpr const char* kEquip = "UIRoot/InventoryPopup/Window/Buttons/Equip";
constexpr const char* kUnequip = "UIRoot/InventoryPopup/Window/Buttons/Unequip";
constexpr const char* kSelectAll = "UIRoot/MainMenu/RecycleShop/Content/SelectAll";
constexpr const char* kRecycle = "UIRoot/MainMenu/RecycleShop/Content/RecycleButton";
constexpr const char* kRecycleContent = "UIRoot/MainMenu/RecycleShop/Content";
constexpr const char* kSure = "UIRoot/DialogBox/Box/Yes";
constexpr const char* kSkip = "UIRoot/LootboxOpening/Content/SkipButton";
constexpr const char* kClaim = "UIRoot/LootboxOpening/Content/Overview/ClaimButton";
constexpr const char* kMenuChest = "UIRoot/MainMenu/PendingChest/Chest";
constexpr const char* kBoxBackdrop = "UIRoot/LootboxOpening/Content/Backdrop";
constexpr const char* kBoxChest = "UIRoot/LootboxOpening/Content/Chest";

class ItemGame : public testsupport::GameTest {
 protected:
  // A returning player's launch to the main menu; the hub and the item
  // controllers are then at hand.
  void Boot() {
    hub_ = LaunchToMenu();
    ASSERT_NE(hub_, nullptr);
    items_ = hub_->itemController.Get();
    ASSERT_TRUE(items_ && items_->inventory && items_->equipment && items_->recycle && items_->lootboxes);
  }
  // Taps by name once the control is on screen.
  bool Tap(const std::string& path, int limit = 300) {
    return StepUntil([&] { return Shown(path); }, limit) && platform::EventSystem::ClickByName(path);
  }
  qv::MainMenuUI* Menu() const { return hub_->uiController.Get()->mainMenuUI.get(); }
  // The tabs past the map unlock with their tutorials; the bar is told
  // that the upgrades' and the recycling's have run.
  void UnlockItemTabs() {
    qv::BottomBarUI* bar = Menu()->bottombar.get();
    bar->tutorialCompleted = [](qv::BottomBarType t) {
      return t == qv::BottomBarType::PlayerUpgrades || t == qv::BottomBarType::Recycle;
    };
    bar->OnTutorialInit();
  }

  qv::GameController* hub_ = nullptr;
  qv::ItemController* items_ = nullptr;
};

TEST_F(ItemGame, EquipFromTheInventoryRecycleIntoTheChestClaimItsBoxAndFindItsItemsAfterARestart) {
  ReturningPlayer();
  ASSERT_NO_FATAL_FAILURE(Boot());
  qv::InventoryController* inventory = items_->inventory.get();
  qv::PermanentUpgradeController* upgrades = hub_->permanentUpgradeController.Get();
  ASSERT_NE(upgrades, nullptr);
  std::map<qv::PermanentUpgradeType, int> announced;
  upgrades->OnUpgrade.AddListener(this, "seen", [&](qv::PermanentUpgradeType t, int, int value) {
    announced[t] = value;
  });
  const int health = upgrades->ProcessUpgrade(qv::PermanentUpgradeType::Health, true, true);
  const int damage = upgrades->ProcessUpgrade(qv::PermanentUpgradeType::Damage, true, true);
  ASSERT_EQ(items_->equipment->GetEquipped(ItemSlotType::Head), nullptr);

  // A helmet from a run: +30 health (3 ranks of 10) and +8 % damage (2 ranks of 4 %).
  auto helmet = std::make_shared<qv::EquipableItemData>();
  helmet->name = "Test Helmet";
  helmet->slot = ItemSlotType::Head;
  helmet->rarity = qv::ItemRarity::Rare;
  helmet->levelReq = 1;
  helmet->itemScore = 10;
  helmet->itemVisualID = 1;
  helmet->stats = {{qv::ItemStatCatagory::Health, qv::ItemStatType::Flat, 3},
                   {qv::ItemStatCatagory::Damage, qv::ItemStatType::Percentage, 2}};
  ASSERT_TRUE(inventory->AddItem(helmet));
  const std::string helmetText = helmet->ToString();

  // The upgrades tab, the Head slot with its new-item dot, Equip.
  UnlockItemTabs();
  ASSERT_TRUE(Tap(kUpgradesTab));
  Step(40);
  ASSERT_TRUE(Shown(kPanel));
  ASSERT_TRUE(Shown(kHeadDot));  // a new item waits
  ASSERT_TRUE(platform::EventSystem::ClickByName(kHeadSlot));
  ASSERT_TRUE(StepUntil([&] { return Shown(kPopup); }, 30));
  Step(20);
  EXPECT_TRUE(Shown(kEquip));
  EXPECT_FALSE(Shown(kUnequip));

  ASSERT_TRUE(platform::EventSystem::ClickByName(kEquip));
  EXPECT_EQ(items_->equipment->GetEquipped(ItemSlotType::Head), helmet);
  EXPECT_FALSE(inventory->Holds(helmet));
  EXPECT_EQ(announced[qv::PermanentUpgradeType::Health], health + 30);
  EXPECT_EQ(announced[qv::PermanentUpgradeType::Damage], static_cast<int>(std::ceil(damage * 1.08f)));
  // The popup closes half a second later; the slot shows the helmet, its mark gone.
  ASSERT_TRUE(StepUntil([&] { return !Shown(kPopup); }, 90));
  EXPECT_TRUE(helmet->seen);
  EXPECT_FALSE(Shown(kHeadDot));
  EXPECT_TRUE(Shown(kHeadIcon));
  // The menu's hero wears it.
  auto* hero = dynamic_cast<qv::MainMenuPlayer*>(Menu()->mainMenuPlayer.get());
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(hero->sockets);
  ASSERT_TRUE(StepUntil([&] { return hero->sockets->ModelAt(ItemSlotType::Head) != nullptr; }, 10));

  // Further runs' loot: head items worth the whole recycle target.
  qv::RecycleProgress& progress = items_->recycle->GetProgress();
  const int target = progress.currentTarget;
  ASSERT_GT(target, 0);
  std::vector<qv::ItemPtr> loot;
  int worth = 0;
  while (worth < target + progress.currentAmount) {
    qv::ItemPtr item = items_->CreateItem(qv::ItemRarity::Common, 1, false);
    ASSERT_NE(item, nullptr);
    item->slot = ItemSlotType::Head;
    worth += item->itemScore;
    loot.push_back(item);
  }
  ASSERT_TRUE(inventory->AddItems(loot));
  const int before = inventory->GetTotalCount();

  // The Recycle tab: Select All, RECYCLE, "Sure!".
  ASSERT_TRUE(Tap(kRecycleTab));
  ASSERT_TRUE(Tap(kSelectAll));
  auto* screen = Menu()->gameObject()->GetComponentInChildren<qv::RecycleShopUI>(true);
  ASSERT_NE(screen, nullptr);
  const size_t picked = screen->RecycleList().size();
  ASSERT_GT(picked, 0u);
  ASSERT_TRUE(Tap(kRecycle));
  ASSERT_TRUE(Tap(kSure));
  EXPECT_EQ(inventory->GetTotalCount(), before - static_cast<int>(picked));

  // The chest fills, the recycle box opens over the menu and is claimed.
  qv::LootboxOpeningUI* opening = qv::LootboxOpeningUI::Shared(hub_);
  ASSERT_NE(opening, nullptr);
  ASSERT_TRUE(StepUntil([&] { return opening->boxToOpen.type == qv::LootboxType::Recycle && Shown(kSkip); }, 600));
  const std::vector<qv::ItemPtr> prize = opening->boxToOpen.loot;
  ASSERT_FALSE(prize.empty());
  ASSERT_TRUE(Tap(kSkip));
  ASSERT_TRUE(StepUntil([&] { return opening->ClaimButton->interactable(); }, 120));
  ASSERT_TRUE(Tap(kClaim));
  for (const qv::ItemPtr& item : prize) EXPECT_TRUE(inventory->Holds(item));
  EXPECT_TRUE(StepUntil([&] { return Shown(kRecycleContent); }, 120));
  std::vector<std::string> names;
  for (const qv::ItemPtr& item : prize) names.push_back(item->ToString());
  Quit();

  // The next launch: the box's items are in the inventory, the box is gone,
  // and the helmet is still worn.
  ASSERT_NO_FATAL_FAILURE(Boot());
  int found = 0;
  for (auto& [slot, list] : items_->inventory->Items())
    for (const qv::ItemPtr& item : list)
      for (const std::string& name : names) found += item && item->ToString() == name;
  EXPECT_GE(found, static_cast<int>(names.size()));
  EXPECT_EQ(items_->lootboxes->Count("R_RecyBox"), 0);
  EXPECT_EQ(items_->inventory->GetTotalCount(),
            before - static_cast<int>(picked) + static_cast<int>(prize.size()));
  const qv::ItemPtr worn = items_->equipment->GetEquipped(ItemSlotType::Head);
  ASSERT_NE(worn, nullptr);
  EXPECT_EQ(worn->ToString(), helmetText);
}

// The chest's width on the canvas as drawn, in canvas units.
float DrawnWidth(const std::string& path) {
  platform::GameObject* go = platform::EventSystem::Find(path);
  auto* rect = go ? go->GetComponent<platform::RectTransform>() : nullptr;
  if (!rect || !go->activeInHierarchy()) return 0;
  const auto corners = rect->GetWorldCorners();
  return std::fabs(corners[2].x - corners[0].x);
}

TEST_F(ItemGame, TwoBoxesFromTheMenuChestAreEachDrawnAtFullSizeAndOpenToTheirClaim) {
  ReturningPlayer();
  ASSERT_NO_FATAL_FAILURE(Boot());
  const std::string id = hub_->gameSettings->lootboxSettings->GetIDFromType(qv::LootboxType::HardCurrency);
  ASSERT_FALSE(id.empty());
  items_->lootboxes->AddLootbox(id);
  items_->lootboxes->AddLootbox(id);
  qv::LootboxOpeningUI* opening = qv::LootboxOpeningUI::Shared(hub_);
  ASSERT_NE(opening, nullptr);

  std::vector<float> widths;
  for (int box = 0; box < 2; ++box) {
    SCOPED_TRACE("box " + std::to_string(box + 1));
    ASSERT_TRUE(Tap(kMenuChest));
    ASSERT_TRUE(StepUntil([] { return Shown(kBoxChest); }, 120));
    // The chest has grown in and waits for the tap.
    Step(60);
    widths.push_back(DrawnWidth(kBoxChest));
    ASSERT_TRUE(Tap(kBoxBackdrop));
    // Each card is tapped away until the overview's claim comes up.
    ASSERT_TRUE(StepUntil(
        [&] {
          if (opening->lootCard && opening->lootCard->isSpawning == 1) platform::EventSystem::ClickByName(kBoxBackdrop);
          return opening->ClaimButton->interactable();
        },
        60 * 30));
    const int before = items_->lootboxes->Count(id);
    ASSERT_TRUE(Tap(kClaim));
    EXPECT_EQ(items_->lootboxes->Count(id), before - 1);
    Step(60);
  }
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_GT(widths[0], 100.0f);
  // The closing animation shrank the screen; the next opening draws it whole.
  EXPECT_NEAR(widths[1], widths[0], widths[0] * 0.02f);
  EXPECT_EQ(items_->lootboxes->Count(id), 0);
}

TEST_F(ItemGame, ALockedTabShowsNoDotAndAnAffordableUpgradeOpensItsTabThroughTheTutorial) {
  ReturningPlayer();
  // Empty wallets: the upgrade tutorial waits for the coins.
  testsupport::EditSaveStore(saves(), [](qv::CustomSaveHandler& store) {
    EXPECT_TRUE(store.SetObject(qv::CurrencyController::persistedFieldName, qv::CurrencyState{}));
  });
  ASSERT_NO_FATAL_FAILURE(Boot());
  qv::TutorialController* tutorials = hub_->tutorialController.Get();
  ASSERT_NE(tutorials, nullptr);
  qv::BottomBarUI* bar = Menu()->bottombar.get();
  // The recycle tab's dot is due once the lootbox tutorial is done; the tab
  // stays locked until the recycle tutorial has run, and shows none.
  const std::string recycleDot = std::string(kRecycleTab) + "/Dot";
  tutorials->playerUpgradeTutorial(qv::TutorialState::Completed);
  tutorials->playerEquipTutorial(qv::TutorialState::Completed);
  tutorials->lootboxTutorial(qv::TutorialState::Completed);
  bar->UpdateNotifications();
  Step(2);
  ASSERT_TRUE(bar->Find(qv::BottomBarType::Recycle)->locked);
  EXPECT_FALSE(Shown(recycleDot)) << "the recycle tab is locked until its tutorial";
  bar->UnlockButton(qv::BottomBarType::Recycle);
  bar->UpdateNotifications();
  Step(2);
  EXPECT_TRUE(Shown(recycleDot));

  // Coins for an upgrade with its tutorial not done: the tutorial opens the
  // upgrades tab, and the affordable upgrade shows its dot there.
  tutorials->playerUpgradeTutorial(qv::TutorialState::NotStarted);
  qv::PermanentUpgradeController* upgrades = hub_->permanentUpgradeController.Get();
  ASSERT_NE(upgrades, nullptr);
  const std::string dot = std::string(kUpgradesTab) + "/Dot";
  ASSERT_TRUE(bar->Find(qv::BottomBarType::PlayerUpgrades)->locked);
  EXPECT_FALSE(Shown(dot));
  hub_->currencies.Get()->SoftCurrency().AddSoftCurrency(qv::BigValue(1e9));
  ASSERT_TRUE(upgrades->CanAffordUpgrade());
  ASSERT_TRUE(StepUntil([&] { return tutorials->IsActive(); }, 10));
  bar->UpdateNotifications();
  Step(2);
  EXPECT_FALSE(bar->Find(qv::BottomBarType::PlayerUpgrades)->locked);
  EXPECT_TRUE(Shown(dot));
}

// The score properties follow the worn items as the player equips and
// takes them off, and a run's end reports what the worn items carry.
TEST_F(ItemGame, EquippingReportsTheScoresAndTheRunsEndReportsTheWornItems) {
  ReturningPlayer();
  ASSERT_NO_FATAL_FAILURE(Boot());
  qv::EquipmentController* equipment = items_->equipment.get();
  const int epicBefore = equipment->GetRarityItemScore(qv::ItemRarity::Epic);
  const int totalBefore = equipment->GetTotalItemScore();
  auto helmet = std::make_shared<qv::EquipableItemData>();
  helmet->name = "Bouncing Helmet";
  helmet->slot = ItemSlotType::Head;
  helmet->rarity = qv::ItemRarity::Epic;
  helmet->levelReq = 1;
  helmet->itemScore = 12;
  helmet->itemVisualID = 1;
  helmet->upgrade = qv::UpgradeType::Bounce;
  ASSERT_TRUE(items_->inventory->AddItem(helmet));

  UnlockItemTabs();
  ASSERT_TRUE(Tap(kUpgradesTab));
  Step(40);
  // Equip, take off, equip again: each change sets the rarity's score and the
  // total. Equipping closes the popup; taking off leaves it open.
  struct Change {
    const char* button;
    int epic;
    int total;
  };
  const Change changes[] = {{kEquip, epicBefore + 12, totalBefore + 12},
                            {kUnequip, epicBefore, totalBefore},
                            {kEquip, epicBefore + 12, totalBefore + 12}};
  std::size_t reported = 0;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.button);
    if (!Shown(kPopup)) {
      ASSERT_TRUE(Tap(kHeadSlot));
      ASSERT_TRUE(StepUntil([&] { return Shown(kPopup); }, 30));
      Step(20);
    }
    ASSERT_TRUE(Tap(c.button, 60));
    if (c.button == kEquip)
      ASSERT_TRUE(StepUntil([&] { return !Shown(kPopup); }, 90));
    else
      Step(20);
    const std::vector<nlohmann::json> lines = testsupport::ReadOutbox(saves());
    const std::vector<nlohmann::json> epic = testsupport::OutboxProperty(lines, "epic_score");
    const std::vector<nlohmann::json> total = testsupport::OutboxProperty(lines, "total_items_score");
    ASSERT_EQ(epic.size(), reported + 1);
    ASSERT_EQ(total.size(), reported + 1);
    EXPECT_EQ(epic.back(), c.epic);
    EXPECT_EQ(total.back(), c.total);
    ++reported;
  }
  EXPECT_TRUE(testsupport::OutboxProperty(testsupport::ReadOutbox(saves()), "rare_score").empty())
      << "only the changed item's rarity is reported";

  // A run with the helmet on, left from the pause menu.
  ASSERT_TRUE(Tap("UIRoot/MainMenu/BottomBar/TabWorlds"));
  ASSERT_TRUE(TapPlayOnWorldZero());
  ASSERT_TRUE(Tap("UIRoot/InGameUI/HUD/PauseButton", 300));
  ASSERT_TRUE(Tap("UIRoot/InGameUI/PauseMenu/Menu/Panel/Quit", 120));
  ASSERT_TRUE(Tap("UIRoot/InGameUI/PauseMenu/Menu/QuitConfirmation/Panel/Confirm", 120));
  ASSERT_TRUE(StepUntil([] { return Shown("UIRoot/MainMenu"); }, 300));
  const std::vector<nlohmann::json> ends =
      testsupport::OutboxEvents(testsupport::ReadOutbox(saves()), "run_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(testsupport::EventParameter(ends[0], "total_items_item_score"), totalBefore + 12);
  const nlohmann::json skills = testsupport::EventParameter(ends[0], "items_skills");
  ASSERT_TRUE(skills.is_array()) << ends[0].dump();
  EXPECT_NE(std::find(skills.begin(), skills.end(), "Bounce"), skills.end()) << skills.dump();
  EXPECT_EQ(testsupport::EventParameter(ends[0], "cause_of_death"), "Player Quit");
}

}  // namespace

namespace {

TEST_F(ItemGame, TheUpgradeCardsFollowAnItemPutOnAndTakenOffAndTheHeroSparklesOnceThePopupCloses) {
  ReturningPlayer();
  ASSERT_NO_FATAL_FAILURE(Boot());
  qv::PermanentUpgradeController* upgrades = hub_->permanentUpgradeController.Get();
  const int health = upgrades->ProcessUpgrade(qv::PermanentUpgradeType::Health, true, true);
  qv::PermanentUpgradeUI* card = nullptr;
  for (const auto& c : Menu()->upgrades)
    if (c && c->upgradeType == qv::PermanentUpgradeType::Health) card = c.get();
  ASSERT_NE(card, nullptr);
  auto helmet = std::make_shared<qv::EquipableItemData>();
  helmet->name = "Test Helmet";
  helmet->slot = ItemSlotType::Head;
  helmet->rarity = qv::ItemRarity::Rare;
  helmet->levelReq = 1;
  helmet->itemScore = 10;
  helmet->itemVisualID = 1;
  helmet->stats = {{qv::ItemStatCatagory::Health, qv::ItemStatType::Flat, 3}};
  ASSERT_TRUE(items_->inventory->AddItem(helmet));

  UnlockItemTabs();
  ASSERT_TRUE(Tap(kUpgradesTab));
  ASSERT_TRUE(StepUntil([&] { return card->valueText->text == std::to_string(health); }, 120));
  struct Case {
    const char* button;
    int shows;
  } cases[] = {{kEquip, health + 30}, {kUnequip, health}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(StepUntil([&] { return !Shown(kPopup); }, 90));
    ASSERT_TRUE(platform::EventSystem::ClickByName(kHeadSlot));
    ASSERT_TRUE(Tap(c.button, 60));
    auto* hero = dynamic_cast<qv::MainMenuPlayer*>(Menu()->mainMenuPlayer.get());
    ASSERT_TRUE(hero && hero->equipItemParticles);
    const bool equipped = c.button == std::string(kEquip);
    // The equip sparkle waits for the popup to close.
    if (equipped) {
      EXPECT_TRUE(Shown(kPopup));
      EXPECT_FALSE(hero->equipItemParticles->isPlaying());
    }
    EXPECT_TRUE(StepUntil([&] { return card->valueText->text == std::to_string(c.shows); }, 120))
        << card->valueText->text;
    if (equipped) {
      ASSERT_TRUE(StepUntil([&] { return !Shown(kPopup); }, 90));
      Step(2);
      EXPECT_TRUE(hero->equipItemParticles->isPlaying());
    }
  }
}

TEST_F(ItemGame, OnlyAFingerOnTheMenuHerosBodyTurnsItNotOneBesideItInItsPicture) {
  ReturningPlayer();
  ASSERT_NO_FATAL_FAILURE(Boot());
  UnlockItemTabs();
  ASSERT_TRUE(Tap(kUpgradesTab));
  Step(40);
  ASSERT_TRUE(Shown(kPanel));
  auto* hero = dynamic_cast<qv::MainMenuPlayer*>(Menu()->mainMenuPlayer.get());
  ASSERT_TRUE(hero && hero->previewCamera && hero->playerTransform);
  platform::Camera* camera = hero->previewCamera.get();
  ASSERT_TRUE(camera->enabled()) << "the hero is drawn with the equipment panel";
  // Presses and releases reach the hero once each, as in the window's loop.
  inputFrames_ = true;
  const platform::Vector3 chest =
      camera->WorldToScreenPoint(hero->playerTransform->position() + platform::Vector3(0, 1.0f, 0));
  const platform::Rect& r = camera->rect;
  const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  struct Case {
    const char* where;
    platform::Vector2 at;
    bool turns;
  } cases[] = {
      {"on the body", {chest.x, chest.y}, true},
      {"in the picture's top left corner, beside the head", {(r.x + 0.03f * r.width) * w, (r.y + 0.97f * r.height) * h}, false},
      {"in the picture's bottom right corner, beside the feet", {(r.x + 0.97f * r.width) * w, (r.y + 0.03f * r.height) * h}, false},
      {"outside the picture", {(r.x - 0.1f) * w, chest.y}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    hero->ResetRotation();
    const float yaw = hero->playerTransform->localRotation().eulerAngles().y;
    platform::Input::SetMousePosition(c.at);
    platform::Input::SetMouseButton(0, true);
    Step(1);
    EXPECT_EQ(hero->rotatingActive, c.turns);
    // A drag of 30 pixels to the left.
    platform::Input::SetMousePosition({c.at.x - 30, c.at.y});
    Step(1);
    platform::Input::SetMouseButton(0, false);
    Step(1);
    EXPECT_FALSE(hero->rotatingActive);
    const float apart = std::fmod(std::fabs(hero->playerTransform->localRotation().eulerAngles().y - yaw), 360.0f);
    const float turned = std::min(apart, 360.0f - apart);
    if (c.turns) {
      EXPECT_GT(turned, 20.0f);
    } else {
      EXPECT_EQ(turned, 0.0f);
    }
  }
}

}  // namespace
