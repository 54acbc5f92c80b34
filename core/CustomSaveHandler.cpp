#include "core/CustomSaveHandler.h"

#include <charconv>
#include <stdexcept>

#include "core/DeviceStorage.h"
#include "platform/storage/Preferences.h"

namespace qv {

void CustomSaveHandler::Configure(const SaveStoreSettings& settings) {
  SaveStats = settings.SaveStats;
  SaveKey = settings.SaveKey;
  compressed = settings.compressed;
  encrypted = settings.encrypted;
  saveOnQuit = settings.saveOnQuit;
  AppKey = settings.AppKey;
}

platform::Preferences& CustomSaveHandler::Device() const {
  return devicePreferences_ ? *devicePreferences_ : platform::Preferences::Device();
}

const AesCipher* CustomSaveHandler::Cipher() const {
  return encrypted && DeviceStorage::encryption ? &*DeviceStorage::encryption : nullptr;
}

CustomSaveHandler::Dictionary& CustomSaveHandler::Data() {
  if (!data) data.emplace();  // used before Initialize: start empty rather than crash
  return *data;
}

void CustomSaveHandler::Initialize(AbstractGameController* /*gameController*/) {
  if (AppKey.empty()) {
    const std::string message =
        "Device specific storage is unsupported. Generate the app key once with tools/appkey, put "
        "it in the "
        "save store's content settings (AppKey), commit it and never change it: saves can only be "
        "read with it.";
    DevLog::LogError(this, message);
    throw std::runtime_error(message);
  }
  // An error, not a warning: the player's save is about to be set aside.
  if (!DeviceStorage::LoadData(AppKey, SaveKey)) DevLog::LogError(this, "Could not load data");
  Load();
}

void CustomSaveHandler::Load() {
  data.reset();
  platform::Preferences& device = Device();
  const std::string text = device.GetString(SaveStats);
  if (!text.empty()) {
    DecodeResult<Dictionary> decoded =
        SerializationExtensions::TryDeserializeFromBase64<Dictionary>(text, compressed, Cipher());
    if (!decoded.value || decoded.partial) {
      // Never let the next Save overwrite the only copy of a store that did not read whole.
      std::string backup = SaveStats + ".unreadable";
      for (int n = 2; device.HasKey(backup) && device.GetString(backup) != text; ++n) {
        backup = SaveStats + ".unreadable." + std::to_string(n);
      }
      device.SetString(backup, text);
      const bool kept = device.Save();
      DevLog::LogError(
          this,
          "[SaveGame] The stored entry \"{0}\" could not be read{1} ({2}); {3} \"{4}\" in {5}. "
          "The game goes on with {6}.",
          SaveStats, std::string(decoded.value ? " whole" : ""), decoded.error,
          std::string(kept ? "its text was kept in the preferences entry"
                           : "keeping its text failed; it is pending in"),
          backup, device.File().string(),
          decoded.value ? "the " + std::to_string(decoded.value->Count()) + " entries that read"
                        : std::string("an empty save"));
    }
    if (decoded.value) data = std::move(decoded.value);
  }
  if (!data) data.emplace();
}

void CustomSaveHandler::Save() {
  if (!change) return;
  const std::string text = SerializationExtensions::SerializeToBase64(Data(), compressed, Cipher());
  // An encoder failure (logged) leaves the entry as it was and keeps the
  // change flag, so the next save pass tries again.
  if (text.empty()) return;
  change = false;
  Device().SetString(SaveStats, text);
}

void CustomSaveHandler::DeleteAll() {
  Initialize(nullptr);
  Data().Clear();
  change = true;
  Save();
}

void CustomSaveHandler::DeleteCompletely() { Device().DeleteKey(SaveStats); }

void CustomSaveHandler::DeleteKey(const std::string& key) {
  if (!Data().Remove(key)) return;
  change = true;
  Save();
}

float CustomSaveHandler::GetFloat(const std::string& key, float defaultValue) {
  const std::string* text = Data().Find(key);
  float value = 0;
  if (!text || !platform::serial::ParseXmlFloat(*text, value)) return defaultValue;
  return value;
}

int CustomSaveHandler::GetInt(const std::string& key, int defaultValue) {
  const std::string* text = Data().Find(key);
  if (!text) return defaultValue;
  std::string_view digits = platform::serial::TrimXmlSpace(*text);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  int value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size())
    return defaultValue;
  return value;
}

std::string CustomSaveHandler::GetString(const std::string& key, const std::string& defaultValue) {
  const std::string* text = Data().Find(key);
  return text ? *text : defaultValue;
}

bool CustomSaveHandler::HasKey(const std::string& key) { return Data().ContainsKey(key); }

bool CustomSaveHandler::ContainsKey(const std::string& key) {
  return data && data->ContainsKey(key);
}

void CustomSaveHandler::SetFloat(const std::string& key, float value) {
  change = true;
  Data()[key] = platform::serial::FormatXmlFloat(value);
}

void CustomSaveHandler::SetInt(const std::string& key, int value) {
  change = true;
  Data()[key] = std::to_string(value);
}

void CustomSaveHandler::SetString(const std::string& key, const std::string& value) {
  // Text the store's XML cannot carry would make every later save fail.
  if (!platform::serial::IsXmlSafeText(key) || !platform::serial::IsXmlSafeText(value)) {
    DevLog::LogError(this,
                     "[SaveGame] \"{0}\" not stored: its text holds a control character the save "
                     "cannot carry",
                     platform::serial::IsXmlSafeText(key) ? key : std::string("(unprintable key)"));
    return;
  }
  change = true;
  Data()[key] = value;
}

void CustomSaveHandler::OnDestroy() {
  if (saveOnQuit) Save();
}

}  // namespace qv
