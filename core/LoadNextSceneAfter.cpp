#include "core/LoadNextSceneAfter.h"

#include "core/AppProcessController.h"
#include "platform/scene/Engine.h"
#include "toolkit/DevLog.h"

namespace qv {

std::string LoadNextSceneAfter::SceneToLoad() const {
  if (useName) return sceneName;
  platform::Engine* engine = platform::Engine::Current();
  return engine ? engine->SceneNameAt(sceneIndex) : std::string();
}

void LoadNextSceneAfter::Start() {
  AppProcessController* controller = appProcessController.get();
  if (!controller) {
    DevLog::LogError(this,
                     "[App Processes] No process controller is set; the next scene loads at once");
    AppProcessesCompleteCallback();
    return;
  }
  EventExtensions::AddLazyListener(controller->onProcessesComplete, this,
                                   &LoadNextSceneAfter::AppProcessesCompleteCallback);
  controller->StartProcesses();
}

platform::Routine LoadNextSceneAfter::LoadSceneAsync() {
  platform::Engine* engine = platform::Engine::Current();
  if (!engine) co_return;
  asyncLoad = engine->LoadSceneAsync(SceneToLoad());
  asyncLoad->SetAllowSceneActivation(false);
  // A load that failed is done at once (and logged); waiting would hold the boot for good.
  while (asyncLoad->progress() < 0.9f && !asyncLoad->isDone()) co_await platform::NextFrame();
}

void LoadNextSceneAfter::AppProcessesCompleteCallback() {
  if (asyncLoad) {
    asyncLoad->SetAllowSceneActivation(true);
    return;
  }
  // No process loaded the scene: load it now rather than stay here.
  if (platform::Engine* engine = platform::Engine::Current())
    asyncLoad = engine->LoadSceneAsync(SceneToLoad());
}

void SceneLoadProcess::RegisterProcess() {
  if (LoadNextSceneAfter* loader = sceneLoader.get()) {
    process = loader->LoadSceneAsync();
  } else {
    DevLog::LogError(this, "[App Processes] Process {0} has no scene loader", objectName());
  }
}

void SimpleNextScene::Start() { StartCoroutine(LoadNext()); }

platform::Routine SimpleNextScene::LoadNext() {
  co_await platform::NextFrame();
  co_await platform::NextFrame();
  platform::Engine* engine = platform::Engine::Current();
  if (!engine) co_return;
  engine->LoadScene(engine->SceneNameAt(engine->BuildIndexOf(engine->activeSceneName()) + 1));
}

}  // namespace qv
