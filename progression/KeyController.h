#pragma once
// World keys towards the newest unlocked world's goal: wins and key grabs
// add, a death records a pending loss that the game-over screen settles,
// and a reached goal starts the next one when the run ends.
#include <string_view>

#include "core/PersistedGameBehaviour.h"
#include "player/IPlayerDeathHandler.h"
#include "progression/WorldKeySettings.h"
#include "run/KeyLinks.h"
#include "toolkit/TypedEvents.h"

namespace qv {

struct KeySaveData {
  static constexpr std::string_view kXmlName = "KeySaveData";
  int currentKeys = 0;
  int currentIndex = 0;  // goals completed
  int pendingKeys = 0;   // negative after a death

  template <class V>
  void Fields(V& v) {
    v("currentKeys", currentKeys);
    v("currentIndex", currentIndex);
    v("pendingKeys", pendingKeys);
  }
};

class KeyController : public PersistedGameBehaviour<KeySaveData>, public IPlayerDeathHandler {
  PLATFORM_COMPONENT(KeyController)

 public:
  static constexpr const char* persistedFieldName = "KEYSAVEDATA";

  WorldKeySettings settings;
  ActionEvent OnKeysCollected;
  IntEvent OnKeysChanged;
  ActionEvent OnKeysCheated;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  int CurrentKeys() { return State().currentKeys; }
  void CurrentKeys(int v) { State().currentKeys = v; SetDirty(); }
  int CurrentIndex() { return State().currentIndex; }
  void CurrentIndex(int v) { State().currentIndex = v; SetDirty(); }
  int PendingKeys() { return State().pendingKeys; }
  void PendingKeys(int v) { State().pendingKeys = v; SetDirty(); }

  int CurrentKeyGoal();
  bool keysCollected() { return CheckComplete(); }
  bool CheckComplete() { return State().currentKeys >= CurrentKeyGoal(); }
  bool IsGoalWithinReach();
  int GetKeyGoal(int world) const;
  int GetKeyCountForWorld(int world);
  void AddKeys();
  void RemoveKeys();
  void AddPendingKeys(bool lost);
  void ClaimPendingKeys();
  void ClearPendingKeys();
  void Reset();

  // What the run generator and the world controller ask of the keys.
  KeyLinks Links();
  // The hero's death (wired by the scene to the player's death event).
  void HandlePlayerDeath() override { AddPendingKeys(true); }

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;

 private:
  int World();
  bool WorldCompleted();
  int WorldCount();
  int At(const std::vector<int>& values, int index) const;
  void HandleRunEnd(bool cancelled);
};

}  // namespace qv
