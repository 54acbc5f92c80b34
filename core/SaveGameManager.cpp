#include "core/SaveGameManager.h"

#include <nlohmann/json.hpp>

#include "platform/storage/Preferences.h"
#include "toolkit/DevLog.h"

namespace qv {

platform::Preferences& SaveGameManager::Device() const {
  return preferences_ ? *preferences_ : platform::Preferences::Device();
}

void SaveGameManager::RegisterSaveGameHandlers(const std::string& saveKey,
                                               ISaveGameHandlers* handler) {
  bool known = false;
  for (const auto& entry : dataHandlers) known = known || entry.first == saveKey;
  if (!known) dataHandlers.emplace_back(saveKey, handler);
  if (loadedDataDictionary && handler) {
    if (!SafeJSONExecute([&] { LoadGameDataToHandler(saveKey, handler); })) successfulLoad = false;
  }
}

void SaveGameManager::CreateOrLoadSaveData() {
  const std::string text = Device().GetString(SaveKey);
  if (text.empty()) {
    CreateSaveData();
  } else {
    LoadSaveData(text);
  }
}

void SaveGameManager::CreateSaveData() {
  successfulLoad = false;
  for (const auto& [key, handler] : dataHandlers) {
    if (handler) handler->OnNewGameData();
  }
  successfulLoad = true;
}

void SaveGameManager::LoadSaveData(const std::string& loadedData) {
  successfulLoad = false;
  const bool parsed = SafeJSONExecute([&] {
    loadedDataDictionary =
        nlohmann::json::parse(loadedData).get<std::map<std::string, std::string>>();
  });
  if (parsed) successfulLoad = LoadSaveGameHandlers();
  if (successfulLoad) {
    if (OnGameLoadSuccess) OnGameLoadSuccess();
  } else if (OnGameLoadFailed) {
    OnGameLoadFailed();
  }
}

bool SaveGameManager::LoadSaveGameHandlers() {
  bool all = true;
  for (const auto& [key, handler] : dataHandlers) {
    if (!handler) continue;
    all = SafeJSONExecute(
              [&, &key = key, handler = handler] { LoadGameDataToHandler(key, handler); }) &&
          all;
  }
  return all;
}

void SaveGameManager::LoadGameDataToHandler(const std::string& key, ISaveGameHandlers* handler) {
  if (!loadedDataDictionary) return;
  const auto it = loadedDataDictionary->find(key);
  if (it == loadedDataDictionary->end() || it->second.empty()) return;
  const nlohmann::json wrapper = nlohmann::json::parse(it->second);
  SaveDataWrapper data;
  data.version = wrapper.at("version").get<int>();
  if (const auto d = wrapper.find("data"); d != wrapper.end() && !d->is_null())
    data.data = d->get<std::string>();
  handler->LoadGameData(data.version, data.data);
}

bool SaveGameManager::SafeJSONExecute(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const nlohmann::json::exception& e) {
    DevLog::LogError(nullptr, std::string("[SaveGame] : JSON reader exception:\n") + e.what());
  } catch (const std::exception& e) {
    DevLog::LogError(nullptr, std::string("[SaveGame] : Exception:\n") + e.what());
  }
  return false;
}

void SaveGameManager::SaveGame() {
  if (!successfulLoad) {
    DevLog::LogWarning(
        nullptr, "Not saving game, previous load attempt failed. Make sure loading does not fail!");
    return;
  }
  if (!EnableSaveGame) return;
  saveDatas.clear();
  for (const auto& [key, handler] : dataHandlers) {
    if (!handler) continue;
    nlohmann::ordered_json wrapper;
    wrapper["version"] = handler->SaveVersion();
    const std::optional<std::string> data = handler->GetSaveGameData();
    wrapper["data"] = data ? nlohmann::ordered_json(*data) : nlohmann::ordered_json(nullptr);
    saveDatas.emplace_back(key, wrapper.dump());
  }
  nlohmann::ordered_json entry = nlohmann::ordered_json::object();
  for (const auto& [key, text] : saveDatas) entry[key] = text;
  Device().SetString(SaveKey, entry.dump(2));
  Device().Save();
}

}  // namespace qv
