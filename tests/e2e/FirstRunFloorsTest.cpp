// What a new player sees on the first run's floors, played by the pilot
// from a fresh install: past the tutorial floors, the floor row's marker
// sits on the floor the hero is on (floors 1 to 3), the banner counts the
// floors passed before it, and the first floor lays its "drag to move" text.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/RunPilot.h"
#include "core/GameController.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "run/CameraController.h"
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

class FirstRunFloors : public testsupport::GameTest {
 protected:
  // One frame played by the pilot, which takes the first card whenever the choice shows.
  void PilotFrame(qv::GameController* hub) {
    platform::Input::NewFrame();
    if (tapWait_ > 0)
      --tapWait_;
    else if (Shown(kChoice) && platform::EventSystem::ClickByName(kCard))
      tapWait_ = 30;
    pilot_.Step(hub);
    engine().Frame();
  }
  qv::app::RunPilot pilot_;
  int tapWait_ = 0;
};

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

  for (int frame = 0; frame < 60 * 60 * 8 && marked.size() < 3; ++frame) {
    PilotFrame(hub);
    if (readAt > 0 && --readAt == 0) marked[level->currentLevel] = MarkedFloor(*bar);
  }
  ASSERT_EQ(marked.size(), 3u) << "the pilot did not reach the first run's third floor";
  EXPECT_TRUE(dragText) << "the first first-run floor has no \"drag to move\" text";
  for (const auto& [floor, mark] : marked) EXPECT_EQ(mark, floor) << "on floor " << floor;
  // The banner counts the floors passed before the one just cleared, the
  // floors the row shows behind its marker (floor 1's clear shows none).
  for (const auto& [floor, count] : bannerAtClear)
    if (floor > 1) { EXPECT_EQ(count, floor - 1) << "cleared floor " << floor; }
  EXPECT_GE(bannerAtClear.size(), 2u);
}

// A box on the screen, as shares of its width and height from the bottom left.
struct Box {
  float x0 = 2, y0 = 2, x1 = -2, y1 = -2;
  void Add(platform::Vector3 v) {
    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  }
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Where the main camera shows a floor text.
Box SeenText(const platform::TextMesh& text, const platform::Camera& view) {
  std::vector<platform::OverlayQuad> quads;
  text.Populate(quads);
  const float unit = text.unitsPerPixel();
  Box box;
  for (const platform::OverlayQuad& q : quads)
    for (const platform::Vector2& p : q.pos)
      box.Add(view.WorldToViewportPoint(text.transform()->TransformPoint({p.x * unit, p.y * unit, 0})));
  return box;
}

// Where a piece of the overlay canvas stands on the screen.
Box SeenRect(const platform::RectTransform& rect) {
  Box box;
  const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  for (const platform::Vector3& c : rect.GetWorldCorners()) box.Add({c.x / w, c.y / h, 0});
  return box;
}

// The tutorial floors' hints, played by the pilot from a fresh install up to
// the first run's first floor: whenever the stick is held, no hint lies under
// its ring or knob, and every hint stands clear of the screen's side edges.
TEST_F(FirstRunFloors, TheHintsStandClearOfTheStickAndTheScreensEdges) {
  qv::GameController* hub = LaunchToHub(600);
  ASSERT_NE(hub, nullptr);
  qv::LevelController* level = hub->levelController.Get();
  qv::CameraController* cameras = hub->cameraController.Get();
  qv::JoyStick* stick = hub->playerController.Get() ? hub->playerController->joystick.get() : nullptr;
  ASSERT_TRUE(level && cameras && stick && stick->joystickBase && stick->joystickTop);

  std::map<std::string, int> framesSeen;  // hint -> frames it was checked with the stick held
  for (int frame = 0; frame < 60 * 60 * 4; ++frame) {
    PilotFrame(hub);
    if (!level->IsTutorialMode() && level->currentLevel > 1) break;
    const platform::Camera* view = cameras->MainCamera();
    if (!view || !stick->joystickActive || !stick->joystickBase->gameObject()->activeInHierarchy()) continue;
    platform::Canvas::ForceUpdateCanvases();
    const Box ring = SeenRect(*stick->joystickBase), knob = SeenRect(*stick->joystickTop);
    for (const platform::TextMesh* text : engine().activeScene().FindObjectsOfType<platform::TextMesh>()) {
      if (!text->gameObject()->GetComponentInParent<qv::LevelEntity>()) continue;  // not a floor's hint
      const Box seen = SeenText(*text, *view);
      if (seen.y1 < 0 || seen.y0 > 1) continue;  // out of the picture
      SCOPED_TRACE(text->text);
      ++framesSeen[text->text];
      ASSERT_FALSE(seen.Overlaps(ring)) << "the hint lies under the stick's ring at frame " << frame << ": "
                                        << seen.y0 << " to " << seen.y1 << " against " << ring.y1;
      ASSERT_FALSE(seen.Overlaps(knob)) << "the hint lies under the stick's knob at frame " << frame;
      ASSERT_GT(seen.x0, 0.03f) << "the hint reaches the left edge";
      ASSERT_LT(seen.x1, 0.97f) << "the hint reaches the right edge";
    }
  }
  // Every tutorial hint and the first run's first floor were seen with the stick held.
  EXPECT_GE(framesSeen.size(), 3u);
  for (const auto& [hint, frames] : framesSeen) EXPECT_GT(frames, 30) << hint;
}

}  // namespace
