#pragma once
// The hub's cheat links: a save-game reset for the developer tools, and the
// clock links, which do nothing (a time shift would act on the trusted clock).
#include "core/GameBehaviour.h"

namespace qv {

class CheatToolLinks : public GameBehaviour {
  PLATFORM_COMPONENT(CheatToolLinks)

 public:
  // Becomes the hub's cheatLinks and one of its restart initialisers.
  void Awake() override;
  void OnDestroy() override;
  void OnInitialize() override {}

  // Clears the save game and restarts, as the console's ClearSaveGame does.
  void ResetSavegame();
  void ResetTime() {}
  void AddDay() {}
  void RemoveDay() {}
};

}  // namespace qv
