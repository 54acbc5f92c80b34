/*
 * Runs the end of a run, from death or completion to the return to the main menu. Player, world
 * and run events lead to OpenScreen, which starts Results; that coroutine fills the screen and
 * reveals keys, experience, loot and the claim button in turn. The claim message leads through a
 * fade to Closing, which may show a win-streak popup, and then to Close, which ends the run and
 * hands over the loot. The recorded cause links the two halves. The routines hold a checked
 * reference to the screen, as it may be destroyed while they wait.
 */
#include "screens/GameOverUI.h"

#include <algorithm>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "core/SoundSettings.h"
#include "items/DropController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/screens/InventoryUIController.h"
#include "items/screens/ItemSlotUI.h"
#include "items/screens/LootContentUI.h"
#include "platform/text/Format.h"
#include "platform/time/Time.h"
#include "platform/ui/LayoutGroup.h"
#include "player/PlayerController.h"
#include "progression/KeyController.h"
#include "progression/WinStreakController.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/ShortRunSettings.h"
#include "run/WorldController.h"
#include "screens/ExperienceUICounter.h"
#include "screens/FadeUI.h"
#include "screens/InGameUI.h"
#include "screens/MainMenuUI.h"
#include "screens/RevivePopupUI.h"
#include "screens/UIController.h"
#include "screens/WinStreakScreens.h"
#include "screens/WorldProgressionBarUI.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectSpawner.h"
#include "services/analytics/QV_Analytics.h"
#include "toolkit/DevLog.h"
#include "toolkit/Event.h"

