// Autoplay in a window, drawn by the real executable (run under xvfb-run):
// `gaterun --autoplay --frames N --screenshot FILE` at moments of a seeded
// session, each picture checked by the colours of what it must show and by
// its texts' pixels. A session that keeps only its last picture steps the
// frames before it undrawn, so a whole run takes seconds. The moments come
// from a first session's log: with --verbose the pilot names each screen as
// it starts reading it, and it reads a second before its first tap there.
// Skipped without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "core/CustomSaveHandler.h"
#include "progression/CurrencyController.h"
#include "support/PngPicture.h"
#include "support/ReturningPlayer.h"
#include "support/ToolRun.h"

#include "platform/render/Window.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Picture;

bool Dark(float r, float g, float b) { return r < 0.25f && g < 0.25f && b < 0.35f; }
bool White(float r, float g, float b) { return r > 0.85f && g > 0.85f && b > 0.85f; }
bool Grass(float r, float g, float b) { return g > r + 0.1f && g > b + 0.1f; }
// The hero's blue shows between the gear it wears.
bool HeroBlue(float r, float g, float b) { return b > 0.75f && r < 0.4f && g > 0.35f && g < 0.7f; }
bool BarGreen(float r, float g, float b) { return g > 0.75f && r < 0.45f && b < 0.45f; }

// The red of the enemies and of the rings where they will strike.
bool EnemyRed(float r, float g, float b) { return r > 0.45f && g < 0.3f && b < 0.3f; }
// Bright yellow, as the title of the results.
bool Gold(float r, float g, float b) { return r > 0.8f && g > 0.6f && b < 0.4f; }
bool ButtonGreen(float r, float g, float b) { return g > 0.7f && r < 0.55f && b < 0.55f; }

// A fight on a floor: the hero under its green health bar on the floor's
// grass, a red enemy above the stick, and the floor row's dark markers
// across the top.
void ExpectFight(const Picture& pic) {
  EXPECT_GT(pic.Share(HeroBlue), 0.0015f) << "no hero";
  EXPECT_GT(pic.Share(BarGreen), 0.002f) << "no health bar";
  EXPECT_GT(pic.Share(Grass), 0.3f) << "no floor";
  EXPECT_GT(pic.Share(0.0f, 0.6f, 0.0f, 1.0f, EnemyRed), 0.01f) << "no enemy";
  EXPECT_GT(pic.Share(0.03f, 0.1f, 0.05f, 0.95f, Dark), 0.15f) << "no floor row";
}

class AutoplayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!platform::Window::DisplayAvailable(&reason)) GTEST_SKIP() << "no display: " << reason;
    if (!fs::exists(fs::path(GATERUN_BINARY_DIR) / "gaterun")) GTEST_SKIP() << "gaterun is not built";
    dir_ = fs::temp_directory_path() / ("gaterun-autoplay-shot-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(start_ = dir_ / "start");
    // Outside the consent window, as the other window tests are.
    setenv("TZ", "XYZ-4", 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A session of `frames` frames from the save in start_ (a fresh install
  // unless a test wrote one), played in its own copy of it; its picture in
  // `pic`, and what it printed with --verbose.
  std::string Shoot(int frames, Picture& pic) {
    const fs::path saves = dir_ / ("saves-" + std::to_string(++sessions_));
    fs::copy(start_, saves, fs::copy_options::recursive);
    const fs::path png = dir_ / "shot.png";
    fs::remove(png);
    const testsupport::ToolRun run = testsupport::RunTool(
        "gaterun", {"--autoplay", "--seed", "3", "--frames", std::to_string(frames), "--verbose", "--content",
                    GATERUN_SOURCE_DIR "/content", "--save-dir", saves.string(), "--screenshot", png.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(pic.Load(png.string())) << "no PNG at " << png;
    return run.output;
  }

  // The frame where the pilot started reading `screen` (the first time), or
  // -1 when it never did in the `frames` frames of a session.
  int FirstRead(int frames, const std::string& screen) {
    Picture ignored;
    const std::string log = Shoot(frames, ignored);
    std::smatch m;
    const std::regex line("autoplay: reading " + screen + " from frame ([0-9]+)");
    return std::regex_search(log, m, line) ? std::stoi(m[1]) : -1;
  }

  // Without coins for an upgrade the menu's first tutorial waits, and the
  // pilot goes from the menu straight to the map.
  void EmptyWallets() {
    testsupport::EditSaveStore(start_, [](qv::CustomSaveHandler& store) {
      EXPECT_TRUE(store.SetObject(qv::CurrencyController::persistedFieldName, qv::CurrencyState{}));
    });
  }

  fs::path dir_, start_;
  int sessions_ = 0;
};

// A returning player's session opens on the main menu over the map, which
// the pilot reads before tapping play: the top bar with its counters, the
// world panel, the map's green play button and the bottom bar.
TEST_F(AutoplayWindow, AReturningPlayerIsGreetedByTheMainMenu) {
  testsupport::SaveFirstRunCompleted(start_);
  EmptyWallets();
  const int menu = FirstRead(400, "UIRoot/MainMenu");
  ASSERT_GE(menu, 0) << "the pilot never read the menu";
  Picture pic;
  Shoot(menu + 30, pic);
  if (HasFailure()) return;
  EXPECT_GT(pic.Share(0.0f, 0.1f, 0.0f, 1.0f, Dark), 0.4f) << "no top bar";
  EXPECT_GT(pic.Share(0.0f, 0.1f, 0.25f, 0.85f, White), 0.01f) << "no counters";
  EXPECT_GT(pic.Share(0.12f, 0.26f, 0.08f, 0.92f, Dark), 0.3f) << "no world panel";
  EXPECT_GT(pic.Share(0.12f, 0.18f, 0.2f, 0.8f, White), 0.02f) << "no world title";
  EXPECT_GT(pic.Share(0.54f, 0.62f, 0.38f, 0.62f, ButtonGreen), 0.2f) << "no play button";
  EXPECT_GT(pic.Share(0.9f, 1.0f, 0.3f, 1.0f, Dark), 0.5f) << "no bottom bar";
  EXPECT_GT(pic.Share(0.9f, 1.0f, 0.0f, 1.0f, White), 0.01f) << "no tab captions";
}

// From the menu the pilot taps the map's play button: two seconds after the
// tap the hero fights on the first floor of a run, among its pillars, with
// the menu gone.
TEST_F(AutoplayWindow, AReturningPlayerIsTakenFromTheMapIntoAFight) {
  testsupport::SaveFirstRunCompleted(start_);
  EmptyWallets();
  const int menu = FirstRead(400, "UIRoot/MainMenu");
  ASSERT_GE(menu, 0) << "the pilot never read the menu";
  Picture pic;
  Shoot(menu + 60 + 120, pic);
  if (HasFailure()) return;
  ExpectFight(pic);
  EXPECT_GT(pic.Share(0.1f, 0.3f, 0.2f, 0.8f, [](float r, float g, float b) {
              return r > 0.6f && g > 0.5f && b < 0.5f && r > b + 0.2f;
            }),
            0.05f)
      << "no pillars";
  // No menu left over the run: its dark bottom bar is gone.
  EXPECT_LT(pic.Share(0.92f, 1.0f, 0.3f, 1.0f, Dark), 0.2f);
}

// A fresh install goes straight into the tutorial run, and by six seconds
// in (the first floor's hint is read before its room clears) the hero fights
// its first enemy: the hero under its green health bar, a red enemy, the
// floor row at the top and the tutorial's white hint above the hero.
TEST_F(AutoplayWindow, AFreshInstallFightsOnTheFirstFloor) {
  Picture pic;
  Shoot(340, pic);
  if (HasFailure()) return;
  ExpectFight(pic);
  EXPECT_GT(pic.Share(0.29f, 0.39f, 0.15f, 0.85f, White), 0.01f) << "no hint";
}

// A fresh install's first run, played to its end: the results, read before
// the claim, with their yellow title, the dark panel with the loot and the
// green claim button with its white caption.
TEST_F(AutoplayWindow, AFreshInstallsFirstRunEndsOnItsResults) {
  const int results = FirstRead(60 * 60 * 3, "UIRoot/InGameUI/GameOverUI/Screen/Panel/Claim");
  ASSERT_GE(results, 0) << "the first run did not end within three minutes of game time";
  Picture pic;
  Shoot(results + 30, pic);
  if (HasFailure()) return;
  EXPECT_GT(pic.Share(0.14f, 0.22f, 0.2f, 0.8f, Gold), 0.05f) << "no title";
  EXPECT_GT(pic.Share(0.25f, 0.75f, 0.1f, 0.9f, Dark), 0.5f) << "no panel";
  // The claim stands under the loot, as high as the loot's rows let it: the
  // first green band under the panel's middle, a button's height, with its
  // white caption.
  constexpr float kStep = 0.005f;
  float top = -1, bottom = -1;
  for (float y = 0.5f; y < 0.97f; y += kStep) {
    const bool green = pic.Share(y, y + kStep, 0.25f, 0.75f, ButtonGreen) > 0.4f;
    if (green && top < 0) top = y;
    if (green) bottom = y + kStep;
    if (!green && top >= 0) break;
  }
  ASSERT_GE(top, 0.0f) << "no claim button";
  EXPECT_GT(bottom - top, 0.05f) << "no claim button";
  EXPECT_LT(bottom - top, 0.12f) << "no claim button";
  const float middle = (top + bottom) / 2;
  EXPECT_GT(pic.Share(middle - 0.02f, middle + 0.02f, 0.35f, 0.65f, White), 0.05f)
      << "no caption in the button from " << top << " to " << bottom;
}

}  // namespace
