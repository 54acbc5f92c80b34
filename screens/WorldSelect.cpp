/*
 * Fills the camera's stops from the world collection and the saved unlock progress, then turns
 * taps on the map into runs. A play tap passes the scroll and pending-start guards, an unclaimed
 * streak box, the streak popup, the energy check, the world load and a fade before StartGame hides
 * the map; a run's end opens it again. A world and its stop share one index, and there can be more
 * stops than worlds. The callbacks handed to the fade and the world load hold a Ref to the map and
 * test it before they touch a member.
 */
#include "screens/WorldSelect.h"

#include <algorithm>
#include <optional>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "core/SoundSettings.h"
#include "items/ItemController.h"
#include "items/LootboxController.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "progression/PermanentUpgradeController.h"
#include "progression/RunStart.h"
#include "progression/WinStreakController.h"
#include "run/NewWorldSettings.h"
#include "run/RunController.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "screens/EnergyPopupUI.h"
#include "screens/FadeUI.h"
#include "screens/InGameUI.h"
#include "screens/MainMenuUI.h"
#include "screens/NotificationUIController.h"
#include "screens/PanelOverlayUI.h"
#include "screens/UIController.h"
#include "screens/WinStreakScreens.h"
#include "screens/WorldInfoUI.h"
#include "screens/WorldSelectCamera.h"
#include "screens/WorldSelectSpawner.h"
#include "screens/WorldStopComponent.h"
#include "services/rateus/RateUsController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

WorldController* Worlds(GameController* hub) { return hub ? hub->worldController.Get() : nullptr; }
UIController* UI(GameController* hub) { return hub ? hub->uiController.Get() : nullptr; }

}  // namespace

// Instantiates the map only when activeWorldSelect is empty, so a map that is already set is kept.
// Both cases go through the same Initialize call, which hands the spawner's gameController on.
void WorldSelectSpawner::OnInitialize() {
  if (!activeWorldSelect && worldSelectPrefab && gameObject()) {
    platform::GameObject* map = gameObject()->scene()->Instantiate(*worldSelectPrefab, transform());
    map->SetName(worldSelectPrefab->name());
    activeWorldSelect.Reset(map->GetComponentInChildren<WorldSelect>(true));
    if (!activeWorldSelect)
      DevLog::LogError(this, "[WorldSelect] The map blueprint '{0}' holds no WorldSelect", map->name());
  }
  if (WorldSelect* map = activeWorldSelect.get()) map->Initialize(gameController);
}

// Without a world controller the count is 0, so the loops bounded by it do nothing.
int WorldSelect::WorldCount() const {
  WorldController* w = Worlds(gameController);
  return w ? w->WorldCount() : 0;
}

int WorldSelect::StopCount() const { return worldSelectCamera ? worldSelectCamera->StopCount() : 0; }

// Called for the open worlds at setup and again for a world the unlock animation opens. The
// handler is assigned, not added, and a stop without a play button is skipped.
void WorldSelect::BindPlay(int world) {
  WorldStopComponent* stop = worldSelectCamera ? worldSelectCamera->Stop(world) : nullptr;
  if (!stop || !stop->playButtonComponent) return;
  stop->playButtonComponent->world = world;
  stop->playButtonComponent->onButtonPressed = [this](int w) { OnPlayButton(w); };
}

