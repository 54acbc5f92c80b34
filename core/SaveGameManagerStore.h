#pragma once
// The core asset's JSON store: SaveGameManager behind the small interface
// the core asset and the hub use.
#include "core/ICoreSaveStore.h"
#include "core/SaveGameManager.h"

namespace qv {

class SaveGameManagerStore : public ICoreSaveStore {
 public:
  // The device preferences by default.
  explicit SaveGameManagerStore(platform::Preferences* preferences = nullptr)
      : manager(preferences) {}

  void CreateOrLoadSaveData() override { manager.CreateOrLoadSaveData(); }
  void SaveGame() override { manager.SaveGame(); }
  bool EnableSaveGame() const override { return manager.EnableSaveGame; }
  void SetEnableSaveGame(bool enable) override { manager.EnableSaveGame = enable; }

  SaveGameManager manager;
};

}  // namespace qv
