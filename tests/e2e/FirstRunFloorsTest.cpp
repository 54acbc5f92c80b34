// What a new player sees on the first run's floors, played by the pilot
// from a fresh install: past the tutorial floors, the floor row's marker
// sits on the floor the hero is on (floors 1 to 3), the banner counts the
// floors passed before it, and the first floor lays its "drag to move" text.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/RunPilot.h"
#include "core/GameController.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "run/LevelController.h"
#include "run/LevelEntity.h"
#include "run/RunController.h"
#include "screens/FloorProgress.h"
#include "screens/TutorialController.h"
#include "support/GameBoot.h"

namespace {

using testsupport::Shown;

constexpr const char* kCard = "UIRoot/InGameUI/UpgradeChoiceUI/Cards/Card0";
constexpr const char* kChoice = "UIRoot/InGameUI/UpgradeChoiceUI";
constexpr const char* kBanner = "UIRoot/InGameUI/HUD/FloorIndicator/Label";

// The floor number on the row's item that carries the player marker; 0 when none does.
int MarkedFloor(const qv::FloorProgressBar& bar) {
  int marked = 0;
  for (const auto& item : bar.progressBarItems) {
    if (!item || !item->iconActive || item->currentIcon != qv::FloorIconType::Player) continue;
    platform::GameObject* icon = item->IconOf(qv::FloorIconType::Player);
    if (icon && icon->activeSelf() && item->levelText) marked = std::stoi(item->levelText->text);
  }
  return marked;
}

// The first number in the banner's label ("Floor 2/10" reads 2); -1 without one.
int BannerCount() {
  platform::GameObject* go = platform::EventSystem::Find(kBanner);
  auto* label = go ? go->GetComponent<platform::Text>() : nullptr;
  if (!label) return -1;
  const std::string& t = label->text;
  const size_t digit = t.find_first_of("0123456789");
  return digit == std::string::npos ? -1 : std::stoi(t.substr(digit));
}

using FirstRunFloors = testsupport::GameTest;

TEST_F(FirstRunFloors, TheRowMarksTheHerosFloorAndTheFirstFloorSaysDragToMove) {
  qv::GameController* hub = LaunchToHub(600);
  ASSERT_NE(hub, nullptr);
  qv::TutorialController* tutorials = hub->tutorialController.Get();
  qv::LevelController* level = hub->levelController.Get();
  ASSERT_TRUE(tutorials && level && tutorials->IsActive());
  auto* bar = engine().activeScene().FindObjectOfType<qv::FloorProgressBar>(true);
  ASSERT_NE(bar, nullptr);

  // Read a while after each first-run floor starts, once the row has settled
  // from the exit before it (its move waits a second of real time).
  bool dragText = false;
  int started = 0, readAt = -1;
  std::map<int, int> marked;        // floor -> marked floor
  std::map<int, int> bannerAtClear;  // floor -> banner count when its clear shows it
  level->OnLevelStart.AddListener([&] {
    if (level->IsTutorialMode() || tutorials->IsActive()) return;
    ++started;
    readAt = 150;
    if (level->currentLevel != 1) return;
    for (const qv::LevelEntity* e : engine().activeScene().FindObjectsOfType<qv::LevelEntity>())
      dragText = dragText || e->type == qv::LevelEntityType::Text_DragToMove;
  });
  level->OnLevelClear.AddListener([&](bool cleared) {
    if (cleared && !level->IsTutorialMode()) bannerAtClear[level->currentLevel] = BannerCount();
  });

  qv::app::RunPilot pilot;
  int tapWait = 0;
  for (int frame = 0; frame < 60 * 60 * 8 && marked.size() < 3; ++frame) {
    platform::Input::NewFrame();
    if (tapWait > 0)
      --tapWait;
    else if (Shown(kChoice) && platform::EventSystem::ClickByName(kCard))
      tapWait = 30;
    pilot.Step(hub);
    engine().Frame();
    if (readAt > 0 && --readAt == 0) marked[level->currentLevel] = MarkedFloor(*bar);
  }
  ASSERT_EQ(marked.size(), 3u) << "the pilot did not reach the first run's third floor";
  EXPECT_TRUE(dragText) << "the first first-run floor has no \"drag to move\" text";
  for (const auto& [floor, mark] : marked) EXPECT_EQ(mark, floor) << "on floor " << floor;
  // The banner counts the floors passed before the one just cleared, the
  // floors the row shows behind its marker (floor 1's clear shows none).
  for (const auto& [floor, count] : bannerAtClear)
    if (floor > 1) EXPECT_EQ(count, floor - 1) << "cleared floor " << floor;
  EXPECT_GE(bannerAtClear.size(), 2u);
}

}  // namespace
