// The fixture that shows what content can author: a floor piece, a bullet with
// a trail and a bouncy collider, a health bar, and a button wired to the bar
// by an authored listener.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/input/Screen.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/SceneFixture.h"
#include "support/ToolRun.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class MustShow : public testsupport::SceneTest {
 protected:
  // The content root is pointed at the source tree, so the tests read the real fixture. Resources
  // are cleared here and again in the destructor, so that what one test loaded does not carry over
  // to the next.
  MustShow() {
    content::SetRoot(GATERUN_SOURCE_DIR "/content");
    Resources::SetRoot({});
    Resources::Clear();
  }
  ~MustShow() override { Resources::Clear(); }
};

TEST_F(MustShow, TheGameLoadsTheFixtureAndTheButtonFillsTheBar) {
  GameObject* source = Resources::LoadTemplate("Fixtures/MustShow");
  ASSERT_NE(source, nullptr);
  GameObject* shown = scene().Instantiate(*source);
  Transform& t = shown->transform();
  auto* floor = t.Find("Floor")->gameObject()->GetComponent<MeshRenderer>();
  // Compares pointers: the instance must share the very material the loader hands out, not hold an
  // equal one of its own.
  EXPECT_EQ(floor->sharedMaterial(), Resources::LoadMaterial("Materials/FixtureFloor"));
  GameObject* bullet = t.Find("Bullet")->gameObject();
  EXPECT_FLOAT_EQ(bullet->GetComponent<SphereCollider>()->bounciness(), 0.9f);
  EXPECT_FLOAT_EQ(bullet->GetComponent<TrailRenderer>()->time, 0.6f);
  auto* fill = t.Find("HUD/HealthBar/Fill")->gameObject()->GetComponent<Image>();
  EXPECT_NE(fill->sprite, nullptr);
  // The authored starting value, a quarter full. It has to differ from 1, or the button's effect
  // below could not be seen.
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
  Step();

  // Raises the click event directly, with no pointer input involved, so only the authored listener
  // is under test: the fill goes from 0.25 to 1.
  t.Find("HUD/HealButton")->gameObject()->GetComponent<Button>()->onClick.Invoke();
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
  // The copy's call reached the copy's bar, not the template's.
  EXPECT_FLOAT_EQ(source->transform().Find("HUD/HealthBar/Fill")->gameObject()->GetComponent<Image>()
                      ->fillAmount(),
                  0.25f);
}

// The HUD sits inside the template's root, yet its overlay canvas covers the
// screen and the authored anchors place the bar at the top edge and the button
// at the bottom edge, wherever the template's root stands.
TEST_F(MustShow, TheHudIsPlacedOnTheScreenByItsAuthoredAnchors) {
  // The expected places below are in pixels of this size; half of 180 by 320 gives the HUD's
  // centre at (90, 160).
  Screen::SetSize(180, 320);
  GameObject* source = Resources::LoadTemplate("Fixtures/MustShow");
  ASSERT_NE(source, nullptr);
  GameObject* shown = scene().Instantiate(*source);
  // An arbitrary offset. If the root's position leaked into the overlay layout, the centres below
  // would shift with it.
  shown->transform().SetPosition({40, 3, -7});
  Canvas::ForceUpdateCanvases();  // as each drawn frame does
  auto centre = [&](const char* path) {
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre of the rectangle.
    auto c = shown->transform().Find(path)->gameObject()->GetComponent<RectTransform>()->GetWorldCorners();
    return Vector2{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  };
  // With y counted upwards, the bar's centre is 40 below the top edge (320 - 280) and the button's
  // is 70 above the bottom.
  const struct {
    const char* path;
    Vector2 expected;
  } places[] = {{"HUD", {90, 160}}, {"HUD/HealthBar", {90, 280}}, {"HUD/HealButton", {90, 70}}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.path);
    Vector2 at = centre(p.path);
    EXPECT_NEAR(at.x, p.expected.x, 0.01f);
    EXPECT_NEAR(at.y, p.expected.y, 0.01f);
  }
  // The screen size is global, so it is put back for the tests that follow.
  Screen::Reset();
}

