#include "platform/input/Haptics.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/time/Time.h"
#include "support/SceneFixture.h"

namespace {

using platform::Haptics;

struct FakePad final : platform::RumbleDevice {
  struct Call {
    int frame;
    float low, high;
    int ms;
  };
  std::vector<Call> calls;
  bool Rumble(float low, float high, int ms) override {
    calls.push_back({platform::Time::frameCount(), low, high, ms});
    return true;
  }
};

class HapticsTest : public testsupport::SceneTest {
 protected:
  void SetUp() override { Haptics::SetDevice(&pad_); }
  void TearDown() override { Haptics::SetDevice(nullptr); }
  Haptics& haptics() { return *engine().GetSystem<Haptics>(); }
  FakePad pad_;
};

TEST_F(HapticsTest, AOneShotPulseRumblesBothMotorsOnce) {
  EXPECT_TRUE(Haptics::HasVibrator());
  haptics().Vibrate(40, 255);
  haptics().Vibrate(30, 0);  // the weakest pulse is still a pulse
  haptics().Vibrate(0, 255);
  haptics().Vibrate(-5, 255);
  ASSERT_EQ(pad_.calls.size(), 2u);
  EXPECT_FLOAT_EQ(pad_.calls[0].low, 1.0f);
  EXPECT_FLOAT_EQ(pad_.calls[0].high, 1.0f);
  EXPECT_EQ(pad_.calls[0].ms, 40);
  EXPECT_NEAR(pad_.calls[1].low, 1.0f / 255, 1e-6);
  Step(10);
  EXPECT_EQ(pad_.calls.size(), 2u);
}

TEST_F(HapticsTest, AWaveformPlaysEachSegmentForItsTimeOnce) {
  const std::int64_t durations[] = {100, 50, 200, 0};
  const int amplitudes[] = {255, 0, 128, 255};
  const int start = platform::Time::frameCount();
  haptics().Vibrate(durations, amplitudes);
  EXPECT_TRUE(haptics().playing());
  Step(30);
  ASSERT_EQ(pad_.calls.size(), 3u);
  EXPECT_EQ(pad_.calls[0].frame, start);
  EXPECT_FLOAT_EQ(pad_.calls[0].low, 1.0f);
  EXPECT_EQ(pad_.calls[0].ms, 100);
  EXPECT_EQ(pad_.calls[1].frame - start, 6);  // 100 ms at 60 frames a second
  EXPECT_FLOAT_EQ(pad_.calls[1].low, 0.0f);
  EXPECT_EQ(pad_.calls[2].frame - start, 9);
  EXPECT_NEAR(pad_.calls[2].low, 128.0f / 255, 1e-6);
  EXPECT_EQ(pad_.calls[2].ms, 200);
  EXPECT_FALSE(haptics().playing());  // no repeat; the empty last segment is dropped
}

TEST_F(HapticsTest, APausedGameStillFeelsItAndANewPulseReplacesTheWaveform) {
  platform::Time::SetTimeScale(0);
  const std::int64_t durations[] = {50, 50};
  const int amplitudes[] = {200, 100};
  haptics().Vibrate(durations, amplitudes);
  Step(4);
  EXPECT_EQ(pad_.calls.size(), 2u);  // real time moves on while scaled time stands
  haptics().Vibrate(durations, amplitudes);
  haptics().Vibrate(20, 255);
  EXPECT_FALSE(haptics().playing());
  EXPECT_FLOAT_EQ(pad_.calls.back().low, 1.0f);
  EXPECT_EQ(pad_.calls[pad_.calls.size() - 2].ms, 0);  // the waveform was stopped first
  platform::Time::SetTimeScale(1);
}

TEST_F(HapticsTest, WithoutAGamepadNothingHappens) {
  Haptics::SetDevice(nullptr);
  EXPECT_FALSE(Haptics::HasVibrator());
  const std::int64_t durations[] = {50};
  const int amplitudes[] = {200};
  haptics().Vibrate(durations, amplitudes);
  haptics().Vibrate(100, 255);
  EXPECT_FALSE(haptics().playing());
  Step(10);
  EXPECT_TRUE(pad_.calls.empty());
}

TEST_F(HapticsTest, AGamepadUnpluggedMidWaveformEndsIt) {
  const std::int64_t durations[] = {50, 50};
  const int amplitudes[] = {200, 100};
  haptics().Vibrate(durations, amplitudes);
  Haptics::SetDevice(nullptr);
  Step(10);
  EXPECT_FALSE(haptics().playing());
  EXPECT_EQ(pad_.calls.size(), 1u);
}

}  // namespace
