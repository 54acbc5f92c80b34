// A copy made while the original is busy (a trail drawn, a shake playing, a
// button held) holds the authored fields and starts still.
#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "support/SceneFixture.h"
#include "toolkit/CameraShake.h"
#include "toolkit/LazyUnloader.h"
#include "toolkit/SmartButton.h"

using namespace platform;

namespace {

// Drives a component into a running state, instantiates its object and compares the two. Each test
// first asserts that the original really is busy, since a copy of an idle component would prove
// nothing. Most then return to the original to show that copying, or using the copy, left it
// alone.
class RunStateCopies : public testsupport::SceneTest {};

TEST_F(RunStateCopies, ATrailsCopyStartsWithoutItsPoints) {
  GameObject* go = scene().CreateGameObject("Bullet");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 3;
  // Each step at a new position leaves one point, so four rounds give the four points asserted
  // below.
  for (int i = 0; i < 4; ++i) {
    go->transform().SetPosition({static_cast<float>(i), 0, 0});
    Step();
  }
  ASSERT_EQ(trail->positionCount(), 4);
  GameObject* copy = scene().Instantiate(*go);
  auto* copied = copy->GetComponent<TrailRenderer>();
  EXPECT_EQ(copied->positionCount(), 0);
  EXPECT_FLOAT_EQ(copied->time, 3);
  EXPECT_EQ(trail->positionCount(), 4);
}

TEST_F(RunStateCopies, AShakesCopyIsStillHasItsOwnDefaultAndCanShake) {
  GameObject* rig = scene().CreateGameObject("Rig");
  auto* shake = rig->AddComponent<qv::CameraShake>();
  // Set away from the default, so that 30 in the copy proves the value was copied and not built
  // afresh.
  shake->defaultShake->shakeSpeed = 30;
  Step();
  shake->Shake(5, 1);
  Step(3);
  ASSERT_TRUE(shake->isRunning);

  auto* copied = scene().Instantiate(*rig)->GetComponent<qv::CameraShake>();
  EXPECT_FALSE(copied->isRunning);
  EXPECT_EQ(copied->data, nullptr);
  EXPECT_FLOAT_EQ(copied->severity, 0);
  ASSERT_NE(copied->defaultShake, nullptr);
  // The copy needs its own object, not a second pointer to the same one: writing 90 through the
  // copy must leave the original at 30.
  EXPECT_NE(copied->defaultShake.get(), shake->defaultShake.get());
  EXPECT_FLOAT_EQ(copied->defaultShake->shakeSpeed, 30);
  copied->defaultShake->shakeSpeed = 90;
  EXPECT_FLOAT_EQ(shake->defaultShake->shakeSpeed, 30);

  // A copy that took the original's running flag would never start a shake.
  copied->Shake(2, 0.5f);
  EXPECT_TRUE(copied->isRunning);
  // Forty steps are enough for this shake to run out by itself.
  Step(40);
  EXPECT_FALSE(copied->isRunning);
}

TEST_F(RunStateCopies, AHeldButtonsCopyIsNotHeld) {
  GameObject* go = scene().CreateGameObject("Button");
  auto* button = go->AddComponent<Button>();
  Step();
  PointerEventData press;
  // The handlers are called directly, with no input system between. Enter comes before the press,
  // so both the hover and the press flag are put to the test.
  button->OnPointerEnter(press);
  button->OnPointerDown(press);
  ASSERT_TRUE(button->isPointerDown());
  auto* copied = scene().Instantiate(*go)->GetComponent<Button>();
  EXPECT_FALSE(copied->isPointerDown());
  EXPECT_FALSE(copied->isPointerInside());
  EXPECT_EQ(copied->currentSelectionState(), Selectable::Normal);
}

TEST_F(RunStateCopies, AJustTappedSmartButtonsCopyTakesATapAtOnce) {
  GameObject* go = scene().CreateGameObject("Smart");
  auto* button = go->AddComponent<qv::SmartButton>();
  button->core.delayInteraction = 0.75f;
  Step();
  ASSERT_EQ(button->BlockInteraction(10), qv::BlockResult::Succeeded);
  // The second refusal proves that the original is inside its blocking delay when it is copied.
  ASSERT_EQ(button->BlockInteraction(10), qv::BlockResult::Failed);
  auto* copied = scene().Instantiate(*go)->GetComponent<qv::SmartButton>();
  EXPECT_FLOAT_EQ(copied->core.delayInteraction, 0.75f);
  EXPECT_EQ(copied->BlockInteraction(10), qv::BlockResult::Succeeded);
  // The copy's successful tap must not have reopened the original.
  EXPECT_EQ(button->BlockInteraction(10), qv::BlockResult::Failed);
}

TEST_F(RunStateCopies, AnUnloadersCopyListensOnItsOwnAndSwitchesOnlyItselfOff) {
  GameObject* go = scene().CreateGameObject("Unloader");
  go->AddComponent<qv::LazyUnloader>()->memoryPurgeDelay = 2;
  // The listener is counted without a Step, so adding the component is enough to subscribe it.
  ASSERT_EQ(engine().lowMemory.size(), 1u);
  auto* copied = scene().Instantiate(*go)->GetComponent<qv::LazyUnloader>();
  EXPECT_FLOAT_EQ(copied->memoryPurgeDelay, 2);
  EXPECT_EQ(engine().lowMemory.size(), 2u);
  copied->SetEnabled(false);
  // The count drops by one and not to zero: the copy removes one listener and the other stays.
  EXPECT_EQ(engine().lowMemory.size(), 1u);
}

}  // namespace