// Damaged copies of the fixture: each is refused by content-check with its
// file and key.
TEST(MustShowContent, DamagedCopiesAreRefusedWithFileAndKey) {
  // Removed first, as a run that stopped halfway may have left files that the check would also
  // read.
  const fs::path root = fs::path(testing::TempDir()) / "damaged-fixture";
  fs::remove_all(root);
  const fs::path source = GATERUN_SOURCE_DIR "/content/resources";
  fs::create_directories(root / "resources");
  // The materials and textures come along so that the fixture's own references resolve, and a copy
  // is refused for its damage rather than for a missing asset.
  fs::copy_file(source / "Game.json", root / "resources/Game.json");
  fs::copy(source / "Materials", root / "resources/Materials");
  fs::copy(source / "Textures", root / "resources/Textures");
  std::ifstream in(source / "Fixtures/MustShow.json");
  const std::string fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file name also appears at the start of the expected message, which ties a report to the
  // copy that caused it.
  struct Damage {
    const char* file;
    const char* from;
    const char* to;
    const char* expected;
  };
  // The indices follow the fixture's layout, so reordering its children or components means
  // updating them here. MissingTarget is matched only as far as its key, leaving the reason's
  // wording open.
  const Damage damages[] = {
      {"UnknownType", "\"type\": \"BoxCollider\"", "\"type\": \"BoxColider\"",
       "resources/UnknownType.json: children[0].components[2]: unknown component type 'BoxColider'"},
      {"UnknownField", "\"time\": 0.6", "\"lifetime\": 0.6",
       "resources/UnknownField.json: children[1].components[3].fields.lifetime: 'TrailRenderer' has "
       "no field \"lifetime\""},
      {"MissingTarget", "\"path\": \"HUD/HealthBar/Fill\"", "\"path\": \"HUD/HealthBar/Gone\"",
       "resources/MissingTarget.json: children[2].children[1].components[2].fields.onClick.calls[0]"
       ".target"},
      {"MissingMethod", "\"SetFillAmount\"", "\"Heal\"",
       "resources/MissingMethod.json: children[2].children[1].components[2].fields.onClick.calls[0]"
       ".method: no component on 'Fill' answers \"Heal\""},
      {"SceneMethod", "{\"target\": {\"path\": \"HUD/HealthBar/Fill\"}, \"method\": \"SetFillAmount\"",
       "{\"scene\": \"Hud/Bar\", \"method\": \"Refill\"",
       "resources/SceneMethod.json: children[2].children[1].components[2].fields.onClick.calls[0]"
       ".method: no component type answers \"Refill\" (called on 'Hud/Bar')"},
      {"UnknownSprite", "Textures/FixtureBarBack", "Textures/NoSuchRecipe",
       "resources/UnknownSprite.json: children[2].children[0].components[1].fields.sprite: no Texture "
       "asset 'Textures/NoSuchRecipe'"},
  };
  for (const Damage& d : damages) {
    std::string text = fixture;
    // Only the first occurrence is damaged, so the expected key path must belong to that one. The
    // assertion catches a fixture edited so that the text no longer occurs.
    const auto at = text.find(d.from);
    ASSERT_NE(at, std::string::npos) << d.from;
    text.replace(at, std::string(d.from).size(), d.to);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the tool runs.
    std::ofstream(root / "resources" / (std::string(d.file) + ".json")) << text;
  }
  // A call into the scene naming a method some type answers is accepted.
  {
    std::string text = fixture;
    const std::string from = "{\"target\": {\"path\": \"HUD/HealthBar/Fill\"}";
    // The search cannot miss, because the SceneMethod entry above starts with the same text and
    // was asserted to be found. The method stays "SetFillAmount", which a component type does
    // answer.
    text.replace(text.find(from), from.size(), "{\"scene\": \"Hud/Bar\"");
    std::ofstream(root / "resources/SceneCall.json") << text;
  }
  std::ofstream(root / "resources/Textures/UnknownShape.json")
      << R"({"asset": "Texture", "shapes": [{"shape": "Star"}]})";
  // One run covers the whole folder, so a single output must hold the reports for the damaged
  // copies together.
  const testsupport::ToolRun run = testsupport::RunContentCheck(root.string());
  EXPECT_EQ(run.exitCode, 1);
  for (const Damage& d : damages) EXPECT_NE(run.output.find(d.expected), std::string::npos)
      << d.expected << "\n" << run.output;
  // Acceptance shows as silence: a file without errors is not named in the output, even though the
  // run as a whole fails.
  EXPECT_EQ(run.output.find("resources/SceneCall.json"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("resources/Textures/UnknownShape.json: shapes[0].shape: "),
            std::string::npos)
      << run.output;
  fs::remove_all(root);
}

}  // namespace
