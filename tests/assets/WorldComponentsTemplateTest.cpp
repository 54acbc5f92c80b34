// The world-drawing components and animator tracks read from a template as
// content authors them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/anim/Spline.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/fx/ParticleSystemRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/PhysicsRaycaster.h"
#include "platform/ui/TextMesh.h"
#include "support/SceneFixture.h"

namespace {

using namespace platform;

const char* kGateway = R"({
  "name": "Gateway",
  "components": [
    {"type": "Animator", "fields": {"controller": {"layers": [{"states": [
      {"name": "Closed"},
      {"name": "Open", "length": 2, "tracks": [
        {"path": "Door", "property": "Position",
         "y": {"keys": [{"time": 0, "value": 0}, {"time": 2, "value": 3}]}}
      ]}
    ]}]}}}
  ],
  "children": [
    {"name": "Door", "position": [1, 0, 0]},
    {"name": "Sparks", "components": [
      {"type": "ParticleSystem", "fields": {"main": {"playOnAwake": false}}},
      {"type": "ParticleSystemRenderer", "fields": {"sizeMultiplier": 2, "sortingOrder": 3,
                                                    "sprite": "Textures/Spark"}}
    ]},
    {"name": "Label", "components": [
      {"type": "TextMesh", "fields": {"text": "Floor 1", "characterSize": 0.5, "anchor": "LowerCenter",
                                      "alignment": "Left"}}
    ]},
    {"name": "Path", "components": [{"type": "Spline", "fields": {"closed": false}}],
     "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [4, 0, 0]}]},
    {"name": "Eye", "components": [{"type": "PhysicsRaycaster",
                                    "fields": {"eventMask": 8}}]}
  ]
})";

namespace fs = std::filesystem;

class WorldComponentsTemplateTest : public testsupport::SceneTest {
 protected:
  WorldComponentsTemplateTest() {
    root_ = fs::temp_directory_path() / ("gaterun-worldfx-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "resources" / "Textures");
    std::ofstream(root_ / "resources" / "Textures" / "Spark.json")
        << R"({"asset": "Texture", "width": 8, "height": 8, "shapes": [{"shape": "Circle"}]})";
    content::SetRoot(root_);
    Resources::SetRoot({});
    Resources::Clear();
  }
  ~WorldComponentsTemplateTest() override {
    Resources::Clear();
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(WorldComponentsTemplateTest, AuthoredFieldsAndTracksArriveAndPlay) {
  serial::ReadContext ctx("Gateway.json");
  GameObject* t = TemplateLoader::Build(serial::Json::parse(kGateway), scene(), ctx);
  ASSERT_FALSE(ctx.HasErrors()) << ctx.Diagnostics().front().Text();
  ASSERT_NE(t, nullptr);
  GameObject* gate = scene().Instantiate(*t);

  auto* pr = gate->transform().Find("Sparks")->gameObject()->GetComponent<ParticleSystemRenderer>();
  ASSERT_NE(pr, nullptr);
  EXPECT_EQ(pr->sizeMultiplier, 2);
  EXPECT_EQ(pr->sortingOrder, 3);
  ASSERT_NE(pr->sprite, nullptr);
  EXPECT_EQ(pr->texture(), Resources::LoadTexture("Textures/Spark").get());
  auto* label = gate->transform().Find("Label")->gameObject()->GetComponent<TextMesh>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Floor 1");
  EXPECT_EQ(label->anchor, TextAnchor::LowerCenter);
  EXPECT_EQ(label->alignment, TextAlignment::Left);
  auto* path = gate->transform().Find("Path")->gameObject()->GetComponent<Spline>();
  ASSERT_NE(path, nullptr);
  EXPECT_NEAR(path->EvaluatePosition(0.5f).x, 2, 1e-3f);
  auto* caster = gate->transform().Find("Eye")->gameObject()->GetComponent<PhysicsRaycaster>();
  ASSERT_NE(caster, nullptr);
  EXPECT_EQ(caster->eventMask, 8);

  auto* animator = gate->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  animator->Play("Open");
  Step(60);  // one of its two seconds
  Vector3 door = gate->transform().Find("Door")->localPosition();
  EXPECT_NEAR(door.x, 1, 1e-4f);
  EXPECT_NEAR(door.y, 1.5f, 0.05f);
}

}  // namespace
