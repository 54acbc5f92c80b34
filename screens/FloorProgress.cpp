/*
 * Turns run, level and tutorial events into two progress displays, a text banner and a row of
 * floor items. Both subscribe in OnInitialize and read the floor from the level controller when an
 * event arrives. The banner keeps its own count, one behind the level being played, and uses it to
 * tell when to switch itself off. The row keeps item and divider lists in screen order, with a
 * marker index into the items; a rebuild replaces both, and each exit either scrolls the row or
 * moves the marker. Exit animations run as coroutines, so list changes also happen after the event
 * has returned.
 */
#include "screens/FloorProgress.h"

#include <algorithm>

#include "core/GameController.h"
#include "platform/scene/Scene.h"
#include "platform/text/Format.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenAnimation.h"
#include "run/LevelController.h"
#include "run/LevelData.h"
#include "run/LevelMetadata.h"
#include "run/NewWorldSettings.h"
#include "run/RunController.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "screens/TutorialController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// Does nothing without an object or an id, so a template can drop one animation by leaving its id
// blank.
void RestartTween(platform::GameObject* go, const std::string& id) {
  if (go && !id.empty()) platform::TweenAnimation::Restart(*go, id);
}

void CompleteTween(platform::GameObject* go, const std::string& id) {
  if (go && !id.empty()) platform::TweenAnimation::Complete(*go, id);
}

}  // namespace

// ---- the banner ----

LevelController* FloorProgressIndicatorUI::Level() const {
  return gameController ? gameController->levelController.Get() : nullptr;
}

RunController* FloorProgressIndicatorUI::Run() const {
  return gameController ? gameController->runController.Get() : nullptr;
}

bool FloorProgressIndicatorUI::Tutorial() const {
  LevelController* level = Level();
  return level && level->IsTutorialMode();
}

// Takes one floor off besides the key room: a run length of 12 gives 10 with a key room and 11
// without. OnLevelStart and OnLevelExit compare against this figure as well, so a change here also
// moves the point where the banner goes away.
int FloorProgressIndicatorUI::FloorsOfRun() const {
  RunController* run = Run();
  if (!run || !run->currentRun) return 0;
  const ShortRun& shortRun = *run->currentRun;
  return shortRun.runLength() - (shortRun.HasKeyRoom() ? 1 : 0) - 1;
}

// Only a HUD banner listens to the game; one with isHud off changes only when its methods are
// called from elsewhere.
void FloorProgressIndicatorUI::OnInitialize() {
  if (!isHud) return;
  if (RunController* run = Run()) run->OnRunStart.AddListener(this, "floors", [this] { Setup(false); });
  if (LevelController* level = Level()) {
    level->OnLevelStart.AddListener(this, &FloorProgressIndicatorUI::OnLevelStart);
    level->OnLevelClear.AddListener(this, &FloorProgressIndicatorUI::OnLevelClear);
    level->OnLevelExit.AddListener(this, &FloorProgressIndicatorUI::OnLevelExit);
  }
  // The run goes on from its first real floor once the tutorial floors are behind it.
  if (TutorialController* tutorials = gameController ? gameController->tutorialController.Get() : nullptr)
    tutorials->OnTutorialComplete.AddListener(this, &FloorProgressIndicatorUI::ResetProgress);
  ForceHide();
}

// The format is template data and formatting can throw, so a bad one is logged and the label falls
// back to plain numbers, such as 3/10.
void FloorProgressIndicatorUI::SetLabel(int done) {
  if (!floorsReachedTxt) return;
  try {
    floorsReachedTxt->text = platform::Fmt(floorsFormat, done, FloorsOfRun());
  } catch (const std::exception& e) {
    DevLog::LogWarning(this, "[UI] The floor format \"{0}\" does not read ({1})", floorsFormat,
                       std::string(e.what()));
    floorsReachedTxt->text = std::to_string(done) + "/" + std::to_string(FloorsOfRun());
  }
}

// Switches the object on before anything else, because OnLevelStart may have switched it off in
// the run before. It ends hidden: the banner comes up on a clear or an exit.
void FloorProgressIndicatorUI::Setup(bool forceUpdate) {
  gameObject()->SetActive(true);
  if (forceUpdate)
    UpdateProgress();
  else
    ResetProgress();
  ForceHide();
}

void FloorProgressIndicatorUI::ResetProgress() {
  SetLabel(1);
  currentFloor = 1;
}

