#include <gtest/gtest.h>

#include <cmath>

#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "support/SceneFixture.h"
#include "toolkit/CameraShake.h"

namespace {

using platform::Quaternion;
using qv::CameraShake;

class CameraShakeTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // The wobble's goals are random draws: unseeded, both could fall so near
    // zero that a shake's first frames stay within the angle's resolution.
    platform::Random::InitState(5);
    rig_ = scene().CreateGameObject("Rig");
    rig_->transform().SetLocalRotation(rest_);
    shake_ = rig_->AddComponent<CameraShake>();
    Step();  // a frame has passed, so the frame time is 1/60 s
  }
  void TearDown() override { platform::Time::SetTimeScale(1); }

  static CameraShake::ShakeDataPtr MakeShake(float amount, float duration, bool smooth = false) {
    auto d = std::make_shared<CameraShake::ShakeData>();
    d->name = "hit";
    d->shakeSpeed = 40;
    d->shakeAmount = amount;
    d->shakeDuration = duration;
    d->smooth = smooth;
    return d;
  }
  float AngleFromRest() const {
    return Quaternion::Angle(rig_->transform().localRotation(), rest_);
  }
  size_t Routines() { return engine().routines().runningCount(); }

  const Quaternion rest_ = Quaternion::Euler(45, 10, 0);
  platform::GameObject* rig_ = nullptr;
  CameraShake* shake_ = nullptr;
};

TEST_F(CameraShakeTest, RunsForItsDurationThenReturnsToRest) {
  shake_->Shake(MakeShake(5, 0.5f));
  EXPECT_TRUE(shake_->isRunning);
  Step(10);
  EXPECT_GT(AngleFromRest(), 0.0f);
  EXPECT_LE(AngleFromRest(), 5.0f);
  Step(25);
  EXPECT_FALSE(shake_->isRunning);
  EXPECT_FLOAT_EQ(AngleFromRest(), 0.0f);
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(CameraShakeTest, RepeatedHitsWithTheSameShakeRefreshWithoutRestarting) {
  auto hit = MakeShake(6, 0.3f);
  shake_->Shake(hit);
  // Several times a hit lands before the shake would end.
  for (int i = 0; i < 5; ++i) {
    Step(12);
    shake_->Shake(hit);
    EXPECT_FLOAT_EQ(shake_->severity, 6);
    EXPECT_FLOAT_EQ(shake_->runShakeDuration, 0.3f);
    EXPECT_TRUE(shake_->isRunning);
    EXPECT_EQ(Routines(), 1u);
  }
}

TEST_F(CameraShakeTest, ADifferentShakeSnapsBackAndStartsInTheSameFrame) {
  shake_->Shake(MakeShake(20, 1));
  Step(5);
  auto second = MakeShake(0.5f, 0.4f);
  shake_->Shake(second);
  EXPECT_EQ(shake_->data, second);
  EXPECT_TRUE(shake_->isRunning);
  EXPECT_EQ(Routines(), 1u);
  // Its first step already ran: one frame taken off, and the rotation is
  // small-amplitude wobble around rest instead of the old large one.
  EXPECT_NEAR(shake_->runShakeDuration, 0.4f - 1.0f / 60, 1e-5f);
  EXPECT_LE(AngleFromRest(), 0.5f);
}

TEST_F(CameraShakeTest, ZeroDurationStartsAndEndsInOneFrame) {
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    shake_->Shake(MakeShake(10, duration));
    EXPECT_FALSE(shake_->isRunning);
    EXPECT_FLOAT_EQ(AngleFromRest(), 0.0f);
  }
}

