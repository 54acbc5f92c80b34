#pragma once
// The boot scene's hand-over: starts the process controller, loads the next
// scene in the background and lets it activate once every process finished.
#include <optional>
#include <string>

#include "core/AppProcess.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/scene/Component.h"

namespace qv {

class AppProcessController;

class LoadNextSceneAfter : public platform::Component {
  PLATFORM_COMPONENT(LoadNextSceneAfter)

 public:
  bool useName = true;
  int sceneIndex = 1;
  std::string sceneName = "MainGame";
  std::optional<platform::AsyncOperation> asyncLoad;
  platform::Ref<AppProcessController> appProcessController;

  void Start() override;
  // Background load, held at 0.9; ends once the load got there.
  platform::Routine LoadSceneAsync();
  void AppProcessesCompleteCallback();

 private:
  std::string SceneToLoad() const;
};

// The process that loads the next scene.
class SceneLoadProcess : public AppProcess {
  PLATFORM_COMPONENT(SceneLoadProcess)

 public:
  platform::Ref<LoadNextSceneAfter> sceneLoader;
  void RegisterProcess() override;
};

// A boot step without processes: two frames after start it loads the scene
// after the active one in build order.
class SimpleNextScene : public platform::Component {
  PLATFORM_COMPONENT(SimpleNextScene)

 public:
  void Start() override;

 private:
  platform::Routine LoadNext();
};

}  // namespace qv
