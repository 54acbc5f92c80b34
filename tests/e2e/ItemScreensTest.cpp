// The item screens in the whole game, driven by name as a player taps them:
// the upgrades tab's equipment panel opens the inventory popup, an item is
// equipped from it, the hero's stats follow and the menu's hero wears it.
// ItemGame is the shared start for further item journeys (recycling, boxes).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "app/GameAssembly.h"
#include "app/Registration.h"
#include "core/GameController.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/ItemSocketController.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/engine/EngineSystems.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/EventSystem.h"
#include "progression/PermanentUpgradeController.h"
#include "screens/BottomBarUI.h"
#include "screens/MainMenuPlayer.h"
#include "screens/MainMenuUI.h"
#include "screens/UIController.h"
#include "support/ReturningPlayer.h"

namespace {

using qv::ItemSlotType;

bool Shown(const char* path) {
  platform::GameObject* go = platform::EventSystem::Find(path);
  return go && go->activeInHierarchy();
}

class ItemGame : public ::testing::Test {
 protected:
  static constexpr const char* kUpgradesTab = "UIRoot/MainMenu/BottomBar/TabUpgrades";
  static constexpr const char* kPanel = "UIRoot/MainMenu/UpgradePanel/EquipmentPanel";
  static constexpr const char* kPopup = "UIRoot/InventoryPopup";

  void SetUp() override {
    // Outside the consent window, so no consent popup stands in the way.
    setenv("TZ", "XYZ-4", 1);
    tzset();
    saves_ = std::filesystem::path(testing::TempDir()) / ("gaterun-items-" + std::to_string(getpid()));
    std::filesystem::remove_all(saves_);
    testsupport::SaveFirstRunCompleted(saves_);
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    platform::storage::SetDataFolder(saves_);
    platform::Preferences::ResetDevice();
    platform::Resources::Clear();
    qv::app::RegisterGameComponents(platform::ComponentRegistry::Templates());
  }
  void TearDown() override {
    engine_.SendApplicationQuit();
    platform::Resources::Clear();
    platform::Preferences::ResetDevice();
    platform::storage::SetDataFolder({});
    std::filesystem::remove_all(saves_);
  }

  template <class F>
  bool StepUntil(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) engine_.Frame();
    return done();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Frame();
  }
  // Boots to the main menu; the hub and its controllers are then at hand.
  void Boot() {
    platform::StartEngineSystems(engine_);
    qv::app::RegisterScenes(engine_);
    engine_.LoadScene(qv::app::kBootScene);
    ASSERT_TRUE(StepUntil([&] { return engine_.activeSceneName() == qv::app::kMainScene; }, 300));
    ASSERT_TRUE(StepUntil([] {
      qv::GameController* h = qv::GameController::gameController;
      return h && h->IsStarted() && Shown("UIRoot/MainMenu");
    }, 120));
    hub_ = qv::GameController::gameController;
    items_ = hub_->itemController.Get();
    ASSERT_TRUE(items_ && items_->inventory && items_->equipment);
  }
  // Opens a tab of the bottom bar by tapping it. Tabs past the map unlock
  // with their tutorials; the bar is told they ran.
  void OpenTab(const char* tab, qv::BottomBarType type) {
    qv::MainMenuUI* menu = hub_->uiController.Get()->mainMenuUI.get();
    qv::BottomBarUI* bar = menu->bottombar.get();
    bar->tutorialCompleted = [type](qv::BottomBarType t) { return t == type; };
    bar->OnTutorialInit();
    ASSERT_TRUE(platform::EventSystem::ClickByName(tab));
    Step(40);
  }

  platform::Engine engine_{platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f}};
  std::filesystem::path saves_;
  qv::GameController* hub_ = nullptr;
  qv::ItemController* items_ = nullptr;
};

TEST_F(ItemGame, TheInventoryOpensFromTheUpgradesTabAndEquippingRaisesTheHerosStats) {
  ASSERT_NO_FATAL_FAILURE(Boot());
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
  ASSERT_TRUE(items_->inventory->AddItem(helmet));

  OpenTab(kUpgradesTab, qv::BottomBarType::PlayerUpgrades);
  ASSERT_TRUE(Shown(kPanel));
  ASSERT_TRUE(Shown("UIRoot/MainMenu/UpgradePanel/EquipmentPanel/Head/Dot"));  // a new item waits
  ASSERT_TRUE(platform::EventSystem::ClickByName(std::string(kPanel) + "/Head"));
  ASSERT_TRUE(StepUntil([&] { return Shown(kPopup); }, 30));
  Step(20);
  EXPECT_TRUE(Shown("UIRoot/InventoryPopup/Window/Buttons/Equip"));
  EXPECT_FALSE(Shown("UIRoot/InventoryPopup/Window/Buttons/Unequip"));

  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/InventoryPopup/Window/Buttons/Equip"));
  EXPECT_EQ(items_->equipment->GetEquipped(ItemSlotType::Head), helmet);
  EXPECT_FALSE(items_->inventory->Holds(helmet));
  EXPECT_EQ(announced[qv::PermanentUpgradeType::Health], health + 30);
  EXPECT_EQ(announced[qv::PermanentUpgradeType::Damage], static_cast<int>(std::ceil(damage * 1.08f)));
  // The popup closes half a second later; the slot shows the helmet, its mark gone.
  ASSERT_TRUE(StepUntil([&] { return !Shown(kPopup); }, 90));
  EXPECT_TRUE(helmet->seen);
  EXPECT_FALSE(Shown("UIRoot/MainMenu/UpgradePanel/EquipmentPanel/Head/Dot"));
  EXPECT_TRUE(Shown("UIRoot/MainMenu/UpgradePanel/EquipmentPanel/Head/Icon"));
  // The menu's hero wears it.
  qv::MainMenuUI* menu = hub_->uiController.Get()->mainMenuUI.get();
  auto* hero = dynamic_cast<qv::MainMenuPlayer*>(menu->mainMenuPlayer.get());
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(hero->sockets);
  ASSERT_TRUE(StepUntil([&] { return hero->sockets->ModelAt(ItemSlotType::Head) != nullptr; }, 10));
}

}  // namespace
