#include "services/Registration.h"

#include "services/remote/RemoteController.h"
#include "services/remote/RemoteSettingsHandler.h"
#include "services/startup/FirebaseStartupProcess.h"

namespace qv {

void RegisterServicesComponents(platform::ComponentRegistry& registry) {
  registry.Add<RemoteController>("RemoteController");
  registry.Add<RemoteSettingsHandler>("RemoteSettingsHandler");
  registry.Add<FirebaseStartupProcess>("FirebaseStartupProcess");
}

}  // namespace qv
