// The HUD in a real run from the real content: the hero's shots put damage
// numbers over the enemies, the coin counter follows the run's coins, and
// the HUD's pause button, tapped by name, pauses the run behind the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/GameAssembly.h"
#include "app/Registration.h"
#include "core/GameController.h"
#include "items/DropController.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/engine/EngineSystems.h"
#include "platform/scene/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "screens/UIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectCamera.h"
#include "screens/WorldSelectSpawner.h"
#include "screens/WorldTextController.h"
#include "support/ReturningPlayer.h"

namespace {

constexpr const char* kPlay0 = "WorldSelectSpawner/WorldSelect/Map/Line/Point0/Stop/PlayButton";

bool Shown(const char* path) {
  platform::GameObject* go = platform::EventSystem::Find(path);
  return go && go->activeInHierarchy();
}

class HudInRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "XYZ-4", 1);  // outside the consent window
    tzset();
    saves_ = std::filesystem::path(testing::TempDir()) / ("gaterun-hud-run-" + std::to_string(getpid()));
    std::filesystem::remove_all(saves_);
    testsupport::SaveFirstRunCompleted(saves_);
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    platform::storage::SetDataFolder(saves_);
    platform::Preferences::ResetDevice();
    platform::Resources::Clear();
    qv::app::RegisterGameComponents(platform::ComponentRegistry::Templates());
  }
  void TearDown() override {
    platform::Resources::Clear();
    platform::Preferences::ResetDevice();
    platform::storage::SetDataFolder({});
    std::filesystem::remove_all(saves_);
  }
  std::filesystem::path saves_;
};

TEST_F(HudInRun, DamageNumbersCoinsAndThePauseButtonWorkInARun) {
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(engine);
  qv::app::RegisterScenes(engine);
  engine.LoadScene(qv::app::kBootScene);
  auto stepUntil = [&](auto done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) engine.Frame();
    return done();
  };
  ASSERT_TRUE(stepUntil([] {
    qv::GameController* h = qv::GameController::gameController;
    return h && h->IsStarted() && Shown("UIRoot/MainMenu");
  }, 420));
  qv::GameController* hub = qv::GameController::gameController;
  qv::RunController* run = hub->runController.Get();
  qv::UIController* ui = hub->uiController.Get();
  ASSERT_TRUE(run && ui && ui->worldSelect && ui->worldSelect->activeWorldSelect);
  for (int i = 0; i < 5; ++i) engine.Frame();
  ui->worldSelect->activeWorldSelect->worldSelectCamera->MoveToWorld(0);
  ASSERT_TRUE(stepUntil([] { return Shown(kPlay0); }, 120));
  ASSERT_TRUE(platform::EventSystem::ClickByName(kPlay0));
  ASSERT_TRUE(stepUntil([] { return Shown("UIRoot/InGameUI/HUD/PauseButton"); }, 240));

  // The hero fires by itself: a number shows over a hurt enemy.
  const qv::WorldTextPopup* number = nullptr;
  ASSERT_TRUE(stepUntil([&] {
    for (const qv::WorldTextPopup* popup : engine.activeScene().FindObjectsOfType<qv::WorldTextPopup>())
      if (popup->text && !popup->text->text.empty() && popup->text->text[0] == '-') number = popup;
    return number != nullptr;
  }, 1200));
  EXPECT_TRUE(number->targetHealthbar || number->target);

  // Coins dropped by the dead count up on the HUD.
  qv::DropController* drops = hub->levelController.Get()->dropController.get();
  ASSERT_TRUE(stepUntil([&] { return drops->CurrentRunCurrency().ToInt() > 0; }, 1800));
  platform::GameObject* coins = platform::EventSystem::Find("UIRoot/InGameUI/HUD/CoinCounter/Amount");
  ASSERT_NE(coins, nullptr);
  auto* amount = coins->GetComponent<platform::Text>();
  EXPECT_TRUE(stepUntil([&] { return amount->text == std::to_string(drops->CurrentRunCurrency().ToInt()); }, 600))
      << amount->text << " shown of " << drops->CurrentRunCurrency().ToInt();

  ASSERT_FALSE(run->paused);
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/InGameUI/HUD/PauseButton"));
  engine.Frame();
  EXPECT_TRUE(run->paused);
  engine.SendApplicationQuit();
}

TEST_F(HudInRun, TheStickDotShowsWhereTheStickPointsOnlyWhileItIsHeld) {
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(engine);
  qv::app::RegisterScenes(engine);
  engine.LoadScene(qv::app::kBootScene);
  // Input frames as the window's loop makes them (a new input frame after
  // each, so a press and a release are each seen once).
  auto frame = [&] {
    engine.Frame();
    platform::Input::NewFrame();
  };
  auto stepUntil = [&](auto done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) frame();
    return done();
  };
  ASSERT_TRUE(stepUntil([] {
    qv::GameController* h = qv::GameController::gameController;
    return h && h->IsStarted() && Shown("UIRoot/MainMenu");
  }, 420));
  qv::UIController* ui = qv::GameController::gameController->uiController.Get();
  for (int i = 0; i < 5; ++i) frame();
  ui->worldSelect->activeWorldSelect->worldSelectCamera->MoveToWorld(0);
  ASSERT_TRUE(stepUntil([] { return Shown(kPlay0); }, 120));
  ASSERT_TRUE(platform::EventSystem::ClickByName(kPlay0));
  ASSERT_TRUE(stepUntil([] { return Shown("UIRoot/InGameUI/HUD/PauseButton"); }, 240));
  constexpr const char* kDot = "UIRoot/InGameUI/BelowHUD/Dot";
  EXPECT_FALSE(Shown(kDot)) << "no dot before the stick is touched";

  // A finger on the lower middle, then dragged to the right.
  const platform::Vector2 anchor{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.3f};
  platform::Input::SetMousePosition(anchor);
  platform::Input::SetMouseButton(0, true);
  frame();
  platform::Input::SetMousePosition({anchor.x + 80, anchor.y});
  ASSERT_TRUE(stepUntil([&] { return Shown(kDot); }, 10));
  for (int i = 0; i < 3; ++i) frame();
  auto* dot = platform::EventSystem::Find(kDot)->GetComponent<platform::RectTransform>();
  const float right = dot->anchoredPosition().x;
  const float size = dot->transform()->localScale().x;
  EXPECT_GT(size, 0.5f) << "a pushed stick grows the dot past its resting size";

  // Dragged to the left: the dot swings to the hero's other side.
  platform::Input::SetMousePosition({anchor.x - 80, anchor.y});
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_LT(dot->anchoredPosition().x, right);

  platform::Input::SetMousePosition(anchor);
  platform::Input::SetMouseButton(0, false);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_FALSE(Shown(kDot)) << "a released stick hides the dot";
  engine.SendApplicationQuit();
}

}  // namespace
