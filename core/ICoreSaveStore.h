#pragma once
// What the core asset and the hub need of the JSON store: load once, save,
// and the switch that blocks every save while a debug snapshot is loaded.
namespace qv {

class ICoreSaveStore {
 public:
  virtual ~ICoreSaveStore() = default;
  virtual void CreateOrLoadSaveData() = 0;
  // Skips the write itself while saving is off or after a failed load.
  virtual void SaveGame() = 0;
  virtual bool EnableSaveGame() const = 0;
  virtual void SetEnableSaveGame(bool enable) = 0;
};

}  // namespace qv
