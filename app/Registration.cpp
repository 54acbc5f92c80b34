/*
 * Passes one registry through each layer's registration function, from the platform to the
 * services.
 */
#include "app/Registration.h"

#include "core/Registration.h"
#include "enemies/Registration.h"
#include "items/Registration.h"
#include "platform/Registration.h"
#include "player/Registration.h"
#include "progression/Registration.h"
#include "run/Registration.h"
#include "screens/Registration.h"
#include "services/Registration.h"
#include "toolkit/Registration.h"

namespace qv::app {

// The registry belongs to the caller and nothing is kept here; a new layer's components stay
// unknown to content loading until its function is called in this list.
void RegisterGameComponents(platform::ComponentRegistry& registry) {
  platform::RegisterPlatformComponents(registry);
  RegisterToolkitComponents(registry);
  RegisterCoreComponents(registry);
  RegisterRunComponents(registry);
  RegisterEnemiesComponents(registry);
  RegisterPlayerComponents(registry);
  RegisterItemsComponents(registry);
  RegisterProgressionComponents(registry);
  RegisterScreensComponents(registry);
  RegisterServicesComponents(registry);
}

}  // namespace qv::app