namespace qv {

// The listeners are added under fixed keys, while the one-time captures further down are guarded
// by subscribed_.
void GameOverUIController::OnInitialize() {
  CompleteTweens(gameObject(), hideScreenID);
  SetActive(gameOverScreen.get(), false);
  GameController* hub = gameController;
  if (PlayerController* players = hub ? hub->playerController.Get() : nullptr)
    EventExtensions::AddLazyListener(players->OnPlayerDeath, this, "GameOverDeath",
                                     [this] { TryReviveThenOpenScreen(); });
  if (WorldController* world = hub ? hub->worldController.Get() : nullptr)
    EventExtensions::AddLazyListener(
        world->OnWorldClearedEvent, this, "GameOverWorld", [this](bool first) {
          OnCompletion(first ? GameOverType::WorldFirstComplete : GameOverType::WorldComplete);
        });
  if (RunController* run = hub ? hub->runController.Get() : nullptr)
    EventExtensions::AddLazyListener(run->OnRunCompleted, this, "GameOverRun",
                                     [this] { OnCompletion(GameOverType::RunComplete); });
  if (!subscribed_) {
    subscribed_ = true;
    // These labels hold format strings that the results overwrite with finished text. Capturing
    // them again later would lose the placeholders.
    if (floorText) originalFloorText = floorText->text;
    if (worldText) originalWorldText = worldText->text;
    const auto height = [](platform::GameObject* go) {
      const platform::RectTransform* r = go ? platform::GetRect(go) : nullptr;
      return r ? r->sizeDelta().y : 0.0f;
    };
    // The heights are the template's full sizes, taken before FitLoot changes them; measuring
    // again after a fit would take the shrunken sizes for the full ones.
    gridHeight_ = height(inventoryGrid ? inventoryGrid->gameObject() : nullptr);
    lootHeight_ = height(loot.get());
    panelHeight_ = lootPanel ? lootPanel->sizeDelta().y : 0.0f;
  }
  if (ExperienceUICounter* xp = experienceCounter.get()) xp->Initialize(this);
  if (WorldProgressionBarUI* bar = keyProgressBar.get()) bar->Initialize(this);
  if (InventoryModuleUIController* grid = inventoryGrid.get()) grid->Initialize(this);
}

// Routines run on the game controller when there is one, so that they don't hang on this
// component; it is the fallback only.
platform::Component* GameOverUIController::Host() {
  return gameController ? static_cast<platform::Component*>(gameController)
                        : static_cast<platform::Component*>(this);
}

bool GameOverUIController::IsShown() const {
  return gameOverScreen && gameOverScreen->activeInHierarchy();
}

void GameOverUIController::TryReviveThenOpenScreen() {
  GameController* hub = gameController;
  QV_Analytics* analytics = hub ? hub->analytics.Get() : nullptr;
  PlayerController* players = hub ? hub->playerController.Get() : nullptr;
  // Missing analytics count as a first run, so the player goes straight to the results without a
  // revive offer.
  const bool firstRun = !analytics || analytics->RunsPlayed() <= 0;
  const bool revived = players && players->DidReviveThisRun();
  UIController* ui = hub ? hub->uiController.Get() : nullptr;
  InGameUI* inGame = ui ? ui->inGameUI.get() : nullptr;
  auto* revive = inGame ? dynamic_cast<RevivePopupUI*>(inGame->revivePopup.get()) : nullptr;
  if (firstRun || revived || !revive) {
    OpenScreen(GameOverType::Death);
    return;
  }
  // The popup keeps this callback for later, so it holds a checked reference instead of a bare
  // pointer.
  const platform::Ref<GameOverUIController> self(this);
  revive->Show([self] {
    if (self) self->OpenScreen(GameOverType::Death);
  });
}

void GameOverUIController::OnCompletion(GameOverType why) {
  // A world cleared for the first time comes first and the run's completion
  // follows inside it: the first one shown wins.
  if (!gameObject() || !gameObject()->activeInHierarchy() || routineRunning) return;
  // Set before the routine starts, so a second completion event raised within the same call is
  // already turned away.
  routineRunning = true;
  OpenScreen(why);
}

void GameOverUIController::OpenScreen(GameOverType why) {
  // Each new set of results can be claimed once; RestartPressed sets the flag again.
  claimed_ = false;
  Host()->StartCoroutine(Results(why));
}

// Waits until the widget reports its end or widgetTimeout seconds of real time have passed, so a
// stuck animation can't keep the claim button away. The predicate has to return true for a
// destroyed widget, as both callers' do. The text is held as a pointer across the wait, so pass a
// literal.
platform::Routine GameOverUIController::WaitForWidget(std::function<bool()> finished,
                                                      const char* what) {
  const double deadline = platform::Time::realtimeSinceStartup() + widgetTimeout;
  co_await platform::WaitUntil([finished, deadline] {
    return finished() || platform::Time::realtimeSinceStartup() >= deadline;
  });
  if (!finished())
    DevLog::LogWarning(this, "[GameOver] The {0} did not finish within {1} s; the results go on",
                       what, widgetTimeout);
}

// The numbered steps depend on their order: loot tiles are made and fitted while their block is
// still off, and the claim button comes last. After a wait, self is checked before members are
// used again.
platform::Routine GameOverUIController::Results(GameOverType why) {
  const platform::Ref<GameOverUIController> self(this);
  GameController* hub = gameController;
  WinStreakController* streak = hub ? hub->winStreakController.Get() : nullptr;
  WorldController* world = hub ? hub->worldController.Get() : nullptr;
  KeyController* keys = hub ? hub->KeyController.Get() : nullptr;
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  DropController* drops = level ? level->dropController.get() : nullptr;

  // 1. A lost streak is shown and reset before anything else.
  if (why == GameOverType::Death && streak && streak->CheckWinStreak() &&
      streak->CurrentStreak() > 0) {
    WinStreakLosePopup* popup = MakePopup<WinStreakLosePopup>(winStreakLosePopup);
    if (popup) popup->Show();
    // The streak is reset even if the popup could not be made; only the wait for the player
    // depends on the popup.
    streak->ResetWinStreak();
    if (popup) {
      const platform::Ref<WinStreakLosePopup> p(popup);
      // This wait has no time limit: it ends when the player continues or the popup is destroyed.
      co_await platform::WaitUntil([p] { return !p || p->canContinue; });
      if (p) p->DestroyMe();
    }
    if (!self) co_return;
  }

  // 2. The screen.
  if (InventoryModuleUIController* grid = inventoryGrid.get()) {
    grid->transform()->SetLocalPosition({0, 0, 0});
    grid->ResetGrid();
  }
  // Kept as a member because Closing and Close need it long after this routine has ended.
  cause = why;
  SetActive(gameOverScreen.get(), true);
  // The parts are switched off together with the screen coming on, so a second showing doesn't
  // start with the first one's pieces visible. The later steps bring them back one at a time.
  SetActive(claimButton ? claimButton->gameObject() : nullptr, false);
  SetActive(loot.get(), false);
  SetActive(experienceCounter ? experienceCounter->gameObject() : nullptr, false);
  SetActive(keyProgressBar ? keyProgressBar->gameObject() : nullptr, false);
  SetActive(keyFlashParticles.get(), false);
  RestartTweens(gameOverScreen.get(), showScreenID);
  SetActive(gameOverLayout.get(), why == GameOverType::Death);
  SetActive(worldCompleteLayout.get(), why != GameOverType::Death);

  // 3. The loot: the items by rarity and level, highest first; the coin tile
  //    always, the gem tile only for gems, each put first.
  std::vector<ItemPtr> items = drops ? drops->CurrentRunLoot() : std::vector<ItemPtr>{};
  std::stable_sort(items.begin(), items.end(), [](const ItemPtr& a, const ItemPtr& b) {
    // Empty entries sort to the end, and two empty ones count as equal, which keeps the ordering
    // valid for the sort.
    if (!a || !b) return static_cast<bool>(a);
    // Rarity outranks level: rarity 3 at level 2 comes before rarity 2 at level 50. Equal items
    // keep the order in which the loot lists them.
    if (a->rarity != b->rarity) return a->rarity > b->rarity;
    return a->levelReq > b->levelReq;
  });
  if (InventoryModuleUIController* grid = inventoryGrid.get()) {
    const platform::Ref<GameOverUIController> me(this);
    grid->SetupGrid(items, [me](ItemSlotUI* slot) {
      if (me) me->InventoryItemPressed(slot);
    });
  }
  const qv::ArtSettings* art = hub ? ArtSettings() : nullptr;
  const BigValue coins = drops ? drops->CurrentRunCurrency() : BigValue();
  // Added even when the amount is zero or there is no drop controller, so the loot never lacks its
  // coin tile. The digit limit falls back to 6 without art settings.
  AddLootTile(lootItemPrefab.get(),
              coins.ValueStringNonTruncated(art ? art->currencyTruncateLimit : 6), nullptr);
  if (drops && drops->CurrentRunHardCurrency() > 0)
    AddLootTile(hardLootItemPrefab.get(), std::to_string(drops->CurrentRunHardCurrency()), nullptr);
  // Has to follow the tiles, because the fit counts the cells in the grid.
  FitLoot();

  // 4. Won or lost.
  const int currentWorld = world ? world->CurrentWorld() : 0;
  if (why != GameOverType::Death) {
    if (hub && hub->soundSettings) PlaySFX(hub->soundSettings->SFX.runVictorySound);
    // The world index starts at 0, so index 0 is shown as world 1. The extra tile for a first
    // clear adds 2 and names world 2, the one after it.
    if (worldText) worldText->text = platform::Fmt(originalWorldText, currentWorld + 1);
    RestartTweens(gameOverScreen.get(), victoryShowID);
    co_await platform::NextFrame();
    if (!self) co_return;
    if (why == GameOverType::WorldFirstComplete) {
      AddLootTile(lootItemPrefab.get(), platform::Fmt(worldCompleteLootText, currentWorld + 2),
                  worldCompleteLootSprite);
      // The extra tile may have opened a new row, so the block is fitted a second time.
      FitLoot();
    }
  } else {
    const int floor = level ? level->currentLevel : 1;
    const int length =
        GameSettings() ? GameSettings()->shortRunSettings->GetRunLength(currentWorld) : 0;
    // The floor on which the player died isn't counted: dying on floor 5 shows 4.
    if (floorText) floorText->text = platform::Fmt(originalFloorText, floor - 1, length);
    RestartTweens(gameOverScreen.get(), reachedFloorShowID);
    // Pending keys are claimed before step 6, so the key bar is asked for its end-of-run display
    // after the claim.
    if (keys) keys->ClaimPendingKeys();
  }

  // 5.
  SetActive(worldCompeltedTexts.get(),
            why == GameOverType::WorldComplete || why == GameOverType::WorldFirstComplete);
  co_await platform::Wait(delayBetweenAnimations);
  if (!self) co_return;

  // 6. The keys.
  if (WorldProgressionBarUI* bar = keyProgressBar.get()) {
    // Switched on before its end-of-run call. Only a cleared world passes true; a plain run
    // completion passes false, like a death.
    SetActive(bar->gameObject(), true);
    RestartTweens(gameOverScreen.get(), progressShowID);
    bar->OnRunEndScreen(why == GameOverType::WorldComplete ||
                        why == GameOverType::WorldFirstComplete);
    if (why != GameOverType::Death) {
      if (ParticleAttractorLinear* flying = keyParticles.get()) {
        // The burst has as many particles as the current world has keys, and none without a key
        // controller. A death skips the burst, the flash and their delay.
        const int count = keys ? keys->settings.GetKeysInWorld(keys->CurrentIndex()) : 0;
        flying->Emit(flying->transform()->position(), count);
      }
      SetActive(keyFlashParticles.get(), true);
      co_await platform::Wait(delayAfterEmit);
      if (!self) co_return;
    }
    const platform::Ref<WorldProgressionBarUI> b(bar);
    co_await WaitForWidget([b] { return !b || b->finishedAnimating; }, "key bar");
    if (!self) co_return;
  }

  // 7. The experience.
  co_await platform::Wait(0.5f);
  if (!self) co_return;
  if (ExperienceUICounter* xp = experienceCounter.get()) {
    // Nothing here tells the counter to begin: it is switched on, given a brief moment and then
    // watched until it reports its end.
    SetActive(xp->gameObject(), true);
    RestartTweens(gameOverScreen.get(), experienceShowID);
    co_await platform::Wait(0.01f);
    if (!self) co_return;
    const platform::Ref<ExperienceUICounter> x(xp);
    co_await WaitForWidget([x] { return !x || x->finishedAnimating; }, "experience counter");
    if (!self) co_return;
  }

  // 8. The loot block, 9. the claim.
  co_await platform::Wait(0.5f);
  if (!self) co_return;
  SetActive(loot.get(), true);
  RestartTweens(gameOverScreen.get(), lootShowID);
  co_await platform::Wait(0.5f);
  if (!self) co_return;
  SetActive(claimButton ? claimButton->gameObject() : nullptr, true);
  RestartTweens(gameOverScreen.get(), buttonShowID);
  // From here the next completion event can open the screen again. An early end of the routine,
  // with the screen destroyed, doesn't reach this line.
  routineRunning = false;
}

// Builds a popup under this screen from its template and returns null when the template or its
// component is missing. Callers treat null as no popup and go on, so a bad template costs a popup
// and never blocks the results.
template <class Popup>
Popup* GameOverUIController::MakePopup(const platform::Ref<platform::GameObject>& blueprint) {
  if (!blueprint) {
    DevLog::LogWarning(this, "[GameOver] A win-streak popup has no template; it is skipped");
    return nullptr;
  }
  platform::GameObject* made = gameObject()->scene()->Instantiate(*blueprint, transform());
  if (made) made->SetName(blueprint->name());
  Popup* popup = made ? made->GetComponent<Popup>() : nullptr;
  if (!popup) {
    DevLog::LogWarning(this,
                       "[GameOver] A win-streak popup template lacks its component; it is skipped");
    // The half-usable copy is removed, as no caller would have a pointer to destroy it by.
    if (made) gameObject()->scene()->Destroy(made);
    return nullptr;
  }
  popup->Initialize(this);
  // The popup's continue button lets the results go on.
  if (auto* go = made->GetComponentInChildren<platform::Button>(true)) {
    // The button hides the popup and doesn't destroy it; the routine waiting on canContinue does
    // the destroying.
    const platform::Ref<Popup> p(popup);
    go->onClick.AddListener([p] {
      if (p) p->Hide();
    });
  }
  return popup;
}

// ---- the loot grid ---------------------------------------------------------------

LootItem* GameOverUIController::AddLootTile(const platform::GameObject* blueprint,
                                            const std::string& value,
                                            std::shared_ptr<platform::Sprite> sprite) {
  const LootItem* row = blueprint ? blueprint->GetComponent<LootItem>() : nullptr;
  // A tile that can't be made is logged with its value and left out; the callers here ignore the
  // returned pointer.
  if (!row || !inventoryGrid) {
    DevLog::LogWarning(this, "[GameOver] No loot row template or grid; \"{0}\" is not shown",
                       value);
    return nullptr;
  }
  return inventoryGrid->AddLootItem(*row, value, std::move(sprite));
}

// Shrinks grid, loot block and panel by the same unused height. With a grid of 600 and cells
// needing 350, 250 is spare, so a block of 800 becomes 550 and a panel of 1000 becomes 750. Cells
// needing more than 600 are clamped, which leaves the full sizes. As it starts from the captured
// heights, repeated calls don't add up.
void GameOverUIController::FitLoot() {
  InventoryModuleUIController* grid = inventoryGrid.get();
  ItemSlotPool* pool = grid ? grid->itemSlotPool.get() : nullptr;
  platform::RectTransform* rows = pool ? platform::GetRect(pool->gameObject()) : nullptr;
  platform::RectTransform* gridRect = grid ? platform::GetRect(grid->gameObject()) : nullptr;
  // A grid height of zero means that nothing was measured at initialisation, and fitting would
  // collapse the block.
  if (!rows || !gridRect || gridHeight_ <= 0) return;
  // Counted from the cells themselves: the loot block is still switched off,
  // and a layout pass leaves a switched-off branch as it was.
  const float wanted =
      std::clamp(platform::LayoutUtility::GetPreferredSize(*rows, 1), 0.0f, gridHeight_);
  const float spare = gridHeight_ - wanted;
  using Axis = platform::RectTransform::Axis;
  gridRect->SetSizeWithCurrentAnchors(Axis::Vertical, wanted);
  if (platform::RectTransform* block = loot ? platform::GetRect(loot.get()) : nullptr)
    block->SetSizeWithCurrentAnchors(Axis::Vertical, lootHeight_ - spare);
  if (platform::RectTransform* panel = lootPanel.get())
    panel->SetSizeWithCurrentAnchors(Axis::Vertical, panelHeight_ - spare);
  // The first frame drawn is already fitted.
  if (platform::RectTransform* screen = platform::GetRect(gameOverScreen.get()))
    platform::LayoutRebuilder::Rebuild(*screen);
}

void GameOverUIController::InventoryItemPressed(ItemSlotUI* itemSlot) {
  const ItemPtr item = itemSlot ? itemSlot->GetItem() : nullptr;
  GameController* hub = gameController;
  UIController* ui = hub ? hub->uiController.Get() : nullptr;
  auto* popup = ui ? dynamic_cast<InventoryUIController*>(ui->inventoryPopup.get()) : nullptr;
  if (!item || !popup) return;
  // The inventory's items of the tapped kind, highest rarity and level first.
  const platform::Ref<GameController> hubRef(hub);
  const ItemSlotType slotType = item->slot;
  // The popup gets a function and not a list, so each call reads the inventory as it is then. It
  // holds only the slot kind and a checked hub reference, and gives an empty list once the hub is
  // gone.
  auto provider = [hubRef, slotType] {
    ItemController* items = hubRef ? hubRef->itemController.Get() : nullptr;
    if (!items || !items->inventory) return std::vector<ItemPtr>{};
    std::vector<ItemPtr> list = items->inventory->GetItems(
        0, 1000, slotType, InventoryController::ItemSortStyle::Rarity_Level);
    std::reverse(list.begin(), list.end());
    return list;
  };
  popup->Show(itemSlot, item, provider, false, true, false, false);
}

// ---- the claim -------------------------------------------------------------------

void GameOverUIController::RestartPressed() {
  // One claim per results: a second tap would end the run twice.
  if (claimed_ || !IsShown()) return;
  // Stays set until OpenScreen clears it, so repeated taps during the fade do nothing.
  claimed_ = true;
  UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
  FadeUI* fade = ui ? ui->fadeUI.get() : nullptr;
  const platform::Ref<GameOverUIController> self(this);
  // Runs behind the black of the fade, or at once when there is no fade. Closing goes on the host,
  // because it switches this screen off.
  auto closing = [self] {
    if (self) self->Host()->StartCoroutine(self->Closing());
  };
  if (fade)
    fade->DoAfterFade(closing, 0.5f);
  else
    closing();
}

platform::Routine GameOverUIController::Closing() {
  const platform::Ref<GameOverUIController> self(this);
  RestartTweens(gameOverScreen.get(), hideScreenID);
  // The bar's texts are disabled while the screen that holds the results is still on.
  if (keyProgressBar) keyProgressBar->DisableTexts();
  SetActive(gameOverScreen.get(), false);
  WinStreakController* streak =
      gameController ? gameController->winStreakController.Get() : nullptr;
  if (cause != GameOverType::Death && streak && streak->CheckWinStreak()) {
    // A streak of exactly 1 gets the first-win popup; any other value, such as 3, gets the
    // improved one. A death never comes here, its streak having been dealt with in Results.
    WinStreakWinPopup* popup = MakePopup<WinStreakWinPopup>(
        streak->CurrentStreak() == 1 ? winStreakWinPopup : winStreakImprovedPopup);
    if (popup) {
      popup->Show();
      const platform::Ref<WinStreakWinPopup> p(popup);
      co_await platform::WaitUntil([p] { return !p || p->canContinue; });
      if (!self) co_return;
      UIController* ui = gameController ? gameController->uiController.Get() : nullptr;
      if (FadeUI* fade = ui ? ui->fadeUI.get() : nullptr) {
        // The results' fade has already been used, so leaving the popup takes a second one. Popup
        // and run are then closed together in its callback.
        fade->DoAfterFade(
            [self, p] {
              if (p) p->DestroyMe();
              if (self) self->Close();
            },
            0.5f);
        // Without this return the Close below would run as well and end the run twice.
        co_return;
      }
      if (p) p->DestroyMe();
    }
  }
  Close();
}

// Ends the run first, then opens the menu, closes the HUD and finally moves the loot. The loot is
// read last, so nothing before it may empty the drop controller.
void GameOverUIController::Close() {
  GameController* hub = gameController;
  if (RunController* run = hub ? hub->runController.Get() : nullptr) {
    // True just while EndRun is running, which lets code called from inside it tell this ending
    // apart.
    endingRun_ = true;
    run->EndRun();
    endingRun_ = false;
  }
  UIController* ui = hub ? hub->uiController.Get() : nullptr;
  if (MainMenuUI* menu = ui ? ui->mainMenuUI.get() : nullptr) menu->Open();
  if (InGameUI* inGame = ui ? ui->inGameUI.get() : nullptr) inGame->Close();
  // Only a first clear informs the world select, and its active screen is looked up after the menu
  // has opened.
  if (cause == GameOverType::WorldFirstComplete && ui && ui->worldSelect &&
      ui->worldSelect->activeWorldSelect)
    ui->worldSelect->activeWorldSelect->WorldCleared();
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  if (DropController* drops = level ? level->dropController.get() : nullptr)
    drops->SendLootToInventory();
  routineRunning = false;
}

// Returns false for an unknown name, so the sender can tell it wasn't handled. A name added here
// also belongs in AnswersMessage, which has to give the same answer.
bool GameOverUIController::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "RestartPressed")
    RestartPressed();
  else
    return false;
  return true;
}

bool GameOverUIController::AnswersMessage(std::string_view name) const {
  return name == "RestartPressed";
}

}  // namespace qv
