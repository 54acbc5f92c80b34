// The start pack in the whole game, as a player meets it: a player past the
// lootbox tutorial gets the popup on the map tab, its buy button credits the
// pack once and opens its box about 2 s later; closing it leaves the offer
// on the main menu's widget; after expiry the popup comes once more as a
// last chance, and quitting over it leaves nothing to accept. The shop's
// banner shows the same card while an offer exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/CustomSaveHandler.h"
#include "core/GameController.h"
#include "items/ItemController.h"
#include "items/LootboxController.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "progression/CurrencyController.h"
#include "screens/IAPMenuUI.h"
#include "screens/MainMenuUI.h"
#include "screens/OfferStartPackPopup.h"
#include "screens/ShopOfferWidget.h"
#include "screens/ShopOfferBanner.h"
#include "screens/TutorialController.h"
#include "screens/UIController.h"
#include "services/offers/OfferController.h"
#include "services/offers/OfferManager.h"
#include "support/GameBoot.h"
#include "support/ReturningPlayer.h"

namespace {

using testsupport::Shown;

constexpr const char* kPopup = "UIRoot/MainMenu/OfferStartPackPopup";
constexpr const char* kBuy = "UIRoot/MainMenu/OfferStartPackPopup/Panel/Card/Content/Accept";
constexpr const char* kClose = "UIRoot/MainMenu/OfferStartPackPopup/Panel/Close";
constexpr const char* kLastChance = "UIRoot/MainMenu/OfferStartPackPopup/Panel/LastChance";
constexpr const char* kWidget = "UIRoot/MainMenu/ShopOfferWidget";
constexpr const char* kBannerBuy = "UIRoot/MainMenu/Shop/Frame/Viewport/Content/OfferBanner/Offer/Card/Content/Accept";
constexpr const char* kBox = "HC_LargBox";

class StartPackGame : public testsupport::GameTest {
 protected:
  // The first run and, when asked, every menu tutorial are done.
  void TutorialsDone(bool menuTutorials) {
    testsupport::EditSaveStore(saves(), [menuTutorials](qv::CustomSaveHandler& store) {
      qv::TutorialControllerState record;
      record.ftueTutorial = qv::TutorialState::Completed;
      if (menuTutorials)
        record.lootboxTutorial = record.playerEquipTutorial = record.playerUpgradeTutorial =
            record.recycleTutorial = qv::TutorialState::Completed;
      EXPECT_TRUE(store.SetObject(qv::TutorialController::kPersistedFieldName, record));
    });
  }
  static qv::OfferController* Offers(qv::GameController* hub) {
    qv::OfferManager* manager = hub ? hub->offerManager.Get() : nullptr;
    return manager ? manager->CoreOfferController() : nullptr;
  }
  static int Gems(qv::GameController* hub) { return hub->currencies.Get()->HardCurrency().Current(); }
  static double Coins(qv::GameController* hub) {
    return hub->currencies.Get()->SoftCurrency().Current().ToDouble();
  }
  static int Boxes(qv::GameController* hub) { return hub->itemController.Get()->lootboxes->Count(kBox); }
  // The lootbox screen was handed the offered box.
  static bool BoxOpened(qv::GameController* hub) {
    qv::LootboxOpeningUI* opening = qv::LootboxOpeningUI::Shared(hub);
    return opening && opening->boxToOpen.id == kBox;
  }
  static qv::MainMenuUI* Menu(qv::GameController* hub) { return hub->uiController.Get()->mainMenuUI.get(); }
  bool Tap(const char* path, int limit = 300) {
    return StepUntil([&] { return Shown(path); }, limit) && platform::EventSystem::ClickByName(path);
  }
  // The buy button at `buy` is tapped with no tutorial on the menu; until the
  // offered box opens, a finger on `pressed` meets the tutorial layer's
  // blocker, and afterwards the layer is put away where it was.
  void ExpectBlocked(qv::GameController* hub, const char* buy, const char* pressed) {
    constexpr const char* kLayer = "UIRoot/MainMenu/TutorialLayer";
    ASSERT_FALSE(Shown(kLayer)) << "no tutorial holds the layer";
    platform::GameObject* control = platform::EventSystem::Find(pressed);
    ASSERT_NE(control, nullptr);
    {
      // Reachable before the purchase (looked at, not tapped).
      const auto hits = platform::EventSystem::RaycastAll(CentreOf(pressed));
      ASSERT_FALSE(hits.empty());
      bool onControl = false;
      for (const platform::Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
        onControl = onControl || t->gameObject() == control;
      ASSERT_TRUE(onControl) << hits.front().gameObject->name() << " is over " << pressed;
    }
    platform::Transform* layer = &platform::EventSystem::Find(kLayer)->transform();
    const int place = layer->GetSiblingIndex();

    ASSERT_EQ(PressedAt(buy), "Accept");
    EXPECT_EQ(PressedAt(pressed), "(Blocker)") << "the presentation takes every tap";
    if (auto* popup = dynamic_cast<qv::OfferStartPackPopup*>(hub->offerManager.Get()->popupInstance.get())) {
      EXPECT_FALSE(popup->isHiding) << "the tap did not reach the popup's close button";
    }
    Step(60);
    EXPECT_EQ(PressedAt(pressed), "(Blocker)");
    ASSERT_TRUE(StepUntil([&] { return BoxOpened(hub); }, 120));
    ASSERT_TRUE(StepUntil([&] { return !Shown(kLayer); }, 60)) << "the input comes back after the box opens";
    EXPECT_EQ(layer->GetSiblingIndex(), place) << "the layer is back in its place";
  }
  static platform::Vector2 CentreOf(const char* path) {
    platform::GameObject* go = platform::EventSystem::Find(path);
    auto* rect = go ? go->GetComponent<platform::RectTransform>() : nullptr;
    if (!rect) return {-1, -1};
    const auto corners = rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  // A finger tapped on the centre of the object at `path`, routed as a
  // touch is: the control that took it, or the topmost thing under it that
  // took it without acting (in brackets).
  static std::string PressedAt(const char* path) {
    const platform::Vector2 at = CentreOf(path);
    const auto hits = platform::EventSystem::RaycastAll(at);
    platform::GameObject* took = platform::EventSystem::current()->ClickAt(at);
    if (took) return took->name();
    return hits.empty() ? "(nothing)" : "(" + hits.front().gameObject->name() + ")";
  }
};

TEST_F(StartPackGame, TheBuyButtonCreditsThePackOnceAndOpensItsBoxAboutTwoSecondsLater) {
  TutorialsDone(true);
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(StepUntil([] { return Shown(kPopup); }, 300)) << "the map tab offers the start pack";
  qv::OfferController* offers = Offers(hub);
  ASSERT_NE(offers, nullptr);
  ASSERT_TRUE(offers->CurrentOffer);
  EXPECT_EQ(offers->CurrentOffer->definition->name, "STARTER PACK");
  EXPECT_TRUE(hub->offerManager.Get()->OfferedStartPack());
  Step(30);  // the show tween

  const int gems = Gems(hub);
  const double coins = Coins(hub);
  const int boxes = Boxes(hub);
  ASSERT_NE(qv::LootboxOpeningUI::Shared(hub), nullptr);
  ASSERT_FALSE(BoxOpened(hub));
  ASSERT_TRUE(platform::EventSystem::ClickByName(kBuy));
  EXPECT_EQ(Gems(hub), gems + 100);
  EXPECT_EQ(Coins(hub), coins + 5000);
  EXPECT_EQ(Boxes(hub), boxes + 1);
  EXPECT_FALSE(offers->CurrentOffer) << "an accepted offer is gone";
  // The popup is still up: a second tap finds no offer and grants nothing.
  platform::EventSystem::ClickByName(kBuy);
  EXPECT_EQ(Gems(hub), gems + 100);
  EXPECT_EQ(Boxes(hub), boxes + 1);

  // The presentation: the box opens after the 2 s wait, not before.
  Step(90);
  EXPECT_FALSE(BoxOpened(hub));
  EXPECT_TRUE(StepUntil([&] { return BoxOpened(hub); }, 60));
  EXPECT_TRUE(qv::LootboxOpeningUI::Shared(hub)->gameObject()->activeInHierarchy());
  Step(240);  // the counters' particles land
  EXPECT_EQ(Gems(hub), gems + 100);
  EXPECT_EQ(Coins(hub), coins + 5000) << "the coins are credited once";
  EXPECT_FALSE(Shown(kPopup));

  Quit();
  hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  Step(120);
  EXPECT_FALSE(Shown(kPopup)) << "the start pack is offered once";
  EXPECT_FALSE(Offers(hub)->CurrentOffer);
  EXPECT_FALSE(Shown(kWidget));
}

TEST_F(StartPackGame, WithoutTheLootboxTutorialNoPackIsOffered) {
  TutorialsDone(false);
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  Step(120);
  EXPECT_FALSE(Shown(kPopup));
  ASSERT_NE(Offers(hub), nullptr);
  EXPECT_FALSE(Offers(hub)->CurrentOffer);
  EXPECT_FALSE(hub->offerManager.Get()->OfferedStartPack());
}

TEST_F(StartPackGame, AClosedPopupLeavesTheWidgetWhichReopensItAndCountsDownOnce) {
  TutorialsDone(true);
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(Tap(kClose));
  ASSERT_TRUE(StepUntil([] { return !Shown(kPopup); }, 120));
  ASSERT_TRUE(Offers(hub)->CurrentOffer) << "closing before expiry keeps the offer";
  ASSERT_TRUE(StepUntil([] { return Shown(kWidget); }, 60));
  auto* widget = dynamic_cast<qv::ShopOfferWidget*>(Menu(hub)->ShopOffer.get());
  ASSERT_NE(widget, nullptr);
  // Three days less the few seconds played.
  EXPECT_EQ(widget->timerText->text, "2<size=80%>D </size>23<size=80%>H</size>");

  // Each menu open restarts the countdown; the earlier one stops.
  const platform::RoutineHandle before = widget->CountdownRoutine();
  ASSERT_TRUE(before.IsRunning());
  Menu(hub)->OnOpen.Invoke();
  Menu(hub)->OnOpen.Invoke();
  EXPECT_FALSE(before.IsRunning());
  EXPECT_TRUE(widget->CountdownRoutine().IsRunning());

  ASSERT_TRUE(Tap(kWidget));
  EXPECT_TRUE(StepUntil([] { return Shown(kPopup); }, 30)) << "the widget reopens the popup";
  EXPECT_FALSE(Shown(kLastChance));
}

TEST_F(StartPackGame, QuittingOverTheLastChanceLeavesNoExpiredOfferToAccept) {
  TutorialsDone(true);
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(Tap(kClose));
  ASSERT_TRUE(StepUntil([] { return !Shown(kPopup); }, 120));
  // The offer ran out while the game was away.
  Offers(hub)->CurrentOffer->startTime -= std::chrono::hours(24 * 4);
  Quit();

  hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(StepUntil([] { return Shown(kPopup); }, 300)) << "the expired offer's last chance";
  EXPECT_TRUE(Shown(kLastChance));
  EXPECT_TRUE(hub->offerManager.Get()->OfferedStartPackLastChance());
  ASSERT_TRUE(Offers(hub)->CurrentOffer);
  Quit();  // over the open popup

  hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  Step(120);
  EXPECT_FALSE(Offers(hub)->CurrentOffer) << "a shown last chance leaves nothing to accept";
  EXPECT_FALSE(Shown(kPopup));
  EXPECT_FALSE(Shown(kWidget));
}

TEST_F(StartPackGame, TheShopBannerShowsTheCardWhileAnOfferExistsAndFoldsAfterItsPresentation) {
  TutorialsDone(true);
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(Tap(kClose));
  ASSERT_TRUE(StepUntil([] { return !Shown(kPopup); }, 120));
  ASSERT_NE(Menu(hub)->iapMenuUI.get(), nullptr);
  auto* banner = dynamic_cast<qv::SpecialOfferUI*>(Menu(hub)->iapMenuUI->specialOfferUI.get());
  ASSERT_NE(banner, nullptr) << "the banner fills the shop's place for it";
  EXPECT_TRUE(banner->Shown());
  EXPECT_FLOAT_EQ(banner->myRect->rect().height, 110 + 30 + 900);

  Menu(hub)->OpenShopMenu(qv::MoveDirection::Right);
  ASSERT_TRUE(StepUntil([] { return Shown(kBannerBuy); }, 120));
  {
    // The shop's list stacks the coin packs below the whole banner, its card included.
    platform::GameObject* coins = platform::EventSystem::Find("UIRoot/MainMenu/Shop/Frame/Viewport/Content/CoinSection");
    ASSERT_NE(coins, nullptr);
    auto* coinRect = coins->GetComponent<platform::RectTransform>();
    ASSERT_NE(coinRect, nullptr);
    const auto spanOf = [](const platform::RectTransform& rect) {
      const auto c = rect.GetWorldCorners();
      return std::pair{std::min(c[0].y, c[2].y), std::max(c[0].y, c[2].y)};
    };
    const auto [bannerLow, bannerHigh] = spanOf(*banner->myRect);
    const auto [coinLow, coinHigh] = spanOf(*coinRect);
    EXPECT_GT(bannerHigh - bannerLow, 0.0f);
    EXPECT_TRUE(coinHigh <= bannerLow + 0.5f || coinLow >= bannerHigh - 0.5f)
        << "the coin packs overlap the banner: banner " << bannerLow << ".." << bannerHigh << ", coins " << coinLow
        << ".." << coinHigh;
  }
  const int gems = Gems(hub);
  ASSERT_TRUE(platform::EventSystem::ClickByName(kBannerBuy));
  EXPECT_EQ(Gems(hub), gems + 100);
  EXPECT_TRUE(banner->Shown()) << "the banner stays while the card presents its reward";
  ASSERT_TRUE(StepUntil([&] { return !banner->Shown(); }, 300));
  EXPECT_FLOAT_EQ(banner->myRect->rect().height, 0);
  EXPECT_FALSE(banner->gameObject()->activeSelf());
}

TEST_F(StartPackGame, WhileThePopupPresentsItsRewardTheCloseButtonMeetsTheBlocker) {
  TutorialsDone(true);
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(StepUntil([] { return Shown(kPopup); }, 300));
  Step(30);
  ASSERT_NO_FATAL_FAILURE(ExpectBlocked(hub, kBuy, kClose));
  EXPECT_FALSE(Shown(kPopup)) << "the presentation, not the tap, closed the popup";
}

TEST_F(StartPackGame, WhileTheShopBannerPresentsItsRewardTheBottomBarMeetsTheBlocker) {
  TutorialsDone(true);
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(Tap(kClose));
  ASSERT_TRUE(StepUntil([] { return !Shown(kPopup); }, 120));
  Menu(hub)->OpenShopMenu(qv::MoveDirection::Right);
  ASSERT_TRUE(StepUntil([] { return Shown(kBannerBuy); }, 120));
  Step(30);
  ASSERT_NO_FATAL_FAILURE(ExpectBlocked(hub, kBannerBuy, "UIRoot/MainMenu/BottomBar/TabWorlds"));
}

}  // namespace
