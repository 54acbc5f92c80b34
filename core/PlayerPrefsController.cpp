#include "core/PlayerPrefsController.h"

#include "platform/storage/Preferences.h"

namespace qv {

platform::Preferences& PlayerPrefsController::Device() const {
  return devicePreferences_ ? *devicePreferences_ : platform::Preferences::Device();
}

void PlayerPrefsController::Save() { Device().Save(); }
void PlayerPrefsController::DeleteAll() { Device().DeleteAll(); }
void PlayerPrefsController::DeleteKey(const std::string& key) { Device().DeleteKey(key); }
float PlayerPrefsController::GetFloat(const std::string& key, float defaultValue) {
  return Device().GetFloat(key, defaultValue);
}
int PlayerPrefsController::GetInt(const std::string& key, int defaultValue) {
  return Device().GetInt(key, defaultValue);
}
std::string PlayerPrefsController::GetString(const std::string& key,
                                             const std::string& defaultValue) {
  return Device().GetString(key, defaultValue);
}
bool PlayerPrefsController::HasKey(const std::string& key) { return Device().HasKey(key); }
void PlayerPrefsController::SetFloat(const std::string& key, float value) {
  Device().SetFloat(key, value);
}
void PlayerPrefsController::SetInt(const std::string& key, int value) {
  Device().SetInt(key, value);
}
void PlayerPrefsController::SetString(const std::string& key, const std::string& value) {
  Device().SetString(key, value);
}

}  // namespace qv
