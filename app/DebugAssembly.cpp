/*
 * Hangs the developer tools on the hub: cheat links and console options first, then the snapshot
 * tool and, when the hub holds a UI controller, the picker as a child of the UI root. The menu
 * flag is file-wide state read while the picker is being built, so SetOpenSaveSlotsAtMenu takes
 * effect only when it runs before BuildSaveSnapshots.
 */
#include "app/DebugAssembly.h"

#include <memory>

#include "core/GameController.h"
#include "platform/assets/Resources.h"
#include "platform/debug/DebugConsole.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "screens/MainMenuUI.h"
#include "screens/UIController.h"
#include "services/debug/CheatToolLinks.h"
#include "services/debug/DebugOptions.h"
#include "services/debug/DebugTrigger.h"
#include "services/debug/SaveSlots.h"
#include "services/debug/UI_SaveSlots.h"
#include "toolkit/DevLog.h"

namespace qv::app {

void BuildDebugTools(platform::Scene& scene, GameController& hub) {
  // Joins the hub itself as it is made.
  scene.CreateGameObject("CheatToolLinks", &hub.gameObject()->transform())->AddComponent<CheatToolLinks>();
  // The options reach the hub of the moment, so a restarted scene only puts
  // the same entries in again.
  DebugOptions::Instance().AddTo(platform::DebugConsole::Main());
}

namespace {
constexpr const char* kToolTemplate = "Debug/SaveSlots";
constexpr const char* kPickerTemplate = "Screens/SaveSlotsPicker";
bool openAtMenu = false;
}  // namespace

void SetOpenSaveSlotsAtMenu(bool open) { openAtMenu = open; }

void BuildSaveSnapshots(platform::Scene& scene, GameController& hub) {
  SaveSlots* tool = nullptr;
  if (const platform::GameObject* prefab = platform::Resources::LoadTemplate(kToolTemplate)) {
    platform::GameObject* made = scene.Instantiate(*prefab, &hub.gameObject()->transform());
    made->SetName(prefab->name());
    tool = made->GetComponent<SaveSlots>();
  }
  // Reached both when the template is missing and when its copy has no SaveSlots, so the hub slot
  // below is filled either way.
  if (!tool) {
    // The built-in entry table then applies.
    DevLog::LogError(nullptr, "[SaveSlots] No tool template \"{0}\"; snapshots copy the default entries",
                     kToolTemplate);
    tool = scene.CreateGameObject("SaveSlots", &hub.gameObject()->transform())->AddComponent<SaveSlots>();
  }
  hub.saveSlots = tool;
  tool->gameController = &hub;
  tool->UpdateSaveControllerList();

  UIController* ui = hub.uiController.Get();
  // The tool works without screens; from here on the code is about the picker.
  if (!ui) return;
  const platform::GameObject* prefab = platform::Resources::LoadTemplate(kPickerTemplate);
  if (!prefab) {
    DevLog::LogError(nullptr, "[SaveSlots] No picker template \"{0}\"; snapshots cannot be listed", kPickerTemplate);
    return;
  }
  // Last under the UI root, so it shows over every screen.
  platform::GameObject* made = scene.Instantiate(*prefab, &ui->gameObject()->transform());
  made->SetName(prefab->name());
  auto* picker = made->GetComponent<UI_SaveSlots>();
  if (!picker) return;
  hub.AddRestartListener(picker);

  MainMenuUI* menu = ui->mainMenuUI.get();
  auto* trigger = made->GetComponent<DebugTrigger>();
  if (!openAtMenu || !menu || !trigger) return;
  // The flag is shared because the listener's own captures are const and the listener may be
  // copied; all copies then see the same "already opened" mark.
  auto opened = std::make_shared<bool>(false);
  menu->OnOpen.AddListener([opened, triggerRef = platform::Ref<DebugTrigger>(trigger)] {
    // The menu may outlive the picker, so the trigger is tested as well. After the first opening,
    // later menu openings do nothing.
    if (*opened || !triggerRef) return;
    *opened = true;
    triggerRef->OpenSaveSlots();
  });
}

}  // namespace qv::app
