/*
 * Adds the scores of recycled items up to a target and lets a full target be claimed. RecycleItem
 * and ClaimRecycle start from GetProgress, which fills in a missing record or target, and later
 * have CheckProgress inform the callbacks. The record lives in the persisted State(), so changes
 * to it are followed by SetDirty().
 */
#include "items/RecycleController.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "run/FTUESettings.h"

namespace qv {

void RecycleController::Progress(std::shared_ptr<RecycleProgress> value) {
  State().progress = std::move(value);
  SetDirty();
}

RecycleProgress& RecycleController::GetProgress() {
  if (!State().progress) {
    State().progress = std::make_shared<RecycleProgress>();
    SetDirty();
  }
  if (State().progress->currentTarget == 0) GetNewTarget();
  return *State().progress;
}

void RecycleController::GetNewTarget() {
  // Creates the record itself, since GetProgress() calls here while the target is 0 and calling it
  // back would never end.
  if (!State().progress) State().progress = std::make_shared<RecycleProgress>();
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  ItemSettings* settings = items ? items->settings : nullptr;
  const int level = items ? items->PlayerLevel() : 1;
  if (settings) {
    const RecycleSettings& r = settings->recycleSettings;
    // With a base of 100, 20 per level, level 5, an item average of 30 and a multiplier of 3, the
    // target is 100 + 100 + 90 = 290.
    const long long target = static_cast<long long>(r.baseScore) +
                             static_cast<long long>(r.perLevelScore) * level +
                             static_cast<long long>(settings->GetItemScoreAverage(level, r.itemRarity)) *
                                 r.itemMultiplier;
    // A target of 0 or less would make every recycle a free box.
    State().progress->currentTarget = static_cast<int>(std::clamp<long long>(target, 1, 0x7fffffff));
  } else {
    State().progress->currentTarget = 1;
  }
  SetDirty();
}

bool RecycleController::RecycleItem(const ItemPtr& item) {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  InventoryController* inventory = items ? items->inventory.get() : nullptr;
  // Only an item that really left the inventory scores.
  if (!item || !inventory || !inventory->RemoveItem(item)) return false;
  RecycleProgress& progress = GetProgress();
  // A negative score adds nothing, and the sum is made in long long so it stops at the int maximum
  // instead of overflowing.
  const long long amount = static_cast<long long>(progress.currentAmount) + std::max(0, item->itemScore);
  progress.currentAmount = static_cast<int>(std::min<long long>(amount, 0x7fffffff));
  CheckProgress();
  SetDirty();
  return true;
}

void RecycleController::RecycleItems(const std::vector<ItemPtr>& items) {
  for (const ItemPtr& item : items) RecycleItem(item);
}

void RecycleController::CheckProgress() {
  RecycleProgress& progress = GetProgress();
  if (progress.currentAmount >= progress.currentTarget) {
    // Listeners get a capped copy: 130 of 100 is reported as 100 of 100, while the stored surplus
    // stays.
    if (onProgressUpdate) onProgressUpdate(RecycleProgress(progress.currentTarget, progress.currentTarget));
    if (onRecycleAvailable) onRecycleAvailable();
  } else if (onProgressUpdate) {
    onProgressUpdate(progress);
  }
}

bool RecycleController::ClaimRecycle() {
  RecycleProgress& progress = GetProgress();
  if (progress.currentAmount < progress.currentTarget) return false;
  // 130 of 100 leaves 30. This must come before GetNewTarget(), which overwrites the target just
  // paid; a new target of 30 or less makes CheckProgress() announce another box at once.
  progress.currentAmount -= progress.currentTarget;
  if (onRecycleClaimed) onRecycleClaimed();
  GetNewTarget();
  CheckProgress();
  SetDirty();
  return true;
}

void RecycleController::SetTutorialTarget() {
  RecycleProgress& progress = GetProgress();
  progress.currentAmount = 0;
  const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  // Kept at 1 or more, because GetProgress() would replace a 0 with the normal target.
  progress.currentTarget =
      std::max(1, settings ? settings->FTUESettings->recycleTutorialSettings.targetRecycleScore : 1);
  // Stored, so a restart during the tutorial keeps its target.
  SetDirty();
}

}  // namespace qv
