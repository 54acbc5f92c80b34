#pragma once
// Keys per world: gained on a win, lost on a death, and the goal of each
// world to be cleared; "worldkeys_config" replaces the three arrays.
#include <string>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "core/SanityCheckHelper.h"

namespace qv {

struct WorldKeysRemoteConfig {
  static constexpr const char* kFieldName = "worldkeys_config";
  std::vector<int> winKeysPerWorld;
  std::vector<int> loseKeysPerWorld;
  std::vector<int> keysPerWorld;
  int worldCount = 0;  // not in the payload: the worlds the game has, set before the read

  std::string FieldName() const { return kFieldName; }
  bool SanityCheck() const {
    const size_t n = static_cast<size_t>(worldCount);
    if (winKeysPerWorld.empty() || loseKeysPerWorld.empty() || keysPerWorld.empty()) return false;
    if (winKeysPerWorld.size() != n || loseKeysPerWorld.size() != n || keysPerWorld.size() != n)
      return false;
    // Negative keys would raise a loss into a gain; a goal of 0 clears at once.
    return !SanityCheckHelper::AreNegativeValues(winKeysPerWorld) &&
           !SanityCheckHelper::AreNegativeValues(loseKeysPerWorld) &&
           !SanityCheckHelper::AreZeroOrNegative(keysPerWorld);
  }
  template <class V>
  void Fields(V& v) {
    v("winKeysPerWorld", winKeysPerWorld);
    v("loseKeysPerWorld", loseKeysPerWorld);
    v("keysPerWorld", keysPerWorld);
  }
};

class WorldKeysRemoteConfigSettings : public BaseRemoteConfig<WorldKeysRemoteConfig> {};

struct WorldKeySettings {
  std::vector<int> winKeysPerWorld{10, 10, 10, 10};
  std::vector<int> loseKeysPerWorld{5, 5, 5, 5};
  std::vector<int> keysPerWorld{100, 200, 300, 400};

  int GetKeysInWorld(int index) const {
    return index >= 0 && index < static_cast<int>(winKeysPerWorld.size())
               ? winKeysPerWorld[static_cast<size_t>(index)]
               : 0;
  }

  template <class Holder, class Remote>
  void HandleWorldKeyRemoteConfig(Holder* config, Remote* remote, int worldCount) {
    if (!config) return;
    if (!config->ReadRemoteSettings(remote, [worldCount](WorldKeysRemoteConfig& fresh) {
          fresh.worldCount = worldCount;
        })) {
      DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                               WorldKeysRemoteConfig::kFieldName + ".");
      return;
    }
    winKeysPerWorld = config->data.winKeysPerWorld;
    loseKeysPerWorld = config->data.loseKeysPerWorld;
    keysPerWorld = config->data.keysPerWorld;
  }

  template <class V>
  void Fields(V& v) {
    v("winKeysPerWorld", winKeysPerWorld);
    v("loseKeysPerWorld", loseKeysPerWorld);
    v("keysPerWorld", keysPerWorld);
  }
};

}  // namespace qv
