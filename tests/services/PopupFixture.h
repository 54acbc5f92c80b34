#pragma once
// The boot scene's popups come from the game's own content: a canvas to put
// them under and an event system to click them by name.
#include "ServicesFixtures.h"
#include "platform/assets/Resources.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace servicestest {

class PopupTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
    platform::Screen::SetSize(400, 800);
    canvas_ = scene().CreateGameObject("BootCanvas");
    canvas_->AddComponent<platform::Canvas>();
    scene().CreateGameObject("EventSystem")->AddComponent<platform::EventSystem>();
  }
  void TearDown() override {
    platform::Screen::Reset();
    platform::Resources::SetRoot({});
    ServicesTest::TearDown();
  }
  bool Shown(const std::string& path) {
    platform::GameObject* go = platform::EventSystem::Find(path);
    return go && go->activeInHierarchy();
  }
  template <class P>
  P* Start(P* process) {
    process->RegisterProcess();
    process->StartCoroutine(process->StartProcess());
    return process;
  }

  platform::GameObject* canvas_ = nullptr;
};

}  // namespace servicestest