// The current level is still being played, so it isn't counted: on level 4 the label says 3.
// Without a level controller the count is 0.
void FloorProgressIndicatorUI::UpdateProgress() {
  LevelController* level = Level();
  const int floor = level ? level->currentLevel : 1;
  SetLabel(floor - 1);
  currentFloor = floor - 1;
}

// Restarting and completing in one go jumps to the hidden end state, whatever the tween was doing
// before.
void FloorProgressIndicatorUI::ForceHide() {
  RestartTween(gameObject(), hideAnimation);
  CompleteTween(gameObject(), hideAnimation);
}

void FloorProgressIndicatorUI::OnLevelClear(bool /*cleared*/) {
  LevelController* level = Level();
  if (!level || level->currentLevel == 1 || Tutorial()) return;
  // A hide still running from the last exit is finished first; otherwise it would go on pulling
  // against the show.
  CompleteTween(gameObject(), hideAnimation);
  RestartTween(gameObject(), showAnimation);
}

void FloorProgressIndicatorUI::OnLevelStart() {
  if (Tutorial()) return;
  // currentFloor still holds the count set at the previous level start. With 10 floors in the run,
  // level 11 finds 9 and updates to 10; level 12 finds 10 and switches the banner off until Setup
  // runs again.
  if (currentFloor < FloorsOfRun())
    UpdateProgress();
  else
    gameObject()->SetActive(false);
}

void FloorProgressIndicatorUI::OnLevelExit() {
  if (currentFloor < FloorsOfRun() && !Tutorial() && gameObject()->activeInHierarchy())
    StartCoroutine(ExitRoutine());
}

// At a count of 1 the show tween is played here as well. The hide waits in real time, so the delay
// doesn't depend on the game's time scale.
platform::Routine FloorProgressIndicatorUI::ExitRoutine() {
  if (currentFloor == 1) RestartTween(gameObject(), showAnimation);
  co_await platform::WaitRealtime(levelExitHideDelay);
  RestartTween(gameObject(), hideAnimation);
}

// ---- one item of the row ----

platform::GameObject* FloorProgressBarItem::IconOf(FloorIconType type) const {
  for (const FloorProgressBarIcon& entry : progressBarIcons)
    if (entry.type == type && entry.icon) return entry.icon.get();
  return nullptr;
}

void FloorProgressBarItem::ShowIcon(FloorIconType type) {
  platform::GameObject* icon = IconOf(type);
  // An item without an icon of this type keeps the one it has, and its recorded state stays as it
  // was.
  if (!icon) return;
  // currentIcon has a default value even before anything was shown, so iconActive tells whether
  // there is an old icon to switch off.
  if (iconActive)
    if (platform::GameObject* shown = IconOf(currentIcon)) shown->SetActive(false);
  icon->SetActive(true);
  if (type == FloorIconType::Player) {
    for (const FloorProgressBarIcon& entry : progressBarIcons)
      if (entry.icon && entry.icon->activeSelf()) RestartTween(entry.icon.get(), playerIconShowID);
  }
  iconActive = true;
  currentIcon = type;
}

// Plays the hide tween only; iconActive and currentIcon stay set, so a later ShowIcon still
// switches this icon off.
void FloorProgressBarItem::HideCurrentIcon() {
  platform::GameObject* icon = IconOf(currentIcon);
  if (icon && iconActive) RestartTween(icon, playerIconHideID);
}

void FloorProgressBarItem::PlayHide() { RestartTween(gameObject(), hideAnimation); }

// ---- the row ----

void FloorProgressBar::RebuildRow() {
  if (!horizontalLayoutGroup) return;
  if (auto* rect = horizontalLayoutGroup->gameObject()->GetComponent<platform::RectTransform>())
    platform::LayoutRebuilder::Rebuild(*rect);
}

// Gauntlet levels share the boss icon, and a kind with no case of its own shows as an upgrade. The
// player icon is never chosen here; CreateItem and ExitRoutine set it.
FloorIconType FloorProgressBar::IconFor(int levelType) {
  switch (static_cast<LevelType>(levelType)) {
    case LevelType::Boss:
    case LevelType::Gauntlet: return FloorIconType::Boss;
    case LevelType::Key: return FloorIconType::Key;
    case LevelType::Treasure: return FloorIconType::Treasure;
    default: return FloorIconType::Upgrade;
  }
}

