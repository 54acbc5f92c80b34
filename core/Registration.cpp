#include "core/Registration.h"

#include "core/AppProcessController.h"
#include "core/ArtSettings.h"
#include "core/CoreEventsProxy.h"
#include "core/CustomSaveHandler.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/LoadNextSceneAfter.h"
#include "core/PlayerPrefsController.h"
#include "core/SoundSettings.h"
#include "core/UIElement.h"

namespace qv {

void RegisterCoreComponents(platform::ComponentRegistry& registry) {
  registry.Add<AppProcessController>("AppProcessController");
  registry.Add<ArtSettings>("ArtSettings");
  registry.Add<CoreEventsProxy>("CoreEventsProxy");
  registry.Add<CustomSaveHandler>("CustomSaveHandler");
  registry.Add<GameController>("GameController");
  registry.Add<GameSettings>("GameSettings");
  registry.Add<LoadNextSceneAfter>("LoadNextSceneAfter");
  registry.Add<SceneLoadProcess>("SceneLoadProcess");
  registry.Add<SimpleNextScene>("SimpleNextScene");
  registry.Add<PlayerPrefsController>("PlayerPrefsController");
  registry.Add<UIElement>("UIElement");
  registry.Add<SoundSettings>("SoundSettings");
  registry.Add<SoundOnEvent>("SoundOnEvent");
  registry.Add<ButtonSound>("ButtonSound");
}

}  // namespace qv
