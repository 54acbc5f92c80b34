// The world map from its template: the camera's drags, flings, elastic ends
// and second finger through the pointer, and the stops' fortresses.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/scene/GameObject.h"
#include "progression/ProgressionFixtures.h"
#include "run/WorldCollection.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectCamera.h"
#include "screens/WorldStopComponent.h"

namespace {

class WorldMap : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
    platform::Resources::Clear();
    platform::Screen::SetSize(1080, 1920);
    platform::Input::Reset();
    AddWorlds(5);
    fortress_ = scene().CreateGameObject("FortressBlueprint");
    fortress_->SetActive(false);
    for (qv::WorldSettings& w : collection_->worlds) w.fortressPrefab.Reset(fortress_);
    world_->Initialize(hub_);
    platform::GameObject* blueprint = platform::Resources::LoadTemplate("WorldMap/WorldSelect");
    ASSERT_NE(blueprint, nullptr);
    map_ = scene().Instantiate(*blueprint)->GetComponent<qv::WorldSelect>();
    ASSERT_NE(map_, nullptr);
    map_->Initialize(hub_);
    cam_ = map_->worldSelectCamera.get();
    Step(2);  // the camera's late set-up
    ASSERT_EQ(cam_->StopCount(), 6);
  }
  void TearDown() override {
    platform::Input::Reset();
    platform::Screen::Reset();
    platform::Resources::Clear();
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
  }
  // One frame of the mouse at screen y (pixels), held or not.
  void Pointer(float y, bool held) {
    platform::Input::NewFrame();
    platform::Input::SetMousePosition({540, y});
    platform::Input::SetMouseButton(0, held);
    Step();
  }
  float Z() const { return cam_->transform()->position().z; }
  void Settle() {
    for (int i = 0; i < 200 && cam_->IsMoving(); ++i) Pointer(1000, false);
  }
  // Pixels for a distance in map units (the screen is 800 map units high).
  static float Px(float mapUnits) { return mapUnits * 1920.0f / 800.0f; }

  platform::GameObject* fortress_ = nullptr;
  qv::WorldSelect* map_ = nullptr;
  qv::WorldSelectCamera* cam_ = nullptr;
};

TEST_F(WorldMap, DragsGoBackOrOnToAStopByTheirLengthAndDirection) {
  EXPECT_FLOAT_EQ(Z(), cam_->StopZ(0));
  // A short slow drag toward later stops returns to the stop it left.
  Pointer(1000, true);
  for (int i = 0; i < 3; ++i) Pointer(1000 - Px(2) * (i + 1), true);
  Pointer(1000 - Px(6), false);
  EXPECT_GT(Z(), cam_->StopZ(0));
  Settle();
  EXPECT_FLOAT_EQ(Z(), cam_->StopZ(0));

  // A long slow drag (8 map units a frame, below the fling speed) past stop 1
  // ends at the next stop beyond the camera: stop 2.
  float y = 1700;
  Pointer(y, true);
  while (Z() < cam_->StopZ(1) + 2) {
    y -= Px(8);
    Pointer(y, true);
  }
  EXPECT_LT(std::fabs(cam_->currentScrollSpeed), cam_->minStartAutoScrollSpeed);
  Pointer(y - Px(8), false);
  Settle();
  EXPECT_FLOAT_EQ(Z(), cam_->StopZ(2));
  EXPECT_EQ(cam_->currentScrollSpeed, 0);  // at rest, play taps go through again
}

TEST_F(WorldMap, AFlingLosesSpeedByItsFrictionAndEndsAtAStop) {
  Pointer(1500, true);
  Pointer(1500 - Px(60), true);  // 60 map units in a frame
  EXPECT_FLOAT_EQ(cam_->currentScrollSpeed, 60);
  Pointer(1500 - Px(60), false);
  ASSERT_TRUE(cam_->IsMoving());
  // Inside the line the damping is 1: each frame the speed drops by 100/s.
  const float before = cam_->currentScrollSpeed;
  Pointer(1000, false);
  EXPECT_NEAR(cam_->currentScrollSpeed, before - 100.0f / 60.0f, 1e-3);
  Settle();
  bool atAStop = false;
  for (int i = 0; i < cam_->StopCount(); ++i) atAStop = atAStop || std::fabs(Z() - cam_->StopZ(i)) < 1e-3;
  EXPECT_TRUE(atAStop) << Z();
  // From 60 down to 10 at 100/s: 0.5 s at 35 units/s on average, past half the way to stop 1.
  EXPECT_FLOAT_EQ(Z(), cam_->StopZ(1));
}

TEST_F(WorldMap, DraggingPastAnEndNeverGoesBeyondOneElasticDistanceAndASecondFingerStopsTheDrag) {
  // Toward earlier stops from stop 0: the pointer moves up.
  float y = 200;
  Pointer(y, true);
  float previousStep = 1e9f;
  float previousZ = Z();
  for (int i = 0; i < 40; ++i) {
    y += Px(15);
    Pointer(y, true);
    const float step = previousZ - Z();
    EXPECT_LE(step, previousStep + 1e-4f);  // ever less per pointer unit
    previousStep = step;
    previousZ = Z();
    EXPECT_GE(Z(), cam_->minZ - cam_->elasticityDistance - 1e-4f);
  }
  Pointer(y, false);
  Settle();
  EXPECT_FLOAT_EQ(Z(), cam_->StopZ(0));

  // A second finger ends the drag without a glide; the camera stays.
  Pointer(1000, true);
  Pointer(1000 - Px(5), true);
  const float held = Z();
  platform::Input::FingerDown(1, {300, 500});
  platform::Input::FingerDown(2, {700, 500});
  Pointer(1000 - Px(10), true);
  EXPECT_FALSE(cam_->draggingActive);
  EXPECT_FLOAT_EQ(Z(), held);
  platform::Input::FingerUp(1, {300, 500});
  platform::Input::FingerUp(2, {700, 500});
  Pointer(1000 - Px(10), false);
  EXPECT_FALSE(cam_->IsMoving());
  EXPECT_FLOAT_EQ(Z(), held);
}

TEST_F(WorldMap, ASecondFortressPlacementKeepsTheStopsFortress) {
  qv::WorldStopComponent* stop = cam_->Stop(0);
  ASSERT_NE(stop, nullptr);
  platform::GameObject* first = stop->CurrentFortress();
  ASSERT_NE(first, nullptr);
  const platform::Ref<platform::GameObject> firstRef(first);
  map_->UpdateFortress(0);
  Step();
  EXPECT_EQ(stop->CurrentFortress(), first);
  EXPECT_TRUE(firstRef);
  // Stops beyond the worlds get the locked fortress of the collection, when it has one.
  EXPECT_EQ(cam_->Stop(5)->CurrentFortress(), nullptr);
  // Stop 0 is unlocked with its play button bound to world 0.
  EXPECT_TRUE(stop->WorldUnlocked());
  EXPECT_EQ(stop->playButtonComponent->world, 0);
}

}  // namespace
