// Presses on 3D objects: with a physics raycaster on the camera, a press with
// no UI under it reaches the collider under the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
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

}  // namespace
