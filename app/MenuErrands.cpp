/*
 * Works through small jobs on the main menu by looking at what is on screen and making at most one
 * tap per call of Step. An errand answers Reading until the glance has had its time on the screen,
 * then Tapped once a tap lands; None hands the turn to the next errand. Nothing waits inside a
 * call, so Step has to be called repeatedly, and the member flags carry the progress from one call
 * to the next.
 */
#include "app/MenuErrands.h"

#include "app/PilotLook.h"
#include "core/GameController.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "progression/CoinOfferUI.h"
#include "progression/CurrencyController.h"
#include "screens/IAPMenuUI.h"
#include "screens/MainMenuUI.h"
#include "screens/OfferStartPackUI.h"
#include "screens/ShopOfferBanner.h"
#include "screens/UIController.h"

namespace qv::app {

namespace {

constexpr const char* kMenu = "UIRoot/MainMenu";
constexpr const char* kGear = "UIRoot/MainMenu/TopBar/SettingsButton";
constexpr const char* kSettings = "UIRoot/MainMenu/SettingsPopup";
constexpr const char* kSettingsWindow = "UIRoot/MainMenu/SettingsPopup/Window";
constexpr const char* kSettingsClose = "UIRoot/MainMenu/SettingsPopup/Window/Close";
constexpr const char* kShopTab = "UIRoot/MainMenu/BottomBar/TabShop";
constexpr const char* kShopLock = "UIRoot/MainMenu/BottomBar/TabShop/Icon/Lock";
constexpr const char* kShop = "UIRoot/MainMenu/Shop";
constexpr const char* kOfferBanner = "UIRoot/MainMenu/Shop/Frame/Viewport/Content/OfferBanner";
constexpr const char* kFirstPackBuy = "UIRoot/MainMenu/Shop/Frame/Viewport/Content/CoinSection/Tiles/CoinPackTile/Buy";

// False while the screen still needs reading time, which is measured against the frame count;
// callers answer Reading then and ask again on a later call.
bool ReadEnough(ScreenGlance& glance, std::string_view screen) {
  return glance.Read(screen, platform::Time::frameCount());
}

// The menu in view with nothing over it that the other answers handle.
bool MenuFree() {
  return Shown(kMenu) && !Shown("Splash") && !Shown("UIRoot/MainMenu/EnergyPopup") &&
         !Shown("UIRoot/MainMenu/EventPopup/Window") && !Shown("UIRoot/WinStreakRunStart/Panel/PlayOn") &&
         !Shown("UIRoot/InventoryPopup") && !Shown("UIRoot/LevelUpPopup");
}

// The first pack the shop lists, and whether the gems cover it.
const CoinItemUI* FirstPack() {
  // Any missing link in the chain, or an empty tile list, gives null. The pointer is borrowed from
  // the shop's tiles, so it is looked up afresh on each call and not stored.
  GameController* hub = GameController::gameController;
  UIController* ui = hub ? hub->uiController.Get() : nullptr;
  MainMenuUI* menu = ui ? ui->mainMenuUI.get() : nullptr;
  IAPMenuUI* shop = menu ? menu->iapMenuUI.get() : nullptr;
  CoinOfferUI* coins = shop ? shop->coinOfferUI.get() : nullptr;
  return coins && !coins->tiles.empty() ? coins->tiles.front().get() : nullptr;
}

// The shop's start-pack banner, up while the offer stands (the shop open or not).
bool OfferStands() {
  GameController* hub = GameController::gameController;
  UIController* ui = hub ? hub->uiController.Get() : nullptr;
  MainMenuUI* menu = ui ? ui->mainMenuUI.get() : nullptr;
  IAPMenuUI* shop = menu ? menu->iapMenuUI.get() : nullptr;
  // An offer object of another type casts to null and counts as no offer standing.
  auto* banner = shop ? dynamic_cast<SpecialOfferUI*>(shop->specialOfferUI.get()) : nullptr;
  return banner && banner->Shown();
}

// Without a hub or wallets the answer is false, which puts the purchase off and doesn't end the
// errand.
bool GemsCover(const CoinItemUI& pack) {
  GameController* hub = GameController::gameController;
  CurrencyController* wallets = hub ? hub->currencies.Get() : nullptr;
  return wallets && wallets->HardCurrency().CanAfford(pack.StoredItem().cost);
}

}  // namespace

PilotAnswer MenuErrands::VisitSettings(ScreenGlance& glance) {
  // Checked before the visited flag, so an open settings window is closed even when the visit
  // already counts as done. If the close tap fails, the window is still shown and the next call
  // tries again.
  if (Shown(kSettingsWindow)) {
    if (!ReadEnough(glance, kSettings)) return PilotAnswer::Reading;
    settingsVisited_ = true;
    return platform::EventSystem::ClickByName(kSettingsClose) ? PilotAnswer::Tapped : PilotAnswer::None;
  }
  if (settingsVisited_ || !Shown(kGear)) return PilotAnswer::None;
  if (!ReadEnough(glance, kMenu)) return PilotAnswer::Reading;
  return platform::EventSystem::ClickByName(kGear) ? PilotAnswer::Tapped : PilotAnswer::None;
}

// The errand counts as done only once the banner itself has been read; if the offer ends earlier,
// the flag stays false and a later offer can still be looked at.
PilotAnswer MenuErrands::LookAtOfferBanner(ScreenGlance& glance) {
  if (offerBannerSeen_ || !OfferStands()) return PilotAnswer::None;
  if (Shown(kShop) && Shown(kOfferBanner)) {
    if (!ReadEnough(glance, kOfferBanner)) return PilotAnswer::Reading;
    offerBannerSeen_ = true;
    // None, as looking needs no tap: Step goes on to the coin pack in the same call, with the shop
    // still open.
    return PilotAnswer::None;
  }
  if (!Shown(kShopTab) || Shown(kShopLock)) return PilotAnswer::None;
  if (!ReadEnough(glance, kMenu)) return PilotAnswer::Reading;
  return platform::EventSystem::ClickByName(kShopTab) ? PilotAnswer::Tapped : PilotAnswer::None;
}

PilotAnswer MenuErrands::BuyCoinPack(ScreenGlance& glance) {
  if (coinPackBought_) return PilotAnswer::None;
  const CoinItemUI* pack = FirstPack();
  if (!pack || !GemsCover(*pack)) {
    // Forgetting the opened shop lets the tab be tapped again once the gems suffice. With a pack
    // costing 50 and 30 gems held, the errand rests here; at 50 or more it can open the shop anew.
    shopOpened_ = false;
    return PilotAnswer::None;
  }
  // Depends on what is shown, not on shopOpened_, so a shop opened for the banner serves as well.
  if (Shown(kShop) && Shown(kFirstPackBuy)) {
    if (!ReadEnough(glance, kShop)) return PilotAnswer::Reading;
    // Records that the tap was taken, not that the purchase went through; a tap that fails leaves
    // the flag false for another try.
    coinPackBought_ = platform::EventSystem::ClickByName(kFirstPackBuy);
    return coinPackBought_ ? PilotAnswer::Tapped : PilotAnswer::None;
  }
  // A locked tab takes no taps; it opens with the lootbox tutorial.
  if (shopOpened_ || !Shown(kShopTab) || Shown(kShopLock)) return PilotAnswer::None;
  if (!ReadEnough(glance, kMenu)) return PilotAnswer::Reading;
  // Set only by a successful tap, it keeps the tab from being tapped over and over while the buy
  // button is not in view.
  shopOpened_ = platform::EventSystem::ClickByName(kShopTab);
  return shopOpened_ ? PilotAnswer::Tapped : PilotAnswer::None;
}

PilotAnswer MenuErrands::Step(ScreenGlance& glance) {
  if (!MenuFree()) return PilotAnswer::None;
  // Reading also ends the call here, so two errands never compete for the glance while one is
  // still being read.
  const PilotAnswer settings = VisitSettings(glance);
  if (settings != PilotAnswer::None) return settings;
  const PilotAnswer banner = LookAtOfferBanner(glance);
  if (banner != PilotAnswer::None) return banner;
  return BuyCoinPack(glance);
}

}  // namespace qv::app