void FloorProgressBar::OnInitialize() {
  // The item and divider in the scene serve as templates for the copies, so they stay switched off
  // themselves.
  if (floorProgressBarItem) floorProgressBarItem->gameObject()->SetActive(false);
  if (floorProgressBarDivider) floorProgressBarDivider->SetActive(false);
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr) {
    run->OnRunStart.AddListener(this, "floors", [this] { UpdateProgressBarVisuals(1); });
    run->OnRunEnd.AddListener(this, "floors", [this](bool) { UpdateProgressBarVisuals(1); });
  }
  if (LevelController* level = gameController ? gameController->levelController.Get() : nullptr) {
    level->OnLevelClear.AddListener(this, &FloorProgressBar::OnLevelClear);
    level->OnLevelExit.AddListener(this, &FloorProgressBar::OnLevelExit);
  }
  // A cleared world only refreshes the level list and counts; the items on screen stay until the
  // next rebuild.
  if (WorldController* world = gameController ? gameController->worldController.Get() : nullptr)
    world->OnWorldClearedEvent.AddListener(this, "floors", [this](bool) { ReadWorld(); });
  if (TutorialController* tutorials = gameController ? gameController->tutorialController.Get() : nullptr)
    tutorials->OnTutorialComplete.AddListener(this, "floors", [this] { UpdateProgressBarVisuals(1); });
}

int FloorProgressBar::CurrentFloor() const {
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  return level ? level->currentLevel : 1;
}

void FloorProgressBar::ReadWorld() {
  // Emptied before the lookups, so a missing world leaves no levels of the previous one behind and
  // CreateItem then makes nothing.
  catalogue_.clear();
  worldMaxLevel = 0;
  levelFileCount = 0;
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  WorldData* data = world ? world->worldData() : nullptr;
  NewWorldSettings* settings = data ? data->worldSettings.get() : nullptr;
  if (!settings) return;
  catalogue_ = settings->taggedLevels;
  worldMaxLevel = static_cast<int>(catalogue_.size());
  levelFileCount = static_cast<int>(settings->levelFiles.size());
}

void FloorProgressBar::UpdateProgressBarVisuals(int c) {
  // An exit still waiting to move the marker belongs to the row that goes:
  // after the last tutorial floor it would move the new row's marker on.
  StopAllCoroutines();
  platform::Scene* scene = gameObject()->scene();
  for (auto& item : progressBarItems)
    if (item && scene) scene->Destroy(item->gameObject());
  for (auto& divider : dividers)
    if (divider && scene) scene->Destroy(divider.get());
  progressBarItems.clear();
  dividers.clear();
  moveIndex = 0;
  ReadWorld();
  // With 10 tagged levels, six places and c = 1, 13 is not below 7, so all six are laid out with
  // five dividers between them. Near the end of the world the count shrinks, and CreateItem turns
  // away floors beyond the list.
  const int n = worldMaxLevel + 3 < c + floorsShown ? worldMaxLevel - c + 2 : floorsShown;
  for (int offset = 0; offset < n; ++offset) {
    CreateItem(c + offset, offset);
    if (offset < floorsShown - 1) AddDivider();
  }
  RebuildRow();
}

// Floors count from 1 and the catalogue from 0. A floor outside the list adds nothing, so callers
// can't assume that the item list grew.
void FloorProgressBar::CreateItem(int floor, int offset) {
  if (floor - 1 < 0 || floor - 1 >= static_cast<int>(catalogue_.size())) return;
  if (!floorProgressBarItem || !horizontalLayoutGroup) return;
  platform::Scene* scene = gameObject()->scene();
  if (!scene) return;
  platform::GameObject* copy =
      scene->Instantiate(*floorProgressBarItem->gameObject(), &horizontalLayoutGroup->gameObject()->transform());
  copy->SetActive(true);
  auto* item = copy->GetComponent<FloorProgressBarItem>();
  if (!item) return;
  // Items are appended to the list and to the layout alike, which keeps list index and place in
  // the row the same.
  progressBarItems.emplace_back(item);
  for (const FloorProgressBarIcon& entry : item->progressBarIcons)
    if (entry.icon) entry.icon->SetActive(false);
  if (item->levelText) item->levelText->text = std::to_string(floor);
  const std::shared_ptr<LevelMetadata>& level = catalogue_[static_cast<size_t>(floor - 1)];
  item->ShowIcon(offset == 0 ? FloorIconType::Player
                             : IconFor(level ? static_cast<int>(level->levelType) : 0));
}