// Builds the map in passes over the stops. With 3 worlds, 5 stops and UnlockedWorld 1: stops 0 to
// 2 get a name, stop 0 is marked completed, stops 0 and 1 get a play binding and an open door,
// stop 2 gets just its fortress, and stops 3 and 4 get the default locked one.
void WorldSelect::OnInitialize() {
  WorldController* worlds = Worlds(gameController);
  WorldCollection* collection = worlds ? worlds->worldCollection.get() : nullptr;
  SetActive(worldSelectObject.get(), true);
  platform::RenderSettings::fog = true;
  WorldSelectCamera* cam = worldSelectCamera.get();
  if (!cam) {
    DevLog::LogError(this, "[WorldSelect] The map has no camera; it shows no stops");
    return;
  }
  // A panel that was already assigned wins; the main menu's panel is the fallback. It is settled
  // before the camera is initialized, because the camera takes its own reference to it next.
  if (!worldInfo)
    if (UIController* ui = UI(gameController); ui && ui->mainMenuUI) worldInfo = ui->mainMenuUI->worldInfoUI;
  cam->worldInfo = worldInfo;
  cam->worldCount = WorldCount();
  cam->Initialize(gameController);
  cam->Setup();
  const int worldCount = WorldCount();
  // StopCount is the current size of the camera's worldStops, so it is read after Setup and then
  // bounds the loops below.
  const int stops = cam->StopCount();
  const int unlocked = worlds ? worlds->UnlockedWorld() : 0;
  // Both bounds matter, as w indexes the collection's worlds and the camera's stops. Names count
  // from 1: world 0 gets the prefix "1 - ". Stops past the last world keep the name they had.
  for (int w = 0; w < worldCount && w < stops; ++w) {
    cam->worldStops[static_cast<size_t>(w)].name =
        platform::Fmt("{0} - {1}", w + 1, collection->worlds[static_cast<size_t>(w)].worldName);
    if (WorldStopComponent* s = cam->Stop(w)) s->SetAvailable();
  }
  for (int w = 0; w < unlocked && w < stops; ++w)
    if (WorldStopComponent* s = cam->Stop(w)) s->WorldCompleted(true);
  // The bound includes the unlocked world itself: it is open to play but not completed, which is
  // why the loop above stops one short of it. UpdateFortress ignores an index past the collection,
  // so unlocked may equal the world count here.
  for (int w = 0; w <= unlocked && w < stops; ++w) {
    BindPlay(w);
    UpdateFortress(w);
    cam->UnlockWorld(w);
    if (WorldStopComponent* s = cam->Stop(w)) s->OpenDoorInstant();
  }
  for (int w = unlocked + 1; w < worldCount && w < stops; ++w) UpdateFortress(w);
  // These stops have no world behind them. They get the shared locked fortress, unless they
  // already hold one, and their reward pedestal is hidden.
  for (int i = worldCount; i < stops; ++i) {
    WorldStopComponent* s = cam->Stop(i);
    if (!s) continue;
    if (collection && collection->defaultLockedFortress && s->fortressTransform && !s->CurrentFortress()) {
      platform::GameObject* locked =
          gameObject()->scene()->Instantiate(*collection->defaultLockedFortress, s->fortressTransform.get());
      locked->transform().SetLocalPosition({0, 0, 0});
      s->CurrentFortress(locked);
    }
    if (s->rewardPedestalPosition) s->rewardPedestalPosition->gameObject()->SetActive(false);
  }
  EnergyController* energy = gameController ? gameController->energyController.Get() : nullptr;
  for (int i = 0; i < stops; ++i) {
    WorldStopComponent* s = cam->Stop(i);
    if (!s) continue;
    // Both buttons are wired on every stop, locked ones included, since a press on a distant stop
    // has to be able to scroll the camera there.
    for (auto* button : {&s->fortressButton, &s->pedestalButton})
      if (WorldSpaceButton* b = button->get()) {
        b->world = i;
        b->onButtonPressed = [this](int w) { FortressPressed(w); };
      }
    s->SetupEnergyText(energy ? energy->settings->costPerRun : 0);
  }
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr)
    EventExtensions::AddLazyListener(run->OnRunEnd, this, &WorldSelect::OnRunEnd);
  // Runs after every stop has its fortress and buttons. SetupPedestals goes before
  // UpdatePedestals, so the pedestals have their world's settings before a streak chest is shown
  // on one.
  cam->SetStartValues();
  UpdateFloorNumbers();
  SetupPedestals();
  UpdatePedestals();
  // Recorded once, before any slide. OpenWithMove and Close pass this fixed position to
  // MoveObject; reading the live one in the middle of a slide would carry its offset into the
  // next.
  if (splineObject) splineStartPosition = splineObject->transform().localPosition();
}