TEST_F(CameraShakeTest, NotAllowedStartsNothingButLetsARunningShakeFinish) {
  shake_->allowShake = false;
  shake_->Shake(MakeShake(5, 1));
  shake_->Shake();
  shake_->Shake(5, 1);
  EXPECT_FALSE(shake_->isRunning);
  // Shake() still remembers the default as the last description.
  EXPECT_EQ(shake_->data, shake_->defaultShake);

  shake_->allowShake = true;
  shake_->Shake(MakeShake(5, 0.2f));
  Step(3);
  shake_->allowShake = false;
  float left = shake_->runShakeDuration;
  shake_->Shake(5, 10);
  EXPECT_FLOAT_EQ(shake_->runShakeDuration, left);  // not refreshed
  Step(15);
  EXPECT_FALSE(shake_->isRunning);
  EXPECT_FLOAT_EQ(AngleFromRest(), 0.0f);
}

TEST_F(CameraShakeTest, FrozenTimeNeitherDecaysNorEndsNorMovesASmoothShake) {
  shake_->Shake(MakeShake(5, 0.5f, /*smooth=*/true));
  Step(3);
  platform::Time::SetTimeScale(0);
  Step();
  float severity = shake_->severity, left = shake_->runShakeDuration;
  Quaternion pose = rig_->transform().localRotation();
  Step(30);
  EXPECT_FLOAT_EQ(shake_->severity, severity);
  EXPECT_FLOAT_EQ(shake_->runShakeDuration, left);
  EXPECT_TRUE(shake_->isRunning);
  EXPECT_TRUE(rig_->transform().localRotation() == pose);
}

TEST_F(CameraShakeTest, AmplitudeDecaysByOneMinusFrameTimeEachFrame) {
  for (float duration : {2.0f, 10.0f}) {
    SCOPED_TRACE(duration);
    shake_->Shake(MakeShake(10, duration));  // first of 60 steps
    Step(59);
    EXPECT_NEAR(shake_->severity / 10, std::pow(1 - 1.0f / 60, 60), 1e-4f);
    EXPECT_NEAR(shake_->severity / 10, 0.365f, 0.002f);
    shake_->StopShake();
  }
}

TEST_F(CameraShakeTest, AmountAndDurationOverloadPlaysTheDefaultMotion) {
  shake_->defaultShake->shakeSpeed = 30;
  shake_->Shake(3, 0.25f);
  EXPECT_EQ(shake_->data, shake_->defaultShake);
  EXPECT_TRUE(shake_->isRunning);
  EXPECT_NEAR(shake_->severity, 3 * (1 - 1.0f / 60), 1e-5f);
  Step(20);
  EXPECT_FALSE(shake_->isRunning);
}

TEST_F(CameraShakeTest, NoDescriptionStopsARunningShake) {
  shake_->Shake(MakeShake(8, 1));
  Step(4);
  shake_->Shake(CameraShake::ShakeDataPtr{});
  EXPECT_FALSE(shake_->isRunning);
  EXPECT_EQ(shake_->data, nullptr);
  EXPECT_FLOAT_EQ(AngleFromRest(), 0.0f);
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(CameraShakeTest, RestRotationFollowsTheOwnerWhileIdle) {
  Quaternion moved = Quaternion::Euler(30, 0, 0);
  rig_->transform().SetLocalRotation(moved);
  shake_->Shake(MakeShake(2, 0.1f));
  Step(10);
  EXPECT_TRUE(rig_->transform().localRotation() == moved);
}

TEST(CameraShakeArrayTest, IdsArePositionsAndMinusOneIsNone) {
  testsupport::LogCapture log;
  qv::CameraShakeArray table;
  for (const char* name : {"Small", "Big"}) {
    auto d = std::make_shared<CameraShake::ShakeData>();
    d->name = name;
    table.shakes.push_back(d);
  }
  table.RebuildIds();
  ASSERT_EQ(table.shake.Count(), 2);
  EXPECT_EQ(table.shake[1].name, "Big");
  EXPECT_EQ(table.shake[1].ID, 1);
  EXPECT_EQ(table.GetShakeData(1), table.shakes[1]);
  EXPECT_EQ(table.GetShakeData(-1), nullptr);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0);
  EXPECT_EQ(table.GetShakeData(7), nullptr);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1);
}

}  // namespace
