// The shop tab in the whole game, tapped as a player taps it: the coin packs
// exchange gems for coins (the counter's coin flight adds the square root of
// the price), a pack the gems do not cover shows the not-enough text for two
// seconds, a double tap while the bar slides in buys once, the counters
// focus their section, and the shop's authored prices agree with the boxes'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/EquipmentController.h"
#include "items/ItemController.h"
#include "items/LootboxSettings.h"
#include "items/screens/LootboxOfferUI.h"
#include "platform/log/Log.h"
#include "platform/ui/EventSystem.h"
#include "progression/CoinOfferUI.h"
#include "progression/CurrencyController.h"
#include "progression/PermanentUpgradeController.h"
#include "screens/BottomBarUI.h"
#include "screens/IAPMenuUI.h"
#include "items/IAPSettings.h"
#include "screens/MainMenuUI.h"
#include "screens/PanelOverlayUI.h"
#include "screens/PermanentUpgradeUI.h"
#include "screens/UIController.h"
#include "support/GameBoot.h"
#include "support/SceneFixture.h"

namespace {

using testsupport::Shown;

constexpr const char* kShopTab = "UIRoot/MainMenu/BottomBar/TabShop";
constexpr const char* kShop = "UIRoot/MainMenu/Shop";
// The first pack of the content: 100 gems for 1,000 coins.
constexpr const char* kFirstPackBuy = "UIRoot/MainMenu/Shop/Frame/Viewport/Content/CoinSection/Tiles/CoinPackTile/Buy";

class ShopGame : public testsupport::GameTest {
 protected:
  void Boot() {
    ReturningPlayer();
    hub_ = LaunchToMenu();
    ASSERT_NE(hub_, nullptr);
    wallets_ = hub_->currencies.Get();
    ASSERT_NE(wallets_, nullptr);
    ASSERT_NE(Shop(), nullptr);
  }
  qv::MainMenuUI* Menu() const { return hub_->uiController.Get()->mainMenuUI.get(); }
  qv::IAPMenuUI* Shop() const { return Menu()->iapMenuUI.get(); }
  qv::PanelOverlayUI* Bar() const { return hub_->uiController.Get()->panelOverlayUI.get(); }
  // The shop tab unlocks with the lootbox tutorial; the bar and the counters
  // are told that it has run.
  void UnlockShop() {
    qv::BottomBarUI* bar = Menu()->bottombar.get();
    bar->tutorialCompleted = [](qv::BottomBarType t) { return t == qv::BottomBarType::Shop; };
    bar->OnTutorialInit();
    Menu()->lootboxTutorialCompleted = [] { return true; };
  }
  bool Tap(const std::string& path, int limit = 300) {
    return StepUntil([&] { return Shown(path); }, limit) && platform::EventSystem::ClickByName(path);
  }
  void SetWallets(int gems, double coins) {
    wallets_->HardCurrency().Clear();
    if (gems > 0) wallets_->HardCurrency().AddHardCurrency(gems);
    wallets_->SoftCurrency().Clear();
    if (coins > 0) wallets_->SoftCurrency().AddSoftCurrency(qv::BigValue(coins));
  }
  int Gems() { return wallets_->HardCurrency().Current(); }
  double Coins() { return wallets_->SoftCurrency().Current().ToDouble(); }
  bool BarShows(const std::string& text) {
    qv::PanelOverlayUI* bar = Bar();
    return bar && bar->isActive && bar->panelText && bar->panelText->text == text;
  }

  qv::GameController* hub_ = nullptr;
  qv::CurrencyController* wallets_ = nullptr;
};

TEST_F(ShopGame, ACoinPackTappedInTheShopPaysItsCoinsAndTheCountersShareOrRefusesWithoutChange) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  UnlockShop();
  ASSERT_TRUE(Tap(kShopTab));
  ASSERT_TRUE(StepUntil([&] { return Shown(kShop); }, 60));
  std::vector<bool> reports;
  Shop()->OnCoinPurchaseEvent.AddListener(this, "seen", [&](bool ok) { reports.push_back(ok); });
  qv::CoinOfferUI* coins = Shop()->coinOfferUI.get();
  ASSERT_NE(coins, nullptr);
  ASSERT_FALSE(coins->tiles.empty());
  const qv::CoinItem& pack = coins->tiles.front()->StoredItem();
  ASSERT_EQ(pack.cost, 100);
  ASSERT_EQ(pack.reward.ToDouble(), 1000);
  EXPECT_EQ(coins->tiles.front()->priceText->text, "100");