// Does nothing for an index outside the collection, and can be called again for the same world, as
// the unlock animation does.
void WorldSelect::UpdateFortress(int world) {
  WorldController* worlds = Worlds(gameController);
  WorldCollection* collection = worlds ? worlds->worldCollection.get() : nullptr;
  if (!collection || world < 0 || world >= collection->Count()) return;
  WorldStopComponent* stop = worldSelectCamera ? worldSelectCamera->Stop(world) : nullptr;
  if (!stop) return;
  // A stop keeps the fortress it has; placing one twice would leave the
  // stop without any.
  if (stop->CurrentFortress()) return;
  const WorldSettings& settings = collection->worlds[static_cast<size_t>(world)];
  if (!settings.fortressPrefab || !stop->fortressTransform) return;
  platform::GameObject* fortress =
      gameObject()->scene()->Instantiate(*settings.fortressPrefab, stop->fortressTransform.get());
  fortress->transform().SetLocalPosition({0, 0, 0});
  stop->CurrentFortress(fortress);
  // Particles and key belong to the fortress just placed, so they are set up only along with a new
  // one.
  stop->doorParticles.Reset(fortress->GetComponentInChildren<platform::ParticleSystem>(true));
  stop->CreateKey(settings.keyPrefab.get());
}

void WorldSelect::UpdateFloorNumbers() {
  WorldController* worlds = Worlds(gameController);
  WorldCollection* collection = worlds ? worlds->worldCollection.get() : nullptr;
  if (!collection || !worldSelectCamera) return;
  const int unlocked = worlds->UnlockedWorld();
  for (int w = 0; w <= unlocked && w < collection->Count(); ++w) {
    const int total = collection->worlds[static_cast<size_t>(w)].finalRoomNumber;
    // Worlds below the unlocked one show as fully cleared. In the unlocked world the highscore
    // counts one more than the cleared rooms: a highscore of 8 with 20 rooms shows 7 of 20, and a
    // highscore of 0 is held at 0 instead of -1.
    const int cleared = w == unlocked ? std::max(0, worlds->GetHighscore(w) - 1) : total;
    if (WorldStopComponent* s = worldSelectCamera->Stop(w)) s->SetWorldText(cleared, total);
  }
}

void WorldSelect::SetupPedestals() {
  WorldController* worlds = Worlds(gameController);
  WorldCollection* collection = worlds ? worlds->worldCollection.get() : nullptr;
  if (!collection || !worldSelectCamera) return;
  for (int w = 0; w < collection->Count(); ++w)
    if (WorldStopComponent* s = worldSelectCamera->Stop(w)) s->SetupPedestals(collection->worlds[static_cast<size_t>(w)]);
}

// Hides the chest on every stop first, because the unlocked world may have moved on since the last
// call. At most one chest is then shown, and none when the streak is 0.
void WorldSelect::UpdatePedestals() {
  if (!worldSelectCamera) return;
  for (int i = 0; i < StopCount(); ++i)
    if (WorldStopComponent* s = worldSelectCamera->Stop(i)) s->HidePedestalChest();
  WinStreakController* streaks = gameController ? gameController->winStreakController.Get() : nullptr;
  WorldController* worlds = Worlds(gameController);
  if (!streaks || !worlds || streaks->CurrentStreak() <= 0) return;
  if (WorldStopComponent* s = worldSelectCamera->Stop(worlds->UnlockedWorld()))
    s->ShowPedestalChest(streaks->CurrentStreak());
}

// The first press on a stop out of focus only moves the camera; a press on the active stop plays
// it. With 3 worlds, stop 3 can be scrolled to but never goes on to OnPlayButton.
void WorldSelect::FortressPressed(int world) {
  if (!worldSelectCamera) return;
  if (world != worldSelectCamera->ActiveWorldId()) {
    worldSelectCamera->MoveToWorld(world);
    return;
  }
  if (world < WorldCount()) OnPlayButton(world);
}