void FloorProgressBar::AddDivider() {
  if (!floorProgressBarDivider || !horizontalLayoutGroup) return;
  platform::Scene* scene = gameObject()->scene();
  if (!scene) return;
  platform::GameObject* copy =
      scene->Instantiate(*floorProgressBarDivider, &horizontalLayoutGroup->gameObject()->transform());
  copy->SetActive(true);
  dividers.emplace_back(copy);
}

void FloorProgressBar::OnLevelClear(bool cleared) {
  if (!cleared) return;
  CompleteTween(gameObject(), barHideID);
  RestartTween(gameObject(), barShowID);
}

void FloorProgressBar::OnLevelExit() {
  if (!gameObject()->activeInHierarchy()) return;
  // Scrolls while enough level files lie ahead: with six places and 10 files, floors up to 4
  // scroll, and from floor 5 the marker walks along the row instead. This is settled at the exit,
  // before the delay.
  const bool scroll = levelFileCount >= floorsShown + CurrentFloor();
  StartCoroutine(ExitRoutine(scroll));
}

platform::Routine FloorProgressBar::ExitRoutine(bool scroll) {
  co_await platform::WaitRealtime(moveDelay);
  // Gives null for an index outside the row, so a marker on the last item simply has no next one.
  auto at = [this](int i) -> FloorProgressBarItem* {
    if (i < 0 || i >= static_cast<int>(progressBarItems.size())) return nullptr;
    return progressBarItems[static_cast<size_t>(i)].get();
  };
  FloorProgressBarItem* p = at(moveIndex);
  FloorProgressBarItem* q = at(moveIndex + 1);
  if (p) {
    p->PlayHide();
    p->HideCurrentIcon();
  }
  if (scroll && !progressBarItems.empty()) StartCoroutine(Resize(progressBarItems.front(), true));
  if (q) q->ShowIcon(FloorIconType::Player);
  if (scroll && !progressBarItems.empty()) {
    // The shrinking item leaves the list at once while its coroutine keeps a reference and
    // destroys the object later. The next item slides into its index, which is why moveIndex stays
    // put when scrolling.
    progressBarItems.erase(progressBarItems.begin());
    AddDivider();
    // CreateItem may refuse the floor; without this check the last existing item would be grown
    // from nothing again.
    const size_t before = progressBarItems.size();
    // Read after the delay, so the level must have moved on by then: leaving floor 1 with floors 1
    // to 6 shown, floor 2 gives 2 + 6 - 1 = 7.
    CreateItem(CurrentFloor() + floorsShown - 1, floorsShown - 1);
    if (progressBarItems.size() > before) StartCoroutine(Resize(progressBarItems.back(), false));
  } else {
    moveIndex += 1;
  }
  RestartTween(gameObject(), barHideID);
}

platform::Routine FloorProgressBar::Resize(platform::Ref<FloorProgressBarItem> item, bool shrink) {
  if (!item) co_return;
  auto* rect = item->gameObject()->GetComponent<platform::RectTransform>();
  if (!rect) co_return;
  // The full width is taken once, since sizeDelta is overwritten on each frame below.
  const platform::Vector2 start = rect->sizeDelta();
  float t = 0;
  while (t < moveTime) {
    co_await platform::NextFrame{};
    // The item may be destroyed between frames, and rect would then point to nothing.
    if (!item) co_return;
    t += platform::Time::deltaTime();
    const float k = std::clamp(t / std::max(moveTime, 0.0001f), 0.0f, 1.0f);
    // One curve serves both ways: a quarter into the move, shrinking reads it at 0.25 and growing
    // at 0.75. With the default curve the width goes from full to zero, or from zero to full.
    rect->SetSizeDelta({start.x * moveCurve.Evaluate(shrink ? k : 1 - k), start.y});
    RebuildRow();
  }
  if (shrink) {
    platform::Scene* scene = gameObject()->scene();
    if (scene) scene->Destroy(item->gameObject());
    // The front divider stood behind the item that has gone, so it goes too; otherwise the row
    // would begin with a divider.
    if (!dividers.empty()) {
      if (scene && dividers.front()) scene->Destroy(dividers.front().get());
      dividers.erase(dividers.begin());
    }
  }
}

}  // namespace qv
