#include "progression/KeyController.h"

#include <algorithm>
#include <string>

#include "core/Core.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ISaveController.h"
#include "progression/WorldKeySettings.h"
#include "run/RunController.h"
#include "run/WorldController.h"

namespace qv {

int KeyController::World() {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  return world ? world->CurrentWorld() : 0;
}

bool KeyController::WorldCompleted() {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  return world && world->WorldCompleted();
}

int KeyController::WorldCount() {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  return world ? world->WorldCount() : 0;
}

int KeyController::At(const std::vector<int>& values, int index) const {
  return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<size_t>(index)] : 0;
}

void KeyController::OnInitialize() {
  LoadData();
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr) {
    run->OnRunCompleted.AddListener(this, "RunCompletedKeys", [this] { AddKeys(); });
    run->OnKeyGrabbed.AddListener(this, "KeyGrabbedKeys", [this] { AddKeys(); });
    run->OnRunEnd.AddListener(this, &KeyController::HandleRunEnd);
  }
  if (const qv::GameSettings* root = GameSettings()) settings = root->WorldKeySettings;
  // The application ended between a death and its settlement.
  if (State().pendingKeys != 0) ClaimPendingKeys();
}

void KeyController::HandleRunEnd(bool cancelled) {
  if (cancelled) return;
  if (State().currentKeys >= CurrentKeyGoal()) Reset();
}

int KeyController::CurrentKeyGoal() {
  const int index = State().currentIndex;
  if (index < WorldCount() && index < static_cast<int>(settings.keysPerWorld.size()))
    return At(settings.keysPerWorld, index);
  return 0;
}

bool KeyController::IsGoalWithinReach() {
  return State().currentKeys + At(settings.winKeysPerWorld, World()) >= CurrentKeyGoal();
}

int KeyController::GetKeyGoal(int world) const { return At(settings.keysPerWorld, world); }

int KeyController::GetKeyCountForWorld(int world) {
  WorldController* worlds = gameController ? gameController->worldController.Get() : nullptr;
  if (worlds && world == worlds->UnlockedWorld()) return State().currentKeys;
  return GetKeyGoal(world);
}

void KeyController::AddKeys() {
  if (WorldCompleted()) return;
  const int win = At(settings.winKeysPerWorld, World());
  State().currentKeys = std::min(CurrentKeyGoal(), State().currentKeys + win);
  SetDirty();
  OnKeysChanged.Invoke(State().currentKeys);
  DevLog::Log(this, "Rewarded " + std::to_string(win) + " keys, total " +
                        std::to_string(State().currentKeys) + " keys");
  if (CheckComplete()) OnKeysCollected.Invoke();
}

void KeyController::RemoveKeys() {
  if (WorldCompleted()) return;
  const int lose = At(settings.loseKeysPerWorld, World());
  State().currentKeys = std::max(0, State().currentKeys - lose);
  SetDirty();
  DevLog::Log(this, "Lost " + std::to_string(lose) + " keys, total " +
                        std::to_string(State().currentKeys) + " keys");
  OnKeysChanged.Invoke(State().currentKeys);
}

void KeyController::AddPendingKeys(bool lost) {
  const int w = World();
  State().pendingKeys += lost ? -At(settings.loseKeysPerWorld, w) : At(settings.winKeysPerWorld, w);
  SetDirty();
  // Written now: an application closed before the game-over screen still
  // owes the loss at the next start.
  if (!Core::Instance().EnableSaveGame()) return;
  SaveData();
  if (ISaveController* store = SaveGame()) store->Save();
}

void KeyController::ClaimPendingKeys() {
  // Nothing pending settles nothing (a claim with no death recorded).
  if (State().pendingKeys < 0)
    RemoveKeys();
  else if (State().pendingKeys > 0)
    AddKeys();
  State().pendingKeys = 0;
  SetDirty();
}

void KeyController::ClearPendingKeys() {
  State().pendingKeys = 0;
  SetDirty();
}

void KeyController::Reset() {
  // Past the last goal there is nothing to move on to; the index would
  // otherwise grow at every run end and every start-up check.
  if (CurrentKeyGoal() <= 0) return;
  State().currentKeys = 0;
  State().currentIndex += 1;
  SetDirty();
}

KeyLinks KeyController::Links() {
  const platform::Ref<KeyController> self(this);
  KeyLinks links;
  links.CurrentKeys = [self] { return self ? self->CurrentKeys() : 0; };
  links.CurrentKeyGoal = [self] { return self ? self->CurrentKeyGoal() : 0; };
  links.IsGoalWithinReach = [self] { return self && self->IsGoalWithinReach(); };
  links.keysCollected = [self] { return self && self->keysCollected(); };
  links.Reset = [self] {
    if (self) self->Reset();
  };
  links.CurrentIndex = [self] { return self ? self->CurrentIndex() : 0; };
  return links;
}

}  // namespace qv
