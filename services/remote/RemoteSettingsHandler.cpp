/*
 * Keeps one handler slot per key of the fixed order and runs the filled slots front to back, so
 * the order of registration has no effect on the order of application. The first-run handler below
 * follows the usual pattern: check, read, then copy the payload onto the settings.
 */
#include "services/remote/RemoteSettingsHandler.h"

#include "core/GameSettings.h"
#include "run/FTUESettings.h"
#include "run/LevelMetadataExtension.h"
#include "run/NewWorldSettings.h"
#include "services/remote/RemoteController.h"
#include "toolkit/DevLog.h"

namespace qv {

bool RemoteSettingsHandler::SetHandler(std::string_view key, Handler handler) {
  for (std::size_t i = 0; i < kOrder.size(); ++i) {
    if (kOrder[i] != key) continue;
    // Setting a key again replaces its handler, and an empty handler frees the slot.
    handlers_[i] = std::move(handler);
    return true;
  }
  return false;
}

void RemoteSettingsHandler::ReadRemoteData() {
  RemoteData* data = Data();
  if (!data) return;
  RemoteController* controller = RemoteSettings();
  for (const Handler& handler : handlers_)
    if (handler) handler(*data, controller);
}

void HandleFTUEUpgradesRemoteConfig(GameSettings* settings, FTUERemoteConfigSettings* config,
                                    IRemoteController* remoteController,
                                    const NewWorldSettings* firstWorld) {
  if (!settings || !config || config->IgnoreRemoteData()) return;
  if (!config->ReadRemoteSettings(remoteController)) {
    DevLog::Log(nullptr, "[Remote Config] Using defaults for " + config->Key() + ".");
    return;
  }
  const FTUERemoteConfig& payload = config->data;
  // Without upgrades the payload is dropped whole: floors it names are not applied either.
  if (!payload.firstTimeUpgrades) return;
  FTUESettings& ftue = settings->FTUESettings;
  ftue.firstTimeUpgrades = *payload.firstTimeUpgrades;
  // Without named floors (or with names world 0 lacks) the first run is generated.
  std::optional<LevelList> levels;
  if (firstWorld && payload.firstTimeLevelNames && !payload.firstTimeLevelNames->empty())
    levels = firstWorld->GetLevelsFromNames(*payload.firstTimeLevelNames);
  // Assigned in both cases, so floors from before do not survive a payload without usable names.
  ftue.firstRunLevels = levels ? *levels : LevelList{};
}

}  // namespace qv
