// The run animation's footfalls (the hero's WalkEvent and the RunSoundTrigger)
// sound only from the dominant clip, and the trail fix-up waits for the focus
// before it gives the trail a fresh copy of its material.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameController.h"
#include "core/SoundSettings.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/serial/Json.h"
#include "player/EffectPool.h"
#include "player/PlayerInstance.h"
#include "support/SceneFixture.h"

namespace {

// A base layer that plays nothing and a run layer whose footfall comes at 0.1 s.
std::shared_ptr<platform::AnimatorController> RunRig(const std::string& footfall) {
  auto c = std::make_shared<platform::AnimatorController>();
  platform::serial::ReadContext ctx("test");
  // The name is spliced into the event, so one rig can call either handler. The run layer starts
  // at weight 0 and leaves the blend to the test.
  const std::string json = R"({"layers": [
      {"states": [{"name": "Idle", "length": 1, "loop": true}]},
      {"name": "Run", "defaultWeight": 0, "states": [{"name": "Run", "length": 0.4, "loop": true,
        "events": [{"time": 0.1, "functionName": ")" + footfall + R"("}]}]}]})";
  // ASSERT macros need a function that returns void, so a rig that fails to load is reported here
  // and still returned.
  EXPECT_TRUE(platform::serial::ReadJsonText(json, *c, ctx));
  return c;
}

class Footfalls : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::Audio::system().LoadCatalogueFile(std::string(GATERUN_SOURCE_DIR) +
                                                            "/content/audio/sounds.json"));
    platform::GameObject* hubObject = scene().CreateGameObject("Hub");
    hub_ = hubObject->AddComponent<qv::GameController>();
    hub_->SetEnabled(false);  // no Restart: only the sound table is asked for
    auto* sounds = hubObject->AddComponent<qv::SoundSettings>();
    // The test listens for this same name, and it must be in the catalogue loaded above.
    sounds->SFX.step = "Step";
    hub_->soundSettings.Reset(sounds);
  }
  qv::GameController* hub_ = nullptr;
};

// Each handler runs at weights 0.8 and 0.3 and must sound only at the first, so quiet layers of a
// blend add no steps of their own.
TEST_F(Footfalls, OnlyTheDominantClipOfABlendSteps) {
  struct Case {
    const char* footfall;
    float weight;
    bool steps;
  };
  const Case cases[] = {
      {"RunSound", 0.8f, true}, {"RunSound", 0.3f, false}, {"WalkEvent", 0.8f, true}, {"WalkEvent", 0.3f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.footfall) + " at weight " + std::to_string(c.weight));
    // A step still sounding from the previous case would be taken for one of this case.
    platform::Audio::system().StopAll();
    platform::GameObject* runner = scene().CreateGameObject("Runner");
    auto* animator = runner->AddComponent<platform::Animator>();
    animator->SetController(RunRig(c.footfall));
    runner->AddComponent<qv::RunSoundTrigger>()->Initialize(hub_);
    // Both receivers sit on the animator's object, so an event of either name finds its method.
    auto* hero = runner->AddComponent<qv::PlayerInstance>();
    hero->gameController = hub_;
    animator->SetLayerWeight(1, c.weight);
    bool stepped = false;
    // The loop ends before the 0.4 s clip comes round again, so one footfall is heard at most. The
    // sound is polled every frame because it may end before the loop does.
    for (int frame = 0; frame < 9; ++frame) {  // 0.15 s: past the footfall
      Step();
      stepped = stepped || platform::Audio::IsPlaying("Step");
    }
    EXPECT_EQ(stepped, c.steps);
    // Without this check the silent cases would also pass if the event had reached nobody.
    EXPECT_FALSE(log_.Contains("has no receiver"));
    scene().Destroy(runner);
    Step();
  }
}

class TrailFix : public testsupport::SceneTest {};

// The pointers are compared to tell the authored material from its copy, and the colours to show
// that the copy kept its look.
TEST_F(TrailFix, TheTrailGetsAFreshCopyOfItsMaterialOnceTheApplicationIsInFront) {
  platform::GameObject* go = scene().CreateGameObject("Bullet");
  auto* trail = go->AddComponent<platform::TrailRenderer>();
  const auto authored = std::make_shared<platform::Material>();
  authored->SetColor(platform::Color(1, 0.5f, 0, 1));
  trail->SetSharedMaterial(authored);
  go->AddComponent<qv::ParticleSystemFixer>();
  // Focus is taken away before the first step, so the fixer never sees the application in front
  // until the test says so.
  engine().SendApplicationFocus(false);
  Step(60);
  EXPECT_EQ(trail->sharedMaterial(), authored) << "nothing is touched while the application is behind";

  engine().SendApplicationFocus(true);
  Step(20);
  const std::shared_ptr<platform::Material> fixed = trail->sharedMaterial();
  ASSERT_NE(fixed, nullptr);
  EXPECT_NE(fixed, authored);
  EXPECT_EQ(fixed->name(), "New Material");
  EXPECT_EQ(fixed->color(), authored->color());

  // A trail that lost its object's renderer meanwhile is left alone.
  platform::GameObject* bare = scene().CreateGameObject("Bare");
  bare->AddComponent<platform::TrailRenderer>();
  bare->AddComponent<qv::ParticleSystemFixer>();
  // Lets the fixer start while the trail exists. The trail is then destroyed, so the remaining
  // frames run without it and must log no error.
  Step();
  scene().Destroy(bare->GetComponent<platform::TrailRenderer>());
  Step(20);
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 0);
}

}  // namespace
