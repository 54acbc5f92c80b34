#pragma once
// Applies every new, sane payload to its feature's settings, once per start,
// as the first step of the hub's Restart and in the one fixed key order.
// A feature plugs its handler in under its key; a key with no handler is a
// feature not in the game, and its defaults stay.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/GameBehaviour.h"
#include "services/remote/RemoteData.h"

namespace qv {

class GameSettings;

class RemoteSettingsHandler : public GameBehaviour {
  PLATFORM_COMPONENT(RemoteSettingsHandler)

 public:
  using Handler = std::function<void(RemoteData&, RemoteController*)>;

  // The keys in the order their payloads are applied.
  static constexpr std::array<std::string_view, 19> kOrder{
      "energy_config",      "player_config",         "permanent_upgrade_config",
      "world_config",       "events_config",         "boss_config",
      "upgrade_drop_config", "ftue_config",          "milestones_config",
      "rewarded_video_config", "joystick_config",    "items_config",
      "lootbox_config",     "world_droptable_config", "level_reward_config",
      "offers_config",      "worldkeys_config",      "short_run_config",
      "stop_to_shoot_config"};

  std::shared_ptr<RemoteData> remoteData;

  RemoteData* Data() const { return remoteData.get(); }
  bool CanReadRemoteSettings() const { return static_cast<bool>(remoteData); }
  // False for a key outside the order.
  bool SetHandler(std::string_view key, Handler handler);
  void ReadRemoteData();

 protected:
  void OnInitialize() override { ReadRemoteData(); }

 private:
  std::array<Handler, kOrder.size()> handlers_;
};

class NewWorldSettings;

// "ftue_config" onto the first-run settings: the payload's upgrades replace
// the first run's, and its names become world 0's floors (none: no floors).
void HandleFTUEUpgradesRemoteConfig(GameSettings* settings, FTUERemoteConfigSettings* config,
                                    IRemoteController* remoteController,
                                    const NewWorldSettings* firstWorld = nullptr);

}  // namespace qv
