/*
 * Answers from the live scene tree at each call, with Shown and ScreenCovered both resting on
 * FindOnScreen, so a path that leads nowhere counts as not shown.
 */
#include "app/PilotLook.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace qv::app {

platform::GameObject* FindOnScreen(std::string_view path) {
  platform::Engine* engine = platform::Engine::Current();
  if (!engine || path.empty()) return nullptr;
  const std::string_view first = path.substr(0, path.find('/'));
  // The active scene goes first; a root with the right name but no such child does not end the
  // search.
  for (platform::Scene* scene : {&engine->activeScene(), &engine->persistentScene()})
    for (platform::GameObject* root : scene->roots()) {
      if (root->isDestroying() || root->name() != first) continue;
      if (first.size() == path.size()) return root;
      // For "UIRoot/MainMenu" the root is "UIRoot" and the rest, from index 7, is "MainMenu".
      if (platform::Transform* t = root->transform().Find(path.substr(first.size() + 1)))
        if (!t->gameObject()->isDestroying()) return t->gameObject();
    }
  return nullptr;
}

bool Shown(std::string_view path) {
  platform::GameObject* go = FindOnScreen(path);
  return go && go->activeInHierarchy();
}

bool ScreenCovered() {
  return Shown("ServicesCanvas/LocalAdVideo/Screen") || Shown("ServicesCanvas/WaitForAd") ||
         Shown("UIRoot/Overlay");
}

bool ScreenGlance::Read(std::string_view screen, int frameNow) {
  // A frame number lower than the stored start also begins a new look; otherwise the difference
  // below would be negative.
  if (screen != screen_ || frameNow < since_) {
    screen_ = screen;
    since_ = frameNow;
    // With --verbose: when each screen came into the pilot's view.
    platform::log::Write(platform::LogLevel::Info,
                         "autoplay: reading " + screen_ + " from frame " + std::to_string(frameNow));
  }
  // With 30 frames, a screen first asked about at frame 100 is read from frame 130 on.
  return frameNow - since_ >= frames_;
}

}  // namespace qv::app