void WorldSelect::OnPlayButton(int world) {
  if (worldSelectCamera && (worldSelectCamera->inputLocked ||
                            worldSelectCamera->currentScrollSpeed >
                                worldSelectCamera->scrollSpeedInteractionBlockThreshold))
    return;
  // A second tap while the first one's fade runs would start a second run.
  if (startPending_) return;
  // Stored before the branches below, because TryStartGame takes no argument and reads it,
  // possibly much later from the streak popup.
  selectedWorld = world;
  // A streak box rolled but never claimed (the game closed during its
  // opening) is shown again before anything else.
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  LootboxController* boxes = items ? items->lootboxes.get() : nullptr;
  // A pending box uses up this tap: the function returns without starting a run, so playing takes
  // another tap.
  if (std::optional<LootboxDefinition> pending =
          boxes ? boxes->PopLootbox(LootboxType::WinStreakLootbox) : std::nullopt) {
    UIController* ui = UI(gameController);
    const platform::Ref<WorldSelect> self(this);
    // The box is captured by value, because the panel may call this after the local optional is
    // gone.
    auto open = [self, box = *pending] {
      if (!self) return;
      if (UIController* u = UI(self->gameController))
        if (PanelOverlayUI* overlay = u->panelOverlayUI.get()) overlay->HidePanel(0.5f);
      if (WinStreakController* s = self->gameController ? self->gameController->winStreakController.Get() : nullptr)
        s->CreateWinStreakLootboxOpening(box);
    };
    // Without an overlay panel the box is opened at once, so that the popped box still reaches the
    // player.
    if (ui && ui->panelOverlayUI)
      ui->panelOverlayUI->ShowPanel("Opening pending loot...", open);
    else
      open();
    return;
  }
  WinStreakController* streaks = gameController ? gameController->winStreakController.Get() : nullptr;
  if (streaks && streaks->HasActiveWinStreak(world)) {
    OpenRunStartPopup();
    return;
  }
  TryStartGame();
}

void WorldSelect::OpenRunStartPopup() {
  UIController* ui = UI(gameController);
  if (!runStartPopupPrefab || !ui || !ui->gameObject()) {
    // No popup to ask with: the streak keeps running and the run starts.
    TryStartGame();
    return;
  }
  if (IsRunStartPopupOpen()) return;
  platform::GameObject* popup = gameObject()->scene()->Instantiate(*runStartPopupPrefab, ui->transform());
  popup->SetName(runStartPopupPrefab->name());
  auto* screen = popup->GetComponentInChildren<WinStreakRunStartScreen>(true);
  runStartPopup_.Reset(screen);
  if (!screen) return;
  // The popup gets its way back to this map before Initialize runs, so its setup can already rely
  // on it.
  screen->worldSelect.Reset(this);
  screen->Initialize(gameController);
}

bool WorldSelect::IsRunStartPopupOpen() const { return runStartPopup_ && runStartPopup_->IsOpen(); }

// Only checks that energy is there; it is spent in StartGame, after the world load and the fade.
// Expects selectedWorld to be set, which OnPlayButton does.
void WorldSelect::TryStartGame() {
  EnergyController* energy = gameController ? gameController->energyController.Get() : nullptr;
  if (energy && !energy->HasEnergyAvailable()) {
    UIController* ui = UI(gameController);
    MainMenuUI* menu = ui ? ui->mainMenuUI.get() : nullptr;
    if (menu && menu->energyPopup) menu->energyPopup->Show();
    return;
  }
  WorldController* worlds = Worlds(gameController);
  if (!worlds) return;
  const platform::Ref<WorldSelect> self(this);
  worlds->SetWorldAsync(selectedWorld, [self] {
    if (self) self->StartNewGameAfterFade();
  });
}

