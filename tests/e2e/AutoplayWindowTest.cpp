// Autoplay in a window, drawn by the real executable (run under xvfb-run):
// `gaterun --autoplay --frames N --screenshot FILE` at fixed moments of a
// seeded session (fixed frames, so the moment is the same each time), each
// picture checked by the colours of what it must show.
// Skipped without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ReturningPlayer.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/render/Window.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int w = 0, h = 0;
  unsigned char* px = nullptr;
  ~Picture() { stbi_image_free(px); }
  // Share of the pixels in a band (fractions of the height, from the top)
  // and columns (fractions of the width) that pass `test`.
  template <class F>
  float Share(float top, float bottom, float left, float right, F test) const {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y)
      for (int x = static_cast<int>(left * w); x < static_cast<int>(right * w); ++x) {
        const unsigned char* p = px + (y * w + x) * 3;
        hits += test(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f) ? 1 : 0;
        ++all;
      }
    return all ? static_cast<float>(hits) / all : 0;
  }
  template <class F>
  float Share(F test) const {
    return Share(0, 1, 0, 1, test);
  }
};

bool Dark(float r, float g, float b) { return r < 0.25f && g < 0.25f && b < 0.35f; }
bool White(float r, float g, float b) { return r > 0.85f && g > 0.85f && b > 0.85f; }
bool Grass(float r, float g, float b) { return g > r + 0.1f && g > b + 0.1f; }
// The hero's blue shows between the gear it wears.
bool HeroBlue(float r, float g, float b) { return b > 0.75f && r < 0.4f && g > 0.35f && g < 0.7f; }
bool BarGreen(float r, float g, float b) { return g > 0.75f && r < 0.45f && b < 0.45f; }

class AutoplayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!platform::Window::DisplayAvailable(&reason)) GTEST_SKIP() << "no display: " << reason;
    exe_ = fs::path(GATERUN_BINARY_DIR) / "gaterun";
    if (!fs::exists(exe_)) GTEST_SKIP() << "gaterun is not built";
    dir_ = fs::temp_directory_path() / ("gaterun-autoplay-shot-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The picture after `frames` frames of a seeded autoplay session.
  void Shoot(int frames, Picture& pic) {
    const fs::path png = dir_ / "shot.png";
    const std::string cmd = "TZ=XYZ-4 '" + exe_.string() + "' --autoplay --seed 3 --frames " +
                            std::to_string(frames) + " --content '" GATERUN_SOURCE_DIR "/content' --save-dir '" +
                            dir_.string() + "' --screenshot '" + png.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int channels = 0;
    pic.px = stbi_load(png.string().c_str(), &pic.w, &pic.h, &channels, 3);
    ASSERT_NE(pic.px, nullptr) << "no PNG at " << png;
  }

  fs::path exe_, dir_;
};

// A returning player's session: the pilot taps the map's play button on the
// main menu and is on the first floor of a run by frame 300, among its pillars.
TEST_F(AutoplayWindow, AReturningPlayerIsTakenFromTheMapIntoARun) {
  testsupport::SaveFirstRunCompleted(dir_);
  Picture pic;
  Shoot(300, pic);
  if (HasFatalFailure()) return;
  EXPECT_GT(pic.Share(HeroBlue), 0.0015f) << "no hero";
  EXPECT_GT(pic.Share(BarGreen), 0.002f) << "no health bar";
  EXPECT_GT(pic.Share(Grass), 0.4f) << "no floor";
  EXPECT_GT(pic.Share(0.1f, 0.3f, 0.2f, 0.8f, [](float r, float g, float b) {
              return r > 0.6f && g > 0.5f && b < 0.5f && r > b + 0.2f;
            }),
            0.05f)
      << "no pillars";
  EXPECT_GT(pic.Share(0.03f, 0.1f, 0.05f, 0.95f, Dark), 0.15f) << "no floor row";
  // No menu left over the run: its dark bottom bar is gone.
  EXPECT_LT(pic.Share(0.92f, 1.0f, 0.3f, 1.0f, Dark), 0.2f);
}

// A fresh install goes straight into the tutorial run: the hero under its
// green health bar, the floor row at the top and the tutorial's hint. (Where
// the floor's enemy stands at this frame differs between a loaded and an idle
// machine, so the picture does not ask for it.)
TEST_F(AutoplayWindow, AFreshInstallFightsOnTheFirstFloor) {
  Picture pic;
  Shoot(1150, pic);
  if (HasFatalFailure()) return;
  EXPECT_GT(pic.Share(HeroBlue), 0.0015f) << "no hero";
  EXPECT_GT(pic.Share(BarGreen), 0.002f) << "no health bar";
  EXPECT_GT(pic.Share(Grass), 0.3f) << "no floor";
  // The floor row: dark round markers across the top.
  EXPECT_GT(pic.Share(0.03f, 0.1f, 0.05f, 0.95f, Dark), 0.15f);
  // The tutorial's white hint across the middle.
  EXPECT_GT(pic.Share(0.38f, 0.47f, 0.15f, 0.85f, White), 0.01f);
}

}  // namespace
