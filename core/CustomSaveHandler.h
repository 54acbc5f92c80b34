#pragma once
// The save-game store: every persisted record and a few plain values as a
// text dictionary in memory, written as one preferences entry in the full
// form (base64 of AES over gzip over XML). Nothing reaches the device until
// Save, and Save does nothing when no value changed.
#include <optional>
#include <string>

#include "core/ISaveController.h"
#include "core/SaveStoreSettings.h"
#include "core/SerializableDictionary.h"

namespace platform {
class Preferences;
}

namespace qv {

class CustomSaveHandler : public ISaveController {
  PLATFORM_COMPONENT(CustomSaveHandler)

 public:
  using Dictionary = SerializableDictionary<std::string, std::string>;

  CustomSaveHandler() = default;
  explicit CustomSaveHandler(const SaveStoreSettings& settings) { Configure(settings); }
  void Configure(const SaveStoreSettings& settings);
  // The device preferences by default; tests give their own.
  void SetDevicePreferences(platform::Preferences* preferences) {
    devicePreferences_ = preferences;
  }

  // Throws std::runtime_error when no app key is authored.
  void Initialize(AbstractGameController* gameController) override;
  // Reads the entry; when it cannot be read whole (damaged, empty or not
  // text) its content is kept aside and the previous good save is loaded.
  void Load();
  // Writes the entry; the text it replaces becomes the previous save when
  // that text still decodes.
  void Save() override;
  // The preferences entries beside SaveStats: the save before the current
  // one, and each one's save time and run counter.
  std::string PreviousKey() const { return SaveStats + ".previous"; }
  std::string StampKey() const { return SaveStats + ".stamp"; }
  std::string PreviousStampKey() const { return PreviousKey() + ".stamp"; }
  void DeleteAll() override;
  void DeleteCompletely();
  void DeleteKey(const std::string& key) override;
  float GetFloat(const std::string& key, float defaultValue) override;
  int GetInt(const std::string& key, int defaultValue) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  bool HasKey(const std::string& key) override;
  bool ContainsKey(const std::string& key);
  void SetFloat(const std::string& key, float value) override;
  void SetInt(const std::string& key, int value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void ResetChangeFlag() { change = false; }

  void OnDestroy() override;

  std::string SaveStats = "Secrets";
  std::string SaveKey;
  bool compressed = true;
  bool encrypted = true;
  bool saveOnQuit = true;
  std::string AppKey;
  bool change = false;
  std::optional<Dictionary> data;

 private:
  platform::Preferences& Device() const;
  const AesCipher* Cipher() const;
  Dictionary& Data();
  std::string MakeStamp();
  std::string KeepAside(const std::string& text);
  std::optional<Dictionary> ReadPrevious();
  // A store text whose XML read but some items did not: those items are set
  // aside and every other entry is used.
  void LoadIntactEntries(const std::string& text, DecodeResult<Dictionary> decoded);
  void LogPrevious(std::size_t entries);

  platform::Preferences* devicePreferences_ = nullptr;
};

}  // namespace qv
