// The run camera frames every floor of the content on the portrait screen:
// on a floor of every size the worlds hold, the hero steered on the keys
// against either side wall stays in view, and wherever the hero stands the
// floor's walkable area stays in the camera's view from wall to wall, near
// wall to far wall, and clear of the HUD at the top.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "core/GameController.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "run/CameraController.h"
#include "run/LevelController.h"
#include "run/LevelLoader.h"
#include "run/NewWorldSettings.h"
#include "run/RunController.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "support/GameBoot.h"

namespace {

using platform::Input;
using platform::KeyCode;
using platform::Vector3;

class FloorFraming : public testsupport::GameTest {
 protected:
  void TearDown() override {
    Input::Reset();
    GameTest::TearDown();
  }
  void Hold(const std::vector<KeyCode>& keys, int frames) {
    for (int i = 0; i < frames; ++i) {
      Input::NewFrame();
      for (KeyCode key : keys) Input::SetKey(key, true);
      Frame();
    }
    Input::NewFrame();
    for (KeyCode key : keys) Input::SetKey(key, false);
    Frame();
  }
  // The lowest edge, as a share of the screen's height, of the in-run
  // screen's pieces standing in the top half of the screen.
  static float HudBottom() {
    platform::Canvas::ForceUpdateCanvases();
    float bottom = 1;
    for (const char* path : {"UIRoot/InGameUI/HUD", "UIRoot/InGameUI/FloorProgressBar"}) {
      const platform::GameObject* root = platform::EventSystem::Find(path);
      if (!root || !root->activeInHierarchy()) continue;
      for (const platform::Transform* child : root->transform().children()) {
        const auto* rect = child->gameObject()->GetComponent<platform::RectTransform>();
        if (!rect || !child->gameObject()->activeInHierarchy()) continue;
        const auto corners = rect->GetWorldCorners();
        const float low = corners[0].y / static_cast<float>(platform::Screen::height());
        const float high = corners[1].y / static_cast<float>(platform::Screen::height());
        if (low > 0.5f && high - low < 0.5f) bottom = std::min(bottom, low);
      }
    }
    return bottom;
  }
};

TEST_F(FloorFraming, EveryFloorSizeIsSeenWallToWallAndClearOfTheHud) {
  ReturningPlayer();
  qv::GameController* hub = LaunchIntoWorldZeroRun();
  ASSERT_TRUE(hub);
  qv::RunController* run = hub->runController.Get();
  ASSERT_TRUE(run && StepUntil([&] { return !run->paused; }, 240));
  qv::LevelController* level = hub->levelController.Get();
  qv::CameraController* camera = hub->cameraController.Get();
  qv::PlayerInstance* hero = hub->playerController.Get() ? hub->playerController->Player() : nullptr;
  ASSERT_TRUE(level && level->levelLoader && camera && camera->MainCamera() && hero);
  hero->overrideInvincible = true;
  ASSERT_TRUE(camera->backgroundShineObj);
  EXPECT_TRUE(camera->backgroundShineObj->activeInHierarchy()) << "no background shine in the run";
  const float hud = HudBottom();
  ASSERT_LT(hud, 1.0f) << "no HUD at the top to keep the floor under";

  // One floor of each size (x by z) among every world's levels.
  std::map<std::pair<int, int>, std::pair<qv::NewWorldSettings*, std::shared_ptr<qv::LevelMetadata>>> sizes;
  qv::WorldCollection* worlds = hub->worldController.Get()->worldCollection.get();
  ASSERT_TRUE(worlds);
  for (qv::WorldSettings& world : worlds->worlds)
    for (qv::WorldData* data : {world.worldData.get(), world.worldDataVariant.get()}) {
      qv::NewWorldSettings* catalogue = data ? data->worldSettings.get() : nullptr;
      if (!catalogue) continue;
      for (const auto& entry : catalogue->GetAllLevelMetaData()) {
        const auto parsed = qv::NewWorldSettings::ProcessLevelData(entry);
        if (!parsed || !parsed->loadedLevelData) continue;
        const Vector3 size = parsed->loadedLevelData->CalculateLevelBounds().size();
        sizes.emplace(std::pair{static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.z))},
                      std::pair{catalogue, parsed});
      }
    }
  ASSERT_FALSE(sizes.empty());

  const platform::Camera& view = *camera->MainCamera();
  for (const auto& [size, source] : sizes) {
    SCOPED_TRACE(testing::Message() << "floor " << size.first << " x " << size.second);
    qv::NewWorldSettings floor;
    floor.entities = source.first->entities;
    floor.taggedLevels = {source.second};
    ASSERT_TRUE(level->levelLoader->LoadNewLevel(floor, 0, {}));
    const platform::Bounds bounds = level->levelLoader->CurrentLevelBounds();
    // The walls stand on the bounds' edges, one grid cell (2) thick.
    const Vector3 lo = bounds.min() + Vector3{1, 0, 1}, hi = bounds.max() - Vector3{1, 0, 1};
    const Vector3 spawn = source.second->loadedLevelData->playerSpawnPoint;
    hero->transform()->SetPosition(spawn);
    if (hero->body) hero->body->SetPosition(spawn);

    const auto place = [&](Vector3 at) {
      hero->transform()->SetPosition(at);
      if (hero->body) hero->body->SetPosition(at);
    };
    place(spawn);
    Step(60);
    // Steered against each side wall, the hero stays in view.
    for (const auto& [wall, key] : {std::pair{"left wall", KeyCode::A}, std::pair{"right wall", KeyCode::D}}) {
      SCOPED_TRACE(wall);
      Hold({key}, 60 * 3);
      const Vector3 at = hero->transform()->position();
      EXPECT_LT(std::abs(at.x - (key == KeyCode::A ? lo.x : hi.x)), 1.0f)
          << "the hero is not at the wall: " << at.x << ", " << at.z;
      for (float height : {0.0f, 1.8f}) {
        const Vector3 seen = view.WorldToViewportPoint(at + Vector3{0, height, 0});
        EXPECT_TRUE(seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < hud)
            << "the hero out of view at " << seen.x << ", " << seen.y;
      }
    }
    // Wherever the hero stands, the camera holds the whole walkable area:
    // wall to wall at both ends, the far end's bodies under the HUD.
    for (float z = lo.z; z <= hi.z; z += 2) {
      SCOPED_TRACE(testing::Message() << "hero at depth " << z);
      place({spawn.x, spawn.y, z});
      Step(90);  // the camera catches up
      for (float x : {lo.x, hi.x}) {
        const Vector3 nearEnd = view.WorldToViewportPoint({x, bounds.min().y, lo.z});
        const Vector3 farEnd = view.WorldToViewportPoint({x, bounds.min().y + 1.8f, hi.z});
        EXPECT_TRUE(nearEnd.x > 0 && nearEnd.x < 1 && nearEnd.y > 0)
            << "the near end out of view at " << nearEnd.x << ", " << nearEnd.y;
        EXPECT_TRUE(farEnd.x > 0 && farEnd.x < 1 && farEnd.y < hud)
            << "the far end out of view or under the HUD at " << farEnd.x << ", " << farEnd.y;
      }
    }
  }
  // The shine belongs to runs only.
  run->CancelRun();
  Step(2);
  EXPECT_FALSE(camera->backgroundShineObj->activeInHierarchy());
}

}  // namespace