// Checks the loaded world data before the fade begins, so a world that cannot be played leaves the
// player on a visible map.
void WorldSelect::StartNewGameAfterFade() {
  WorldController* worlds = Worlds(gameController);
  UIController* ui = UI(gameController);
  if (!worlds || !worlds->worldData()) {
    if (ui && ui->notifications)
      ui->notifications->ShowNotificationError(
          "World not loaded, check if WorldData is set on the WorldCollection.asset");
    return;
  }
  const NewWorldSettings* catalogue = worlds->worldData()->worldSettings.get();
  if (!catalogue || !catalogue->IsValid()) {
    DevLog::LogError(this, "World settings for " + (catalogue ? catalogue->name() : std::string("(none)")) +
                               " is not setup correctly!");
    return;
  }
  const platform::Ref<WorldSelect> self(this);
  // Must be set before the fade is requested. StartGame clears it, so setting it afterwards would
  // leave it true if the callback ran at once, and every later play tap would be ignored.
  startPending_ = true;
  if (ui && ui->fadeUI)
    ui->fadeUI->DoAfterFadeIn([self] {
      if (self) self->StartNewGame();
    });
  else
    StartNewGame();
}

void WorldSelect::StartNewGame() { StartGame(true); }

void WorldSelect::StartNewGameNoEnergy() { StartGame(false); }

void WorldSelect::StartGame(bool spendEnergy) {
  // Cleared before the early returns, so a start that fails does not block the next tap.
  startPending_ = false;
  if (!gameController) return;
  platform::RenderSettings::fog = false;
  if (spendEnergy) {
    if (!StartRunWithEnergy(*gameController)) {
      // The energy went between the tap and the fade: lift the fade, offer energy.
      UIController* ui = UI(gameController);
      if (ui && ui->fadeUI) ui->fadeUI->FadeOut();
      if (ui && ui->mainMenuUI && ui->mainMenuUI->energyPopup) ui->mainMenuUI->energyPopup->Show();
      return;
    }
  } else {
    // The path without energy makes the run calls itself. If there is no run controller it returns
    // before the menu is closed or the map hidden.
    RunController* run = gameController->runController.Get();
    if (!run) return;
    run->StartRun();
    if (PermanentUpgradeController* up = gameController->permanentUpgradeController.Get()) up->ForceUpdate();
    run->AfterRunStart();
  }
  // Reached only once the run has started, so the menu and the map stay in place when a start is
  // refused.
  if (UIController* ui = UI(gameController)) {
    if (ui->mainMenuUI) ui->mainMenuUI->Close();
    if (ui->inGameUI) ui->inGameUI->Open();
  }
  SetActive(worldSelectObject.get(), false);
}

// Starts a run in the given world. The current world needs no new load and goes straight to the
// fade; another one is loaded first and then passes the checks in StartNewGameAfterFade. Energy is
// checked only in StartGame here.
void WorldSelect::ProgressDiscarded(int world) {
  WorldController* worlds = Worlds(gameController);
  if (!worlds) return;
  const platform::Ref<WorldSelect> self(this);
  if (world == worlds->CurrentWorld()) {
    UIController* ui = UI(gameController);
    if (ui && ui->fadeUI)
      ui->fadeUI->DoAfterFadeIn([self] {
        if (self) self->StartNewGame();
      });
    else
      StartNewGame();
    return;
  }
  worlds->SetWorldAsync(world, [self] {
    if (self) self->StartNewGameAfterFade();
  });
}

void WorldSelect::Open() {
  // A close still waiting would otherwise deactivate the map shortly after it was opened.
  if (closeRoutine_) closeRoutine_.Stop();
  platform::RenderSettings::fog = true;
  SetActive(worldSelectObject.get(), true);
  if (worldSelectCamera) worldSelectCamera->ScrollToNearestStop();
  UpdateFloorNumbers();
  UpdatePedestals();
  if (worldInfo) worldInfo->ShowWorldInfo();
}

void WorldSelect::OpenWithMove(MoveDirection direction) {
  Open();
  if (splineObject)
    BottomBarUI::MoveObject(direction, MoveType::In, splineObject->transform(), splineStartPosition, false);
}

