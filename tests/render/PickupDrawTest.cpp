// The run's pickups drawn from their templates: a coin burst, a gem burst, a
// health pack and an epic chest with its beam. Needs a display with OpenGL
// 3.3 (run under `xvfb-run -a`); skipped without one. GATERUN_SHOTS=DIR keeps
// the picture (pickups.png).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "items/pickups/DroppedCurrency.h"
#include "items/pickups/DroppedHealthPack.h"
#include "items/pickups/DroppedItem.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/random/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "support/WindowFixture.h"

namespace {

using namespace platform;

class PickupDraw : public testsupport::WindowSceneTest {
 protected:
  void SetUp() override {
    WindowSceneTest::SetUp();
    if (NoWindow() || HasFatalFailure()) return;
    content::SetRoot(GATERUN_SOURCE_DIR "/content");
    Resources::SetRoot({});
    Resources::Clear();
    GameObject* camGo = scene().CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 9, -7});
    camGo->transform().LookAt(Vector3{0, 0, 0.5f});
    auto* camera = camGo->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.25f, 0.45f, 0.25f, 1);
  }
  void TearDown() override {
    Resources::Clear();
    WindowSceneTest::TearDown();
  }
  template <class T>
  T* Make(const char* path, Vector3 at) {
    GameObject* source = Resources::LoadTemplate(path);
    if (!source) return nullptr;
    GameObject* copy = scene().Instantiate(*source, at, Quaternion::identity(), nullptr);
    copy->SetActive(true);
    return copy->GetComponent<T>();
  }
  // Pixels of the last shot that pass the test.
  int Count(const std::function<bool(testsupport::Rgb)>& test) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += test(AtPixel(static_cast<float>(x), static_cast<float>(y)));
    return n;
  }
};

TEST_F(PickupDraw, CoinsGemsAHealthPackAndAnEpicChestAreDrawn) {
  if (NoWindow()) return;
  platform::Random::InitState(7);
  auto* coins = Make<qv::DroppedCurrency>("Items/CoinPickup", {-2, 0, 1});
  auto* gems = Make<qv::DroppedHardCurrency>("Items/GemPickup", {2, 0, 1});
  auto* pack = Make<qv::DroppedHealthPack>("Items/HealthPack", {-1.5f, 0, -1.5f});
  auto* chest = Make<qv::DroppedItem>("Items/ItemChest", {1.5f, 0, -1});
  ASSERT_TRUE(coins && gems && pack && chest);
  // No hero: the bursts lie where they fell.
  coins->Initialize(static_cast<qv::GameController*>(nullptr), qv::BigValue(50));
  gems->Initialize(static_cast<qv::GameController*>(nullptr), 5, 5);
  pack->explosionForce = 0;
  pack->Initialize(static_cast<qv::GameController*>(nullptr));
  pack->flyTimer = 0.05f;  // it stops in the air at once and waits for a hero
  chest->Initialize(static_cast<qv::GameController*>(nullptr));
  auto item = std::make_shared<qv::EquipableItemData>();
  item->rarity = qv::ItemRarity::Epic;
  chest->SetUpDrop(item);
  EXPECT_EQ(coins->ParticleCount(), 7);
  EXPECT_EQ(gems->ParticleCount(), 5);
  for (int i = 0; i < 90; ++i) Step();  // the bursts land and the chest comes to rest
  EXPECT_TRUE(chest->atRest);
  EXPECT_TRUE(chest->_showingBeam);
  Shoot("pickups");
  EXPECT_GT(Count([](testsupport::Rgb c) { return c.r > 170 && c.g > 120 && c.b < 90; }), 0) << "no gold coin";
  EXPECT_GT(Count([](testsupport::Rgb c) { return c.g > 150 && c.b > 150 && c.r < 130; }), 0) << "no teal gem";
  EXPECT_GT(Count([](testsupport::Rgb c) { return c.r > 110 && c.b > 140 && c.g < 110; }), 0) << "no epic purple";
  EXPECT_GT(Count([](testsupport::Rgb c) { return c.r > 170 && c.g < 80 && c.b < 80; }), 0) << "no red cross";
}

}  // namespace
