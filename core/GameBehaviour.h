#pragma once
#include <string>

#include "core/BaseGameBehaviour.h"
#include "platform/audio/AudioSystem.h"
#include "platform/math/Vector3.h"

namespace qv {

class SoundSettings;

// Base of every game component.
class GameBehaviour : public BaseGameBehaviour {
 public:
  // The id "No Sound" plays nothing and answers an empty handle.
  platform::AudioHandle PlaySFX(const std::string& id);
  // The sound follows that object.
  platform::AudioHandle PlaySFX(const std::string& id, platform::Transform* follow);
  platform::AudioHandle PlaySFX(const std::string& id, platform::Vector3 position);
  // Stops every playing instance of the id; nothing when none plays.
  void StopAllSFXByID(const std::string& id);
  // The hub's table of sound ids; none while no hub (or no table) is set.
  SoundSettings* soundSettings() const;
};

}  // namespace qv
