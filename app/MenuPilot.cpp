#include "app/MenuPilot.h"

#include <algorithm>

#include "app/BootPilot.h"
#include "app/PilotLook.h"
#include "core/GameController.h"
#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/screens/EquipmentUIController.h"
#include "items/screens/InventoryModuleUIController.h"
#include "items/screens/InventoryUIController.h"
#include "items/screens/ItemSlotUI.h"
#include "items/screens/LootboxOfferUI.h"
#include "items/screens/RecycleShopUI.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "progression/CurrencyController.h"
#include "progression/PermanentUpgradeController.h"
#include "screens/BottomBarUI.h"
#include "screens/IAPMenuUI.h"
#include "screens/LootboxTutorial.h"
#include "screens/MainMenuUI.h"
#include "screens/PlayerEquipTutorial.h"
#include "screens/PlayerUpgradeTutorial.h"
#include "screens/RecycleTutorial.h"
#include "screens/TutorialController.h"
#include "screens/UIController.h"

namespace qv::app {

namespace {

using Answer = PilotAnswer;

constexpr const char* kMenu = "UIRoot/MainMenu";
constexpr const char* kTabs[] = {"UIRoot/MainMenu/BottomBar/TabWorlds", "UIRoot/MainMenu/BottomBar/TabUpgrades",
                                 "UIRoot/MainMenu/BottomBar/TabShop", "UIRoot/MainMenu/BottomBar/TabRecycle"};
constexpr const char* kTutorialLayer = "UIRoot/MainMenu/TutorialLayer";
constexpr const char* kTutorialFocus = "UIRoot/MainMenu/TutorialLayer/Focus";
constexpr const char* kExplanation = "UIRoot/MainMenu/TutorialExplanationPopup";
constexpr const char* kExplanationTap = "UIRoot/MainMenu/TutorialExplanationPopup/FullScreen";
constexpr const char* kUpgradePanel = "UIRoot/MainMenu/UpgradePanel";
constexpr const char* kUpgradeButton = "UIRoot/MainMenu/UpgradePanel/UpgradeButton";
constexpr const char* kShop = "UIRoot/MainMenu/Shop";
constexpr const char* kRecycleScreen = "UIRoot/MainMenu/RecycleShop";
constexpr const char* kRecycleButton = "UIRoot/MainMenu/RecycleShop/Content/RecycleButton";
constexpr const char* kItemPopup = "UIRoot/InventoryPopup/Window";
constexpr const char* kEquip = "UIRoot/InventoryPopup/Window/Buttons/Equip";
constexpr const char* kUnequip = "UIRoot/InventoryPopup/Window/Buttons/Unequip";
constexpr const char* kItemPopupClose = "UIRoot/InventoryPopup/Window/Close";
constexpr const char* kDialogYes = "UIRoot/DialogBox/Box/Yes";

// Calls a visit of one tab may take before it is given up for the session.
constexpr int kMaxVisitCalls = 200;
// Calls of Step (a few frames apart) a tap is given to settle.
constexpr int kSettleCalls = 10;
// A purchase's roulette, a slide or a message bar: about three seconds.
constexpr int kLongSettleCalls = 30;

// The element's full path from its scene root, as the pilot taps by name.
std::string PathOf(const platform::GameObject* go) {
  std::string path;
  for (const platform::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path;
}

bool Tap(const std::string& path) { return !path.empty() && platform::EventSystem::ClickByName(path); }

// A finger on the element's centre, routed like any touch: pooled cells and
// cards share their names, so these are pressed where they are drawn. False
// when something else took the press (the element is scrolled away or covered).
bool Press(platform::GameObject* go) {
  auto* rect = go ? go->GetComponent<platform::RectTransform>() : nullptr;
  platform::EventSystem* events = platform::EventSystem::current();
  if (!rect || !events || !go->activeInHierarchy()) return false;
  const auto corners = rect->GetWorldCorners();
  return events->ClickAt({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2}) == go;
}

bool Read(ScreenGlance& glance, std::string_view screen) {
  return glance.Read(screen, platform::Time::frameCount());
}

// Popups the boot pilot answers, and anything over the menu a finger cannot get past.
bool MenuBusy() {
  return !Shown(kMenu) || Shown("Splash") || ScreenCovered() || Shown("BootCanvas/GDPRPopup/Panel/Agree") ||
         Shown("ServicesCanvas/RateUsPopup/Panel/Later") || Shown("UIRoot/WinStreakRunStart/Panel/PlayOn") ||
         Shown("UIRoot/MainMenu/EnergyPopup") || Shown("UIRoot/MainMenu/EventPopup/Window") ||
         Shown("UIRoot/LevelUpPopup") || Shown("UIRoot/LootboxOpening/Content") ||
         Shown("UIRoot/WinStreakLootboxOpening/Content");
}

MainMenuUI* MenuOf(GameController& hub) {
  UIController* ui = hub.uiController.Get();
  return ui ? ui->mainMenuUI.get() : nullptr;
}

EquipmentUIController* PanelOf(GameController& hub) {
  MainMenuUI* menu = MenuOf(hub);
  return menu ? dynamic_cast<EquipmentUIController*>(menu->inventoryUI.get()) : nullptr;
}

bool TabOpen(GameController& hub, BottomBarType tab) {
  MainMenuUI* menu = MenuOf(hub);
  BottomBarUI* bar = menu ? menu->bottombar.get() : nullptr;
  BottomBarButton* button = bar ? bar->Find(tab) : nullptr;
  return button && !button->locked;
}

int Gems(GameController& hub) {
  CurrencyController* wallets = hub.currencies.Get();
  return wallets ? wallets->HardCurrency().Current() : 0;
}

}  // namespace

bool MenuPilot::OpenTab(GameController& hub, int tab) {
  MainMenuUI* menu = MenuOf(hub);
  BottomBarUI* bar = menu ? menu->bottombar.get() : nullptr;
  if (!bar || static_cast<int>(bar->CurrentButtonType()) == tab) return false;
  return Tap(kTabs[tab]);
}

Answer MenuPilot::Step(ScreenGlance& glance) {
  if (wait_ > 0) {
    --wait_;
    return Answer::Reading;
  }
  GameController* hub = GameController::gameController;
  if (!hub || !hub->IsStarted() || MenuBusy()) return Answer::None;
  // A popup over the menu is answered first, tutorial or not: the start pack
  // can be offered over a tutorial's screen, and covers what it points at.
  Answer answer = AnswerStartPack(glance);
  if (answer == Answer::None) answer = AnswerItemPopup(glance);
  if (answer == Answer::None && Shown(kDialogYes))
    answer = !Read(glance, "UIRoot/DialogBox") ? Answer::Reading : Tap(kDialogYes) ? Answer::Tapped : Answer::Reading;
  if (answer == Answer::None) {
    answer = FollowTutorial(*hub, glance);
    // A tutorial that waits on and on for something the pilot cannot give
    // is left: the map's play button is not behind it, and a run puts it aside.
    stuckCalls_ = answer == Answer::Reading ? stuckCalls_ + 1 : 0;
    if (stuckCalls_ > kMaxVisitCalls) answer = Answer::None;
  }
  if (answer == Answer::None) answer = VisitTabs(*hub, glance);
  if (answer == Answer::Tapped) wait_ = std::max(wait_, kSettleCalls);
  return answer;
}

Answer MenuPilot::AnswerItemPopup(ScreenGlance& glance) {
  if (!Shown(kItemPopup)) return Answer::None;
  if (!Read(glance, kItemPopup)) return Answer::Reading;
  // Off first when the slot holds something, then on again.
  if (!itemUnequipped && Shown(kUnequip) && Tap(kUnequip)) {
    itemUnequipped = true;
    return Answer::Tapped;
  }
  if (Shown(kEquip) && Tap(kEquip)) {
    itemEquipped = true;
    unequippedSlot_.clear();
    return Answer::Tapped;
  }
  // Nothing picked yet: the first item of the popup's list, then Equip.
  if (itemUnequipped && !itemEquipped && !popupPicked_) {
    GameController* hub = GameController::gameController;
    UIController* ui = hub ? hub->uiController.Get() : nullptr;
    auto* popup = ui ? dynamic_cast<InventoryUIController*>(ui->inventoryPopup.get()) : nullptr;
    InventoryModuleUIController* grid = popup ? popup->inventoryModule.get() : nullptr;
    if (grid)
      for (const auto& cell : grid->Cells())
        if (cell && cell->GetItem() && cell->slotButton && Press(cell->slotButton->gameObject())) {
          popupPicked_ = true;
          return Answer::Tapped;
        }
  }
  // Nothing to put on: the slots are left for this session.
  if (itemUnequipped && !itemEquipped) slotsGaveUp_ = true;
  return Tap(kItemPopupClose) ? Answer::Tapped : Answer::Reading;
}

Answer MenuPilot::FollowTutorial(GameController& hub, ScreenGlance& glance) {
  TutorialController* tutorials = hub.tutorialController.Get();
  auto* tutorial = tutorials ? dynamic_cast<MenuTutorial*>(tutorials->Current()) : nullptr;
  if (!tutorial) return Answer::None;
  // Each tutorial is read from its start, though it shows the same layer as the last one.
  if (tutorial != lastTutorial_) {
    lastTutorial_ = tutorial;
    glance.Forget();
  }
  // An explanation that asks for a tap is read, then tapped away.
  if (Shown(kExplanationTap)) {
    if (!Read(glance, kExplanation)) return Answer::Reading;
    return Tap(kExplanationTap) ? Answer::Tapped : Answer::Reading;
  }
  if (tutorial->step == 0) {
    int tab = static_cast<int>(BottomBarType::PlayerUpgrades);
    if (dynamic_cast<LootboxTutorial*>(tutorial)) tab = static_cast<int>(BottomBarType::Shop);
    if (dynamic_cast<RecycleTutorial*>(tutorial)) tab = static_cast<int>(BottomBarType::Recycle);
    if (!Read(glance, "UIRoot/MainMenu/BottomBar")) return Answer::Reading;
    if (OpenTab(hub, tab)) return Answer::Tapped;
    // Already on that tab: away to the map and back, as the tap is what counts.
    return OpenTab(hub, static_cast<int>(BottomBarType::WorldSelect)) ? Answer::Tapped : Answer::Reading;
  }
  // The control in focus: read the highlight, then tap what it shows.
  if (Shown(kTutorialFocus)) {
    if (!Read(glance, kTutorialLayer)) return Answer::Reading;
    std::string target;
    if (dynamic_cast<PlayerUpgradeTutorial*>(tutorial)) {
      target = kUpgradeButton;
    } else if (dynamic_cast<PlayerEquipTutorial*>(tutorial)) {
      ItemController* items = hub.itemController.Get();
      InventoryController* inventory = items ? items->inventory.get() : nullptr;
      if (EquipmentUIController* panel = PanelOf(hub); panel && inventory)
        for (const auto& slot : panel->itemSlots)
          if (slot && inventory->GetCountForSlot(slot->slotType) > 0) {
            target = PathOf(slot->gameObject());
            break;
          }
    } else if (auto* lootbox = dynamic_cast<LootboxTutorial*>(tutorial)) {
      // Through the focus, where the card is drawn.
      LootboxItemUI* card = lootbox->lootBox.get();
      if (!card || !card->purchaseButton || !Press(card->purchaseButton->gameObject())) return Answer::Reading;
      wait_ = kLongSettleCalls;
      return Answer::Tapped;
    }
    if (target.empty()) return Answer::Reading;
    // Through the focus where the control is drawn; by name should the press miss.
    const bool tapped = Press(FindOnScreen(target)) || Tap(target);
    if (tapped) wait_ = kLongSettleCalls;
    return tapped ? Answer::Tapped : Answer::Reading;
  }
  // The recycle tutorial's last step: an item picked, then the button.
  if (dynamic_cast<RecycleTutorial*>(tutorial) && tutorial->step == 2 && Shown(kRecycleButton)) {
    if (!Read(glance, kRecycleScreen)) return Answer::Reading;
    MainMenuUI* menu = MenuOf(hub);
    auto* screen = menu ? dynamic_cast<RecycleShopUI*>(menu->recycleShopUI.get()) : nullptr;
    ItemSlotUI* worst = screen ? screen->GetWorstItemSlot() : nullptr;
    if (worst && !worst->selected() && worst->slotButton) {
      if (Press(worst->slotButton->gameObject())) return Answer::Tapped;
      // Scrolled away or covered: brought into view, and after a few tries tapped by name.
      screen->ScrollToWorstItem(worst);
      if (++recyclePresses_ < 5) return Answer::Reading;
      recyclePresses_ = 0;
      return Tap(PathOf(worst->slotButton->gameObject())) ? Answer::Tapped : Answer::Reading;
    }
    if (Tap(kRecycleButton)) {
      itemRecycled = true;
      wait_ = kLongSettleCalls;
      return Answer::Tapped;
    }
  }
  // A roulette or an opening is playing out under the tutorial.
  return Answer::Reading;
}

Answer MenuPilot::VisitTabs(GameController& hub, ScreenGlance& glance) {
  if (TabOpen(hub, BottomBarType::PlayerUpgrades)) {
    const Answer a = VisitUpgrades(hub, glance);
    if (a != Answer::None) return a;
  }
  if (!lootboxBought && !shopTried_ && TabOpen(hub, BottomBarType::Shop)) {
    const Answer a = VisitShop(hub, glance);
    if (a != Answer::None) return a;
    shopTried_ = true;
  }
  if (!itemRecycled && !recycleTried_ && TabOpen(hub, BottomBarType::Recycle)) {
    const Answer a = VisitRecycle(hub, glance);
    if (a != Answer::None) return a;
    recycleTried_ = true;
  }
  return Answer::None;
}

Answer MenuPilot::VisitUpgrades(GameController& hub, ScreenGlance& glance) {
  PermanentUpgradeController* upgrades = hub.permanentUpgradeController.Get();
  EquipmentUIController* panel = PanelOf(hub);
  ItemController* items = hub.itemController.Get();
  const bool canBuy = !upgradeBought && upgrades && upgrades->CanAffordUpgrade();
  // A slot that holds an item, to take it off and put it on again.
  std::string slotPath = unequippedSlot_;
  if (slotPath.empty() && !itemUnequipped && panel && items && items->equipment)
    for (const auto& slot : panel->itemSlots)
      if (slot && slot->GetItem() && slot->slotButton && slot->slotButton->interactable()) {
        slotPath = PathOf(slot->gameObject());
        break;
      }
  const bool slotWork = !slotsGaveUp_ && !slotPath.empty() && !(itemUnequipped && itemEquipped);
  if (!canBuy && !slotWork) return Answer::None;
  // A tab that keeps refusing is left for the rest of the session.
  if (++upgradeVisits_ > kMaxVisitCalls) return Answer::None;
  if (OpenTab(hub, static_cast<int>(BottomBarType::PlayerUpgrades))) {
    wait_ = kSettleCalls;
    return Answer::Tapped;
  }
  if (!Read(glance, kUpgradePanel)) return Answer::Reading;
  if (canBuy) {
    platform::GameObject* button = FindOnScreen(kUpgradeButton);
    auto* b = button ? button->GetComponent<platform::Button>() : nullptr;
    if (b && b->interactable() && Tap(kUpgradeButton)) {
      upgradeBought = true;
      wait_ = kLongSettleCalls;
      return Answer::Tapped;
    }
    upgradeBought = true;  // the coins were not there after all
  }
  if (slotWork) {
    if (Tap(slotPath)) {
      unequippedSlot_ = slotPath;
      return Answer::Tapped;
    }
    slotsGaveUp_ = true;
  }
  return Answer::None;
}

Answer MenuPilot::VisitShop(GameController& hub, ScreenGlance& glance) {
  MainMenuUI* menu = MenuOf(hub);
  IAPMenuUI* tab = menu ? menu->iapMenuUI.get() : nullptr;
  LootboxOfferUI* shop = tab ? tab->lootboxOfferUI.get() : nullptr;
  if (!shop) return Answer::None;
  LootboxItemUI* affordable = nullptr;
  for (const auto& card : shop->lootboxItemUIs)
    if (card && card->purchaseButton && card->LootboxCost() <= Gems(hub) && card->LootboxCost() > 0) {
      affordable = card.get();
      break;
    }
  if (!affordable || ++shopVisits_ > kMaxVisitCalls) return Answer::None;
  if (OpenTab(hub, static_cast<int>(BottomBarType::Shop))) {
    wait_ = kSettleCalls;
    return Answer::Tapped;
  }
  if (!Read(glance, kShop)) return Answer::Reading;
  if (!Press(affordable->purchaseButton->gameObject())) return Answer::None;
  lootboxBought = true;
  wait_ = kLongSettleCalls;
  return Answer::Tapped;
}

Answer MenuPilot::VisitRecycle(GameController& hub, ScreenGlance& glance) {
  ItemController* items = hub.itemController.Get();
  InventoryController* inventory = items ? items->inventory.get() : nullptr;
  if (!inventory || inventory->GetTotalCount() < 2 || ++recycleVisits_ > kMaxVisitCalls) return Answer::None;
  if (OpenTab(hub, static_cast<int>(BottomBarType::Recycle))) {
    wait_ = kSettleCalls;
    return Answer::Tapped;
  }
  if (!Shown(kRecycleButton)) return Answer::Reading;
  if (!Read(glance, kRecycleScreen)) return Answer::Reading;
  MainMenuUI* menu = MenuOf(hub);
  auto* screen = menu ? dynamic_cast<RecycleShopUI*>(menu->recycleShopUI.get()) : nullptr;
  ItemSlotUI* worst = screen ? screen->GetWorstItemSlot() : nullptr;
  if (!worst) return Answer::None;
  if (!worst->selected()) {
    if (worst->slotButton && Press(worst->slotButton->gameObject())) return Answer::Tapped;
    screen->ScrollToWorstItem(worst);
    return ++recyclePresses_ < 5 ? Answer::Reading : Answer::None;
  }
  if (!Tap(kRecycleButton)) return Answer::None;
  itemRecycled = true;
  wait_ = kLongSettleCalls;
  return Answer::Tapped;
}

}  // namespace qv::app
