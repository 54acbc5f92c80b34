/*
 * Drives two popups that describe a saved run by world and floor. Both build their line with
 * DescribeProgress and share the helpers that show and hide a popup through tweens named by id.
 * OnInitialize has to bind the end of the hide tweens first, since that callback is what
 * deactivates the popup after an animated hide. Show stores the worlds that the buttons later act
 * on: continuing moves the map camera, while starting over discards progress or, without energy,
 * opens the energy popup.
 */
#include "screens/ProgressPopupController.h"

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/text/Format.h"
#include "progression/EnergyController.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "screens/EnergyPopupUI.h"
#include "screens/MainMenuUI.h"
#include "screens/UIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectCamera.h"
#include "screens/WorldSelectSpawner.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// Follows the links from hub to active map and returns null as soon as one is empty, so callers
// need to test only the result.
WorldSelect* MapOf(GameController* hub) {
  UIController* ui = hub ? hub->uiController.Get() : nullptr;
  WorldSelectSpawner* spawner = ui ? ui->worldSelect.get() : nullptr;
  return spawner ? spawner->activeWorldSelect.get() : nullptr;
}

// Shows with the show tweens; hides with the hide tweens, or at once when
// there are none to put the popup away.
void ShowPopup(platform::GameObject* go, const std::string& showId) {
  SetActive(go, true);
  RestartTweens(go, showId);
}
void HidePopup(platform::GameObject* go, const std::string& hideId, bool instant) {
  // Zero restarted tweens means no tween end will come to deactivate the popup, so it is done
  // here. An instant hide skips the tweens altogether.
  if (instant || RestartTweens(go, hideId) == 0) SetActive(go, false);
}
// The hide tweens' end puts the popup away.
void BindHideEnd(platform::GameObject* go, const std::string& hideId) {
  // The callback holds a reference it can test, because the popup may be destroyed before its
  // tween ends.
  const platform::Ref<platform::GameObject> self(go);
  BindTweenEnd(go, hideId, [self] {
    if (self) SetActive(self.get(), false);
  });
}

}  // namespace

ProgressLine DescribeProgress(GameController* hub, const PlayerProgress::WorldProgress& progress,
                              platform::Color fallback) {
  // The world index counts from zero and the floor is printed as saved: world 1 with savedLevel 7
  // reads "World 2 - Floor 7".
  ProgressLine line{platform::Fmt("World {0} - Floor {1}", progress.world + 1, progress.savedLevel), fallback};
  WorldController* worlds = hub ? hub->worldController.Get() : nullptr;
  WorldCollection* collection = worlds ? worlds->worldCollection.get() : nullptr;
  // With three worlds the indices 0 to 2 take their own colour; index 3 still reads "World 4" but
  // keeps the fallback.
  if (collection && progress.world >= 0 && progress.world < collection->Count())
    line.color = collection->worlds[static_cast<size_t>(progress.world)].worldColor;
  else
    DevLog::LogWarning(nullptr, platform::Fmt("[Progress] World {0} is not in the world collection; "
                                              "its popup line keeps the default colour",
                                              progress.world));
  return line;
}

void ProgressPopupController::OnInitialize() {
  // A second initialisation would bind the hide end twice.
  if (bound_) return;
  bound_ = true;
  BindHideEnd(gameObject(), hideAnimation);
}

void ProgressPopupController::Show(int selected, const PlayerProgress::WorldProgress& progress) {
  if (worldFloorText) {
    // The fallback is the text's colour at this moment, which an earlier Show may have set.
    const ProgressLine line = DescribeProgress(gameController, progress, worldFloorText->color);
    worldFloorText->text = line.text;
    worldFloorText->color = line.color;
  }
  progressWorld = progress.world;
  selectedWorld = selected;
  ShowPopup(gameObject(), showAnimation);
}

void ProgressPopupController::Hide(bool instant) { HidePopup(gameObject(), hideAnimation, instant); }

void ProgressPopupController::OnContinue() {
  if (gameController) {
    const platform::Ref<WorldSelectCamera> camera(MapOf(gameController) ? MapOf(gameController)->worldSelectCamera.get()
                                                                        : nullptr);
    // Copied out so that the coroutine, which runs on the game controller, does not depend on this
    // popup.
    const int world = progressWorld;
    // The camera and world are parameters rather than captures: a coroutine's frame keeps its own
    // copies of parameters, while captures would die with the temporary lambda at the end of this
    // statement.
    gameController->StartCoroutine([](platform::Ref<WorldSelectCamera> camera, int world) -> platform::Routine {
      if (!camera) co_return;
      if (camera->ActiveWorldId() != world) camera->MoveToWorld(world);
      co_await platform::Wait(camera->moveDuration);
    }(camera, world));
  }
  Hide(false);
}

void ProgressPopupController::OnStartOver() {
  EnergyController* energy = gameController ? gameController->energyController.Get() : nullptr;
  // Energy is only checked here, not spent. The map is told the selected world, which can differ
  // from the world the saved run is in.
  if (energy && energy->HasEnergyAvailable()) {
    if (WorldSelect* map = MapOf(gameController)) map->ProgressDiscarded(selectedWorld);
    Hide(false);
    return;
  }
  Hide(false);
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  MainMenuUI* menu = ui ? ui->mainMenuUI.get() : nullptr;
  if (EnergyPopupUI* popup = menu ? menu->energyPopup.get() : nullptr) popup->Show();
}

// Returns true only for a name it acted on. The names must stay the same as those in
// AnswersMessage, or the popup would claim messages it does not handle.
bool ProgressPopupController::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "OnContinue") OnContinue();
  else if (name == "OnStartOver") OnStartOver();
  else if (name == "Hide") Hide(false);
  else return false;
  return true;
}

bool ProgressPopupController::AnswersMessage(std::string_view name) const {
  return name == "OnContinue" || name == "OnStartOver" || name == "Hide";
}

void ProgressWarningPopupController::OnInitialize() {
  // Guards both bindings below: a second click listener would run OnCancel twice for one click.
  if (bound_) return;
  bound_ = true;
  if (cancelBtn) cancelBtn->onClick.AddListener([this] { OnCancel(); });
  BindHideEnd(gameObject(), hideAnimation);
}

void ProgressWarningPopupController::Show(const PlayerProgress::WorldProgress& progress,
                                          std::function<void()> action) {
  if (worldFloorText) {
    const ProgressLine line = DescribeProgress(gameController, progress, worldFloorText->color);
    worldFloorText->text = line.text;
    worldFloorText->color = line.color;
  }
  continueAction = std::move(action);
  ShowPopup(gameObject(), showAnimation);
}

void ProgressWarningPopupController::Hide(bool instant) { HidePopup(gameObject(), hideAnimation, instant); }

void ProgressWarningPopupController::OnCancel() { Hide(false); }

}  // namespace qv
