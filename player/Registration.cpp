#include "player/Registration.h"

#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"

namespace qv {

void RegisterPlayerComponents(platform::ComponentRegistry& registry) {
  registry.Add<JoyStick>("JoyStick");
  registry.Add<PlayerCollider>("PlayerCollider");
  registry.Add<PlayerController>("PlayerController");
  registry.Add<PlayerInstance>("PlayerInstance");
}

}  // namespace qv
