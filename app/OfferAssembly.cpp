/*
 * Creates the offer manager under the hub's object, enters it in the hub, gives it two callbacks
 * into the menu screens and hangs the offer widget on the main menu. The manager is made even when
 * there is no UI or menu; only the widget is then left out. The screens must already be in the
 * hub, since their pointers are read once, here.
 */
#include "app/OfferAssembly.h"

#include "core/GameController.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "screens/MainMenuUI.h"
#include "screens/ShopOfferWidget.h"
#include "screens/UIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectSpawner.h"
#include "services/offers/OfferManager.h"
#include "toolkit/DevLog.h"

namespace qv::app {

namespace {
constexpr const char* kWidgetTemplate = "Screens/ShopOfferWidget";
}

void BuildOffers(platform::Scene& scene, GameController& hub) {
  auto* manager = scene.CreateGameObject("OfferManager", &hub.gameObject()->transform())
                      ->AddComponent<OfferManager>();
  hub.offerManager.Set(manager);
  hub.callSaveData.emplace_back(manager);

  UIController* ui = hub.uiController.Get();
  MainMenuUI* menu = ui ? ui->mainMenuUI.get() : nullptr;
  // Both callbacks hold a Ref and test it at each call, as they run after this function has
  // returned; with no menu the parent is null.
  manager->links.popupParent = [menuRef = platform::Ref<MainMenuUI>(menu)]() -> platform::Transform* {
    return menuRef ? &menuRef->gameObject()->transform() : nullptr;
  };
  // No map, or a map without an active world select, counts as closed.
  manager->links.isRunStartScreenOpen = [map = platform::Ref<WorldSelectSpawner>(ui ? ui->worldSelect.get() : nullptr)] {
    WorldSelect* world = map ? map->activeWorldSelect.get() : nullptr;
    return world && world->IsRunStartPopupOpen();
  };

  if (!menu) return;
  platform::GameObject* prefab = platform::Resources::Load<platform::GameObject>(kWidgetTemplate);
  if (!prefab) {
    DevLog::LogError(nullptr, "[Offer] The main menu's offer widget \"{0}\" is missing.", kWidgetTemplate);
    return;
  }
  platform::GameObject* made = scene.Instantiate(*prefab, &menu->gameObject()->transform());
  made->SetName(prefab->name());
  // Menu and widget are linked both ways; if the prefab holds no ShopOfferWidget, the copy stays
  // but neither link is set.
  if (auto* widget = made->GetComponentInChildren<ShopOfferWidget>(true)) {
    widget->mainMenu.Reset(menu);
    menu->ShopOffer.Reset(widget);
  }
}

}  // namespace qv::app