  struct Case {
    const char* name;
    int gems;
    int taps;  // taps in a row, before the bar has slid in
    int gemsAfter;
    double coinsGained;
    std::vector<bool> reports;
  } cases[] = {
      {"one pack, 10 coins through the counter", 150, 1, 50, 1010, {true}},
      {"a double tap buys once", 250, 2, 150, 1010, {true}},
      {"short of one gem", 99, 1, 99, 0, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    SetWallets(c.gems, 500);
    ASSERT_TRUE(StepUntil([&] { return !Bar()->isActive; }, 300));
    for (int i = 0; i < c.taps; ++i) ASSERT_TRUE(platform::EventSystem::ClickByName(kFirstPackBuy));
    ASSERT_TRUE(StepUntil([&] { return !reports.empty(); }, 120));
    if (!c.reports.front()) {
      // The refusal stays up for two seconds of real time, then goes.
      EXPECT_TRUE(BarShows("Not Enough Gem"));
      Step(100);
      EXPECT_TRUE(BarShows("Not Enough Gem")) << "gone before 2 s";
      // A tap while the text shows changes nothing either.
      platform::EventSystem::ClickByName(kFirstPackBuy);
      ASSERT_TRUE(StepUntil([&] { return !Bar()->isActive; }, 60));
    }
    Step(30);
    EXPECT_EQ(Gems(), c.gemsAfter);
    EXPECT_EQ(Coins() - 500, c.coinsGained);
    EXPECT_EQ(reports, c.reports);
  }
}

TEST_F(ShopGame, TheCountersOpenTheShopAtTheirSectionAndTheScrollStopsAtTheListsEnd) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  qv::IAPMenuUI* shop = Shop();
  // Locked before the lootbox tutorial: a tap on a counter does nothing.
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/MainMenu/TopBar/CoinCounter"));
  Step(30);
  EXPECT_FALSE(Shown(kShop));

  UnlockShop();
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/MainMenu/TopBar/CoinCounter"));
  ASSERT_TRUE(StepUntil([&] { return Shown(kShop); }, 60));
  EXPECT_EQ(Menu()->bottombar->CurrentButtonType(), qv::BottomBarType::Shop);
  const float content = shop->contentRect->rect().height;
  const float view = shop->viewPortRect->rect().height;
  ASSERT_GT(content, view) << "the content's list is longer than its window";
  EXPECT_LT(shop->coinYPos, 0) << "the coin section sits below the list's top";
  EXPECT_FLOAT_EQ(shop->contentRect->anchoredPosition().y, -shop->coinYPos);

  // Scrolled down, then opened again: the top of the list.
  ASSERT_TRUE(Tap("UIRoot/MainMenu/BottomBar/TabWorlds"));
  Step(40);
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/MainMenu/TopBar/GemCounter"));
  ASSERT_TRUE(StepUntil([&] { return Shown(kShop); }, 60));
  EXPECT_FLOAT_EQ(shop->contentRect->anchoredPosition().y, 0);

  struct Case {
    float target, current, content, view, expected;
  } cases[] = {
      {300, 0, 2000, 1300, 300},   // within the list
      {900, 0, 2000, 1300, 700},   // near the end: stops at the end
      {-50, 40, 2000, 1300, 0},    // never above the top
      {300, 40, 1000, 1300, 40},   // a list shorter than its window stays
      {300, 40, 1300, 1300, 40},   // as does one just as tall
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(qv::IAPMenuUI::ScrollTarget(c.target, c.current, c.content, c.view), c.expected)
        << c.target << " in " << c.content << " / " << c.view;
}

TEST_F(ShopGame, APackWithoutATemplateIsLeftOutWithALogLineAndTheOthersAreListed) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  std::vector<qv::CoinItem>& packs = hub_->gameSettings->iapSettings->coinItemList;
  const size_t authored = packs.size();
  ASSERT_GE(authored, 2u);
  packs[0].coinPrefab = "Items/NoSuchTile";
  packs[1].enabled = false;
  testsupport::LogCapture log;
  qv::CoinOfferUI* coins = Shop()->coinOfferUI.get();
  coins->Initialize(Shop());
  Step(1);
  EXPECT_TRUE(log.Contains("Items/NoSuchTile"));
  ASSERT_EQ(coins->tiles.size(), authored - 2);
  for (const auto& tile : coins->tiles) EXPECT_EQ(tile->transform()->parent(), coins->coinHolder.get());
}

TEST_F(ShopGame, EveryShopEntryCostsWhatItsBoxKindCosts) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  const qv::GameSettings& settings = *hub_->gameSettings;
  ASSERT_FALSE(settings.iapSettings->lootboxItemList.empty());
  for (const qv::LootboxItem& entry : settings.iapSettings->lootboxItemList) {
    const qv::LootboxConfig* kind = settings.lootboxSettings->GetLootbox(entry.lootboxID);
    ASSERT_NE(kind, nullptr) << entry.lootboxID;
    EXPECT_EQ(entry.cost, kind->diamondCost) << entry.lootboxID;
  }
  // And the cards show it.
  qv::LootboxOfferUI* boxes = Shop()->lootboxOfferUI.get();
  ASSERT_EQ(boxes->lootboxItemUIs.size(), settings.iapSettings->lootboxItemList.size());
  for (const auto& card : boxes->lootboxItemUIs)
    EXPECT_EQ(card->priceText->text, std::to_string(card->LootboxCost()));
}

}  // namespace
