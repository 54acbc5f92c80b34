#include "app/TutorialAssembly.h"

#include "core/GameController.h"
#include "core/SettingsFile.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "screens/FTUETutorial.h"
#include "screens/FloorProgress.h"
#include "screens/HUDUI.h"
#include "screens/InGameUI.h"
#include "screens/MainMenuUI.h"
#include "screens/TutorialController.h"
#include "screens/UIController.h"

namespace qv::app {

void BuildTutorials(platform::Scene& scene, GameController& hub) {
  platform::GameObject* object = scene.CreateGameObject("TutorialController", &hub.gameObject()->transform());
  auto* controller = object->AddComponent<TutorialController>();
  // The explanation popup's blueprint and texts.
  ReadSettingsFile(*controller, "settings/Tutorials.json");
  auto* firstRun = scene.CreateGameObject("FTUETutorial", &object->transform())->AddComponent<FTUETutorial>();
  controller->tutorials.emplace_back(firstRun);
  hub.tutorialController.Set(controller);
  hub.callSaveData.emplace_back(controller);

  const platform::Ref<TutorialController> ref(controller);
  hub.links.tutorialActive = [ref] { return ref && ref->IsActive(); };
  hub.links.ftueTutorialState = [ref] {
    return ref ? static_cast<int>(ref->FTUETutorial()) : static_cast<int>(TutorialState::NotStarted);
  };

  UIController* ui = hub.uiController.Get();
  // Explanations stand on the main menu.
  controller->popupParent = [menu = platform::Ref<MainMenuUI>(ui ? ui->mainMenuUI.get() : nullptr)]() {
    return menu ? menu->transform() : nullptr;
  };
  InGameUI* inGame = ui ? ui->inGameUI.get() : nullptr;
  if (auto* indicator = inGame ? inGame->gameObject()->GetComponentInChildren<FloorProgressIndicatorUI>(true) : nullptr)
    firstRun->links.ShowFloorIndicator = [indicatorRef = platform::Ref<FloorProgressIndicatorUI>(indicator)](bool show) {
      if (indicatorRef) indicatorRef->gameObject()->SetActive(show);
    };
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
