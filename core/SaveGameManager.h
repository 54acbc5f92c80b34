#pragma once
// The core services' JSON store: each service registers a handler under a
// key, and one preferences entry ("_SaveKey_") holds an indented JSON object
// mapping each key to the compact JSON text of {version, data}. After a
// failed load every save is refused, so a damaged entry is never overwritten.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Preferences;
}

namespace qv {

class ISaveGameHandlers {
 public:
  virtual ~ISaveGameHandlers() = default;
  virtual int SaveVersion() const = 0;
  // No stored text at all (first start).
  virtual void OnNewGameData() = 0;
  // Any text; none is stored as a JSON null.
  virtual std::optional<std::string> GetSaveGameData() = 0;
  virtual void LoadGameData(int version, const std::optional<std::string>& loadedData) = 0;
};

struct SaveDataWrapper {
  int version = 0;
  std::optional<std::string> data;
};

class SaveGameManager {
 public:
  static constexpr const char* SaveKey = "_SaveKey_";

  // The device preferences by default; tests give their own.
  explicit SaveGameManager(platform::Preferences* preferences = nullptr)
      : preferences_(preferences) {}

  bool EnableSaveGame = true;
  bool successfulLoad = false;
  std::function<void()> OnGameLoadSuccess;
  std::function<void()> OnGameLoadFailed;

  // The first registration under a key wins; a handler registered after a
  // load is handed its entry at once.
  void RegisterSaveGameHandlers(const std::string& saveKey, ISaveGameHandlers* handler);
  void CreateOrLoadSaveData();
  void CreateSaveData();
  void LoadSaveData(const std::string& loadedData);
  bool LoadSaveGameHandlers();
  void LoadGameDataToHandler(const std::string& key, ISaveGameHandlers* handler);
  // Runs action; logs JSON errors ("[SaveGame] : JSON reader exception:\n...")
  // and others ("[SaveGame] : Exception:\n...") and answers false for both.
  static bool SafeJSONExecute(const std::function<void()>& action);
  void SaveGame();

  const std::optional<std::map<std::string, std::string>>& LoadedData() const {
    return loadedDataDictionary;
  }

 private:
  platform::Preferences& Device() const;

  platform::Preferences* preferences_ = nullptr;
  std::vector<std::pair<std::string, ISaveGameHandlers*>> dataHandlers;  // registration order
  std::vector<std::pair<std::string, std::string>> saveDatas;
  std::optional<std::map<std::string, std::string>> loadedDataDictionary;
};

}  // namespace qv
