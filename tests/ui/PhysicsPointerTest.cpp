// Presses on 3D objects: with a physics raycaster on the camera, a press with
// no UI under it reaches the collider under the pointer; a pointer held down
// and moved over the world and the UI sends each handler the same events
// whether or not anything over the world takes hover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/PhysicsRaycaster.h"

namespace {

using namespace platform;

class PressRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
  PLATFORM_COMPONENT(PressRecorder)
 public:
  std::vector<std::string> seen;
  void OnPointerDown(PointerEventData&) override { seen.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { seen.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { seen.push_back("click"); }
};

// Writes "object:event" for every pointer event its object is sent.
class EventLog : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
  PLATFORM_COMPONENT(EventLog)
 public:
  std::vector<std::string>* log = nullptr;
  void Write(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
  void OnPointerDown(PointerEventData&) override { Write("down"); }
  void OnPointerUp(PointerEventData&) override { Write("up"); }
  void OnPointerClick(PointerEventData&) override { Write("click"); }
};
class HoverLog : public Component, public IPointerEnterHandler, public IPointerExitHandler {
  PLATFORM_COMPONENT(HoverLog)
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerEnter(PointerEventData&) override { log->push_back(gameObject()->name() + ":enter"); }
  void OnPointerExit(PointerEventData&) override { log->push_back(gameObject()->name() + ":exit"); }
};

class PhysicsPointerTest : public uitest::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    raycaster_ = AddMainCamera()->gameObject()->AddComponent<PhysicsRaycaster>();
    cube_ = scene().CreateGameObject("Chest");
    cube_->AddComponent<BoxCollider>();
    recorder_ = cube_->AddComponent<PressRecorder>();
    Step();
  }
  PhysicsRaycaster* raycaster_ = nullptr;
  GameObject* cube_ = nullptr;
  PressRecorder* recorder_ = nullptr;
  const Vector2 centre{200, 400};
};

TEST_F(PhysicsPointerTest, AClickOnAColliderReachesItsComponentWhenNoUiIsOverIt) {
  EXPECT_EQ(events_->ClickAt(centre), cube_);
  EXPECT_EQ(recorder_->seen, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_FALSE(events_->IsPointerOverGameObject(99)) << "a 3D object is not UI";

  recorder_->seen.clear();
  EXPECT_EQ(events_->ClickAt({20, 40}), nullptr) << "off the cube";
  EXPECT_TRUE(recorder_->seen.empty());

  // Layers outside the raycaster's mask are not hit.
  cube_->SetLayer(3);
  raycaster_->eventMask = ~(1 << 3);
  events_->ClickAt(centre);
  EXPECT_TRUE(recorder_->seen.empty());
}

TEST_F(PhysicsPointerTest, AUiButtonOverTheColliderTakesTheClick) {
  int clicks = 0;
  Image* img = Panel("Button", {100, 100});
  img->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Layout();
  EXPECT_EQ(events_->ClickAt(centre), img->gameObject());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(recorder_->seen.empty());
  // Without a raycaster the world takes no presses at all.
  img->gameObject()->SetActive(false);
  raycaster_->SetEnabled(false);
  EXPECT_EQ(events_->ClickAt(centre), nullptr);
  EXPECT_TRUE(recorder_->seen.empty());
}

TEST_F(PhysicsPointerTest, AHeldPointerGetsTheSameEventsOverTheWorldWithOrWithoutHoverThere) {
  // The chest stands on a stand; a HUD panel takes hover at the top of the
  // screen, and slides once under the pointer held still on the chest.
  GameObject* stand = scene().CreateGameObject("Stand");
  cube_->transform().SetParent(&stand->transform(), true);
  std::vector<std::string> log;
  cube_->AddComponent<EventLog>()->log = &log;
  RectTransform* hud = Element("Hud", {100, 60});
  hud->gameObject()->AddComponent<Image>();
  hud->gameObject()->AddComponent<HoverLog>()->log = &log;
  hud->SetAnchoredPosition({0, 300});
  auto* standHover = stand->AddComponent<HoverLog>();
  standHover->log = &log;
  const Vector2 off{330, 120}, overHud{200, 700};
  auto frame = [&](Vector2 at, bool held) {
    Input::SetMousePosition(at);
    Input::SetMouseButton(0, held);
    Step();
    Input::NewFrame();
  };
  struct Case {
    const char* what;
    bool standHovers;          // the stand takes hover from the start
    bool standHoversLater;     // it is switched on while the pointer is over the HUD
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"no hover over the world", false, false,
       {"Chest:down", "Hud:enter", "Hud:exit", "Hud:enter", "Hud:exit", "Chest:up", "Chest:click"}},
      {"hover on the chest's stand", true, false,
       {"Stand:enter", "Chest:down", "Stand:exit", "Hud:enter", "Hud:exit", "Stand:enter",
        "Stand:exit", "Hud:enter", "Hud:exit", "Stand:enter", "Chest:up", "Chest:click"}},
      {"hover switched on on the way", false, true,
       {"Chest:down", "Hud:enter", "Hud:exit", "Hud:enter", "Hud:exit", "Stand:enter", "Chest:up",
        "Chest:click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    standHover->SetEnabled(c.standHovers);
    frame(off, false);
    Layout();
    log.clear();
    frame(centre, true);  // pressed on the chest
    for (int i = 0; i < 3; ++i) frame(centre, true);
    hud->SetAnchoredPosition({0, 0});  // under the still pointer
    frame(centre, true);
    frame(centre, true);
    hud->SetAnchoredPosition({0, 300});
    frame(centre, true);
    // Dragged off the chest, over the HUD and back, a few pixels each frame.
    for (Vector2 at : {Vector2{260, 330}, off, Vector2{300, 500}, overHud, Vector2{205, 695}}) {
      frame(at, true);
      frame(at, true);
    }
    if (c.standHoversLater) standHover->SetEnabled(true);
    frame({200, 560}, true);
    frame({201, 401}, true);
    frame(centre, false);  // released on the chest
    EXPECT_EQ(log, c.expected);
  }
}

}  // namespace
