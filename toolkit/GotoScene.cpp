#include "toolkit/GotoScene.h"

#include "platform/scene/Engine.h"

namespace qv {

void GotoScene::GotoDirect(const std::string& scene) {
  if (platform::Engine* engine = platform::Engine::Current()) engine->LoadScene(scene);
}

void GotoScene::GotoAsync(const std::string& scene, std::function<void(float)> progress) {
  if (IsLoading()) return;
  isLoading = StartCoroutine(LoadAsync(scene, std::move(progress)));
}

platform::Routine GotoScene::LoadAsync(std::string scene, std::function<void(float)> progress) {
  platform::Engine* engine = platform::Engine::Current();
  if (!engine) co_return;
  platform::AsyncOperation load = engine->LoadSceneAsync(scene);
  while (!load.isDone()) {
    if (progress) progress(load.progress());
    co_await platform::NextFrame();
  }
  isLoading = {};
}

}  // namespace qv
