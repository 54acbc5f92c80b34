/*
 * Builds the tutorial controller with its five tutorials below the hub's object, then ties them to
 * the menu and in-run screens through callbacks. BuildTutorials creates and registers the objects
 * and hands the menu side to WireMenuTutorials. Screens are looked up once during this setup, and
 * one that is absent then is left unwired, so the UI has to be in place first. The callbacks hold
 * Refs and test them when called, since they are stored in objects other than the ones they reach.
 */
#include "app/TutorialAssembly.h"

#include "core/GameController.h"
#include "core/SettingsFile.h"
#include "items/screens/InventoryUIController.h"
#include "items/screens/LootboxOfferUI.h"
#include "screens/IAPMenuUI.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "screens/FTUETutorial.h"
#include "screens/FloorProgress.h"
#include "screens/HUDUI.h"
#include "screens/InGameUI.h"
#include "screens/LootboxTutorial.h"
#include "screens/MainMenuUI.h"
#include "screens/PlayerEquipTutorial.h"
#include "screens/PlayerUpgradeTutorial.h"
#include "screens/RecycleTutorial.h"
#include "screens/TutorialController.h"
#include "screens/UIController.h"

namespace qv::app {

namespace {

// The tabs, the counters, the shop and the item popup learn of the tutorials.
void WireMenuTutorials(TutorialController& controller, UIController* ui,
                       LootboxTutorial& lootbox, PlayerEquipTutorial& equip) {
  const platform::Ref<TutorialController> ref(&controller);
  MainMenuUI* menu = ui ? ui->mainMenuUI.get() : nullptr;
  if (menu)
    menu->lootboxTutorialCompleted = [ref] { return ref && ref->lootboxTutorial() == TutorialState::Completed; };
  // The shop tab shows its lootbox section with the tutorial card.
  const platform::Ref<IAPMenuUI> shopRef(menu ? menu->iapMenuUI.get() : nullptr);
  // Finds the section anew on each call, so one set on the shop after this setup is still picked
  // up; null while the shop or its section is missing.
  auto boxes = [shopRef]() -> LootboxOfferUI* { return shopRef ? shopRef->lootboxOfferUI.get() : nullptr; };
  lootbox.links.ShowTutorialLootbox = [shopRef] {
    if (!shopRef) return;
    shopRef->DisplayLootbox();
    shopRef->ShowTutorialLootbox();
  };
  lootbox.links.GetTutorialLootBox = [boxes]() -> LootboxItemUI* {
    LootboxOfferUI* section = boxes();
    return section ? section->GetTutorialLootBox() : nullptr;
  };
  lootbox.links.ScrollToLootboxes = [shopRef, boxes] {
    IAPMenuUI* shop = shopRef.get();
    LootboxOfferUI* section = boxes();
    platform::RectTransform* content = shop ? shop->contentRect.get() : nullptr;
    auto* sectionRect = section ? section->gameObject()->GetComponent<platform::RectTransform>() : nullptr;
    if (!content || !sectionRect) return;
    // The section's position and the content's height come out of the layout, so it is rebuilt
    // before either is read.
    shop->RebuildLayout();
    const float viewHeight = shop->viewPortRect ? shop->viewPortRect->rect().height : 0.0f;
    // Only y is to move; at.x is written back unchanged. The section's y is negated for
    // ScrollTarget: a section at y = -600 goes in as 600.
    const platform::Vector2 at = content->anchoredPosition();
    // As the shop focuses its coin section: the section's top at the window's top.
    content->SetAnchoredPosition(
        {at.x, IAPMenuUI::ScrollTarget(-sectionRect->anchoredPosition().y, at.y, content->rect().height, viewHeight)});
  };
  lootbox.links.RemoveTutorialBox = [boxes] {
    if (LootboxOfferUI* section = boxes()) section->RemoveTutorialBox();
  };
  if (BottomBarUI* bar = menu ? menu->bottombar.get() : nullptr) {
    // Says whether the tutorial behind a tab is done. The controller is tested before the switch,
    // so without one every tab answers false; with one, a tab that has no case of its own counts
    // as completed.
    bar->tutorialCompleted = [ref](BottomBarType tab) {
      if (!ref) return false;
      switch (tab) {
        case BottomBarType::PlayerUpgrades:
          return ref->playerUpgradeTutorial() == TutorialState::Completed;
        case BottomBarType::Shop:
          return ref->lootboxTutorial() == TutorialState::Completed;
        case BottomBarType::Recycle:
          return ref->recycleTutorial() == TutorialState::Completed;
        default:
          return true;
      }
    };
    bar->tutorialInitialized = [ref] { return ref && ref->IsInitialized(); };
    // Asks the shop each time, so the answer turns false once the section no longer returns a
    // tutorial box.
    bar->shopHasTutorialLootbox = [boxes] {
      LootboxOfferUI* section = boxes();
      return section && section->GetTutorialLootBox() != nullptr;
    };
    // The event belongs to the controller, so the bar is held by its own Ref and may be gone when
    // the event fires. OnTutorialInit runs before the notifications are updated.
    controller.OnTutorialInitialized.AddListener([barRef = platform::Ref<BottomBarUI>(bar)] {
      if (!barRef) return;
      barRef->OnTutorialInit();
      barRef->UpdateNotifications();
    });
  }
  // The item popup stays open while the equip tutorial is unfinished.
  if (auto* popup = ui ? dynamic_cast<InventoryUIController*>(ui->inventoryPopup.get()) : nullptr)
    popup->holdOpen = [equipRef = platform::Ref<PlayerEquipTutorial>(&equip)] {
      // False without the equip tutorial, so a missing tutorial cannot hold the popup open.
      return equipRef && equipRef->HoldsItemPopup();
    };
}

}  // namespace

// Meant to run once per hub: each call creates another controller and appends another entry to the
// hub's save list.
void BuildTutorials(platform::Scene& scene, GameController& hub) {
  platform::GameObject* object = scene.CreateGameObject("TutorialController", &hub.gameObject()->transform());
  auto* controller = object->AddComponent<TutorialController>();
  // The explanation popup's blueprint and texts.
  ReadSettingsFile(*controller, "settings/Tutorials.json");
  auto* firstRun = scene.CreateGameObject("FTUETutorial", &object->transform())->AddComponent<FTUETutorial>();
  controller->tutorials.emplace_back(firstRun);
  // The menu tutorials, each waiting for the one before it.
  auto* upgradeTutorial = scene.CreateGameObject("PlayerUpgradeTutorial", &object->transform())
                              ->AddComponent<PlayerUpgradeTutorial>();
  auto* equipTutorial = scene.CreateGameObject("PlayerEquipTutorial", &object->transform())
                            ->AddComponent<PlayerEquipTutorial>();
  auto* lootboxTutorial = scene.CreateGameObject("LootboxTutorial", &object->transform())
                              ->AddComponent<LootboxTutorial>();
  auto* recycleTutorial = scene.CreateGameObject("RecycleTutorial", &object->transform())
                              ->AddComponent<RecycleTutorial>();
  // Appended after the first-run tutorial, so the list reads first run, upgrade, equip, lootbox,
  // recycle. Keep this order when adding one.
  controller->tutorials.emplace_back(upgradeTutorial);
  controller->tutorials.emplace_back(equipTutorial);
  controller->tutorials.emplace_back(lootboxTutorial);
  controller->tutorials.emplace_back(recycleTutorial);
  hub.tutorialController.Set(controller);
  hub.callSaveData.emplace_back(controller);

  const platform::Ref<TutorialController> ref(controller);
  hub.links.tutorialActive = [ref] { return ref && ref->IsActive(); };
  // The state is handed over as a plain int. A missing controller reads as NotStarted, so a caller
  // cannot tell the two apart.
  hub.links.ftueTutorialState = [ref] {
    return ref ? static_cast<int>(ref->FTUETutorial()) : static_cast<int>(TutorialState::NotStarted);
  };

  // May be null; every lookup below passes that on as a null screen, and the matching links are
  // then simply not set.
  UIController* ui = hub.uiController.Get();
  // Explanations stand on the main menu.
  controller->popupParent = [menu = platform::Ref<MainMenuUI>(ui ? ui->mainMenuUI.get() : nullptr)]() {
    // Looked up when a popup needs its parent; null if there was no main menu at setup or it has
    // gone since.
    return menu ? menu->transform() : nullptr;
  };
  WireMenuTutorials(*controller, ui, *lootboxTutorial, *equipTutorial);
  InGameUI* inGame = ui ? ui->inGameUI.get() : nullptr;
  if (auto* indicator = inGame ? inGame->gameObject()->GetComponentInChildren<FloorProgressIndicatorUI>(true) : nullptr)
    firstRun->links.ShowFloorIndicator = [indicatorRef = platform::Ref<FloorProgressIndicatorUI>(indicator)](bool show) {
      if (indicatorRef) indicatorRef->gameObject()->SetActive(show);
    };
  // The link is set only when the hud really is a HUDUI; with another kind, or none,
  // ShowPauseButton is left as it was.
  if (auto* hud = inGame ? dynamic_cast<HUDUI*>(inGame->hud.get()) : nullptr)
    firstRun->links.ShowPauseButton = [hudRef = platform::Ref<HUDUI>(hud)](bool show) {
      if (!hudRef) return;
      if (show)
        hudRef->EnablePauseButton();
      else
        hudRef->DisablePauseButton();
    };
}

}  // namespace qv::app