// The map stays active while it slides out, and CloseLater deactivates it afterwards. An earlier
// close is stopped first, so its timer cannot cut this slide short.
void WorldSelect::Close(MoveDirection direction) {
  if (closeRoutine_) closeRoutine_.Stop();
  if (splineObject)
    BottomBarUI::MoveObject(direction, MoveType::Out, splineObject->transform(), splineStartPosition, false);
  if (worldInfo) worldInfo->HideWorldInfo();
  closeRoutine_ = StartCoroutine(CloseLater());
}

platform::Routine WorldSelect::CloseLater() {
  co_await platform::WaitRealtime(BottomBarUI::animationDuration);
  SetActive(worldSelectObject.get(), false);
}

// Stays true during the closing slide, because the object is deactivated only when that ends.
bool WorldSelect::IsShown() const { return worldSelectObject && worldSelectObject->activeInHierarchy(); }

// The flag is ignored: the map comes back however the run ended.
void WorldSelect::OnRunEnd(bool) {
  Open();
  // After the first boss of a world, the rate-us request may wait for the menu.
  if (gameController) RequestRateUsAfterRun(*gameController);
}

// Expects UnlockedWorld to have advanced already, since the animation opens the stop at that
// index. With 5 stops, an unlocked index of 5 has no stop to open and nothing plays.
void WorldSelect::WorldCleared() {
  WorldController* worlds = Worlds(gameController);
  if (!worlds || worlds->UnlockedWorld() >= StopCount()) return;
  // Hosting the routine on the game controller keeps it off the map, whose object may be
  // deactivated while the animation runs.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  host->StartCoroutine(WorldClearedAnimation());
}

// Takes the key, scrolls on, opens the door, shows the play button and then returns control; the
// default delays add up to 3.5 seconds. The map may be destroyed during any wait, so self is
// tested after each one before a member is read.
platform::Routine WorldSelect::WorldClearedAnimation() {
  const platform::Ref<WorldSelect> self(this);
  auto bar = [this]() -> BottomBarUI* {
    UIController* ui = UI(gameController);
    return ui && ui->mainMenuUI ? ui->mainMenuUI->bottombar.get() : nullptr;
  };
  UpdateFloorNumbers();
  if (worldSelectCamera) worldSelectCamera->inputLocked = true;
  if (BottomBarUI* b = bar()) b->inputActive = false;
  co_await platform::Wait(startDelay);
  if (!self) co_return;
  WorldController* worlds = Worlds(gameController);
  // The world just cleared. The value is kept to the end, so WorldComplete gets the same world
  // whose key was taken, whatever is current by then.
  const int current = worlds ? worlds->CurrentWorld() : 0;
  if (worldSelectCamera) worldSelectCamera->DisableKey(current);
  co_await platform::Wait(keypickupDuration);
  if (!self) co_return;
  if (worldSelectCamera) worldSelectCamera->ScrollToNextStop();
  co_await platform::Wait(openDoorDelay);
  if (!self) co_return;
  worlds = Worlds(gameController);
  const int unlocked = worlds ? worlds->UnlockedWorld() : 0;
  PlaySFX(soundSettings() ? soundSettings()->SFX.worldUnlocked : "No Sound");
  // Gives the stop its fortress and door particles, if it has none yet, before OpenDoor is called
  // on it.
  UpdateFortress(unlocked);
  if (WorldStopComponent* s = worldSelectCamera ? worldSelectCamera->Stop(unlocked) : nullptr) s->OpenDoor();
  co_await platform::Wait(showPlaybuttonDelay);
  if (!self) co_return;
  if (worldSelectCamera) worldSelectCamera->UnlockWorld(unlocked);
  // This stop may have been beyond the unlocked world at setup and so have no play handler;
  // without this its button would not reach OnPlayButton.
  BindPlay(unlocked);
  co_await platform::Wait(allowControlDelay);
  if (!self) co_return;
  // Input on the map and the bottom bar is restored before the event, so its listeners find the
  // controls usable.
  if (worldSelectCamera) worldSelectCamera->inputLocked = false;
  if (BottomBarUI* b = bar()) b->inputActive = true;
  if (worldSelectCamera) worldSelectCamera->WorldComplete(current);
  OnUnlockCompleted.Invoke();
}

}  // namespace qv
