/*
 * Sets up a 400 x 800 screen with a canvas and an event system before each test, and supplies
 * helpers that hang elements under that canvas. Tests create elements, call for layout or step the
 * scene, and then read transforms or send clicks. Screen and input are static state, so they are
 * set at the start and reset at the end.
 */
#pragma once
// A headless canvas of a chosen screen size with helpers to build elements.
#include <string>

#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "support/SceneFixture.h"

namespace uitest {

class CanvasTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // The size is set before the canvas exists, so the canvas starts out with it. Expected
    // positions in tests rely on this size, with the centre at (200, 400).
    platform::Screen::SetSize(400, 800);
    platform::Input::Reset();
    canvasGo_ = scene().CreateGameObject("Canvas");
    canvas_ = canvasGo_->AddComponent<platform::Canvas>();
    events_ = scene().CreateGameObject("EventSystem")->AddComponent<platform::EventSystem>();
  }
  void TearDown() override {
    // Without these resets the chosen size and any leftover input would carry over into the next
    // test.
    platform::Screen::Reset();
    platform::Input::Reset();
  }

  // An element under parent (the canvas when null).
  platform::RectTransform* Element(const std::string& name, platform::Vector2 size,
                                   platform::Transform* parent = nullptr) {
    platform::GameObject* go =
        platform::CreateUIObject(scene(), name, parent ? parent : &canvasGo_->transform());
    // The result is used without a null check, which relies on CreateUIObject giving its object a
    // RectTransform.
    auto* rt = go->GetComponent<platform::RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
  }
  platform::Image* Panel(const std::string& name, platform::Vector2 size,
                         platform::Transform* parent = nullptr) {
    return Element(name, size, parent)->gameObject()->AddComponent<platform::Image>();
  }
  // Runs layout at once, so a test can read positions without stepping a frame and advancing time.
  void Layout() { platform::Canvas::ForceUpdateCanvases(); }
  // The main camera, 10 units before the z = 0 plane and looking at it.
  platform::Camera* AddMainCamera() {
    platform::GameObject* go = scene().CreateGameObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 0, -10});
    return go->AddComponent<platform::Camera>();
  }

  // Plain pointers to objects in the fixture's scene, filled in by SetUp; tests use them but do
  // not delete them.
  platform::GameObject* canvasGo_ = nullptr;
  platform::Canvas* canvas_ = nullptr;
  platform::EventSystem* events_ = nullptr;
};

}  // namespace uitest
