#pragma once
// The preferences store as the hub sees it: a thin pass-through to the
// device preferences, one entry per key.
#include "core/ISaveController.h"

namespace platform {
class Preferences;
}

namespace qv {

class PlayerPrefsController : public ISaveController {
  PLATFORM_COMPONENT(PlayerPrefsController)

 public:
  // The device preferences by default; tests give their own.
  void SetDevicePreferences(platform::Preferences* preferences) {
    devicePreferences_ = preferences;
  }

  void Initialize(AbstractGameController* /*gameController*/) override {}
  void Save() override;
  void DeleteAll() override;
  void DeleteKey(const std::string& key) override;
  float GetFloat(const std::string& key, float defaultValue) override;
  int GetInt(const std::string& key, int defaultValue) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  bool HasKey(const std::string& key) override;
  void SetFloat(const std::string& key, float value) override;
  void SetInt(const std::string& key, int value) override;
  void SetString(const std::string& key, const std::string& value) override;

 private:
  platform::Preferences& Device() const;
  platform::Preferences* devicePreferences_ = nullptr;
};

}  // namespace qv
