#pragma once
// The two stores the hub holds: the save-game store (CustomSaveHandler) and
// the device preferences (PlayerPrefsController). Values are text; records
// are the base64 of their XML.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SerializationExtensions.h"
#include "platform/scene/Component.h"
#include "platform/time/DateTime.h"
#include "toolkit/DevLog.h"

namespace qv {

class AbstractGameController;

// What reading a record found.
template <class T>
struct ObjectRead {
  std::optional<T> value;  // the record, when it decoded
  std::string text;        // the stored text (empty when absent)
  std::string error;       // why a non-empty text did not decode (or only partly)
  bool partial = false;    // value lacks the entries in setAside
  std::vector<platform::serial::SetAsideEntry> setAside;  // entries that did not read
  bool Unreadable() const { return !value && !text.empty(); }
};

class ISaveController : public platform::Component {
 public:
  virtual void Initialize(AbstractGameController* gameController) = 0;
  virtual void Save() = 0;
  virtual void DeleteAll() = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) = 0;
  virtual int GetInt(const std::string& key, int defaultValue) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
  virtual bool HasKey(const std::string& key) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void LogPrintSavegame() {}

  // The record under key (plain form); none when absent, empty or unreadable.
  template <class T>
  std::optional<T> GetObject(const std::string& key) {
    return ReadObject<T>(key).value;
  }
  template <class T>
  void GetObject(const std::string& key, std::optional<T>& obj) {
    obj = GetObject<T>(key);
  }
  template <class T>
  void GetObject(const std::string& key, T& obj, T defaultT) {
    std::optional<T> read = GetObject<T>(key);
    obj = read ? std::move(*read) : std::move(defaultT);
  }
  template <class T>
  ObjectRead<T> ReadObject(const std::string& key) {
    ObjectRead<T> read;
    read.text = GetString(key, "");
    if (read.text.empty()) return read;
    DecodeResult<T> decoded =
        SerializationExtensions::TryDeserializeFromBase64<T>(read.text, false, nullptr);
    read.value = std::move(decoded.value);
    read.error = std::move(decoded.error);
    read.partial = decoded.partial;
    read.setAside = std::move(decoded.setAside);
    return read;
  }
  // Stores the record's plain form; false (the entry keeps its text) when it
  // could not be encoded, which the pipeline has logged.
  template <class T>
  bool SetObject(const std::string& key, const T& obj) {
    try {
      const std::string text = SerializationExtensions::SerializeToBase64(obj, false, nullptr);
      if (text.empty()) return false;
      SetString(key, text);
      return true;
    } catch (const std::exception& e) {
      DevLog::LogError(nullptr, "Could not save Object to {0} \nException: {1}", key,
                       std::string(e.what()));
      return false;
    }
  }

  // Keeps text that could not be read under a backup key beside `key` and
  // returns that key; a different older backup is never overwritten.
  std::string KeepUnreadable(const std::string& key, const std::string& text);
  // Keeps an entry a record set aside at load (as a <SetAside> element naming
  // the record, the entry and the field around the entry's own text) under
  // a key beside `key`, and returns that key; the same text is kept once.
  std::string KeepSetAside(const std::string& key, const platform::serial::SetAsideEntry& entry);

  int IncrementCounter(const std::string& counter, int defaultValue);
  // The date-time's packed 64-bit form (DateTime::ToBinary) as decimal text.
  void WriteTimestamp(const std::string& key, const platform::DateTime& time);
  platform::DateTime ReadTimestamp(const std::string& key, const platform::DateTime& defaultValue);
  bool GetBool(const std::string& key, bool defaultValue);
  void SetBool(const std::string& key, bool value);
};

}  // namespace qv
