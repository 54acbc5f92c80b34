#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "support/SceneFixture.h"
#include "toolkit/AnimatedGradient.h"
#include "toolkit/AnimatedTextureOffset.h"
#include "toolkit/ColorAnimation.h"
#include "toolkit/ColorHSV.h"
#include "toolkit/MaterialColorHelper.h"
#include "toolkit/MaterialSwapper.h"
#include "toolkit/MaterialToonyBlock.h"
#include "toolkit/PaletteCycler.h"
#include "toolkit/SetColor.h"
#include "toolkit/TextColorAnimation.h"
#include "toolkit/VertexColorizer.h"

namespace {

using platform::Color;
using platform::Material;
using platform::MeshRenderer;

void ExpectColor(Color actual, Color expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.r, expected.r, tol);
  EXPECT_NEAR(actual.g, expected.g, tol);
  EXPECT_NEAR(actual.b, expected.b, tol);
  EXPECT_NEAR(actual.a, expected.a, tol);
}

// --- ColorHSV ---------------------------------------------------------------

TEST(ColorHSVTest, FromRgb) {
  struct Case {
    Color rgb;
    float h, s, v;
  };
  const Case cases[] = {
      {Color::red(), 0, 1, 1},
      {{0, 1, 0}, 120, 1, 1},
      {{0, 0, 1}, 240, 1, 1},
      {{1, 0, 0.5f}, 330, 1, 1},  // a negative hue wraps up
      {{0.5f, 0.25f, 0.25f}, 0, 0.5f, 0.5f},
      {{0.5f, 0.5f, 0.5f}, -1, 0, 0.5f},  // greys have no hue
      {Color::black(), -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rgb.ToString());
    qv::ColorHSV hsv(c.rgb);
    EXPECT_NEAR(hsv.h, c.h, 1e-3f);
    EXPECT_NEAR(hsv.s, c.s, 1e-5f);
    EXPECT_NEAR(hsv.v, c.v, 1e-5f);
    EXPECT_FLOAT_EQ(hsv.a, c.rgb.a);
  }
}

TEST(ColorHSVTest, ToRgb) {
  struct Case {
    qv::ColorHSV hsv;
    Color rgb;
  };
  const Case cases[] = {
      {{0, 1, 1}, {1, 0, 0}},
      {{30, 1, 1}, {1, 0.5f, 0}},
      {{120, 1, 1}, {0, 1, 0}},
      {{200, 0.5f, 0.8f, 0.25f}, {0.4f, 0.6666667f, 0.8f, 0.25f}},
      {{300, 1, 1}, {1, 0, 1}},
      {{360, 1, 1}, {1, 0, 1}},  // i = 6 takes the last case, not red
      {{-1, 0, 0.3f}, {0.3f, 0.3f, 0.3f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hsv.ToString());
    ExpectColor(c.hsv.ToColor(), c.rgb);
  }
  Color grey(0.42f, 0.42f, 0.42f, 0.5f);
  ExpectColor(qv::ColorHSV(grey), grey);
  Color odd(0.2f, 0.7f, 0.4f);
  ExpectColor(qv::ColorHSV(odd).ToColor(), odd);
}

TEST(ColorHSVTest, SettersWrapTheHueAndClampTheRest) {
  qv::ColorHSV c;
  c.SetH(370);
  EXPECT_FLOAT_EQ(c.H(), 10);
  c.SetH(-10);
  EXPECT_FLOAT_EQ(c.H(), -10);
  c.SetH(720);
  EXPECT_FLOAT_EQ(c.H(), 0);
  c.SetS(2);
  EXPECT_FLOAT_EQ(c.S(), 1);
  c.SetV(-0.5f);
  EXPECT_FLOAT_EQ(c.V(), 0);
  c.SetA(0.25f);
  EXPECT_FLOAT_EQ(c.A(), 0.25f);
  EXPECT_EQ(qv::ColorHSV(0, 1, 1).ToString(), "h: 0.00, s: 1.00, v: 1.00, a: 1.00");
  EXPECT_EQ(qv::ColorHSV(-1, 0, 0.5f, 0.125f).ToString(), "h: -1.00, s: 0.00, v: 0.50, a: 0.13");
}

// --- materials ----------------------------------------------------------------

TEST(MaterialToonyBlockTest, WritesExactlyTheFiveToonProperties) {
  qv::MaterialToonyBlock toon;
  toon.mainColor = Color(1, 0.5f, 0);
  toon.highlightColor = Color(1, 1, 0.9f);
  toon.shadowColor = Color(0.2f, 0.1f, 0.3f);
  toon.mainTex = std::make_shared<platform::Texture2D>(2, 2, "HeroTex");
  toon.rampTex = std::make_shared<platform::Texture2D>(4, 1, "HeroRamp");
  platform::MaterialPropertyBlock block;
  toon.SetUpMaterialProperty(block);

  std::vector<std::string> names;
  for (auto& [name, what] : block.properties().Describe()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"_Color", "_HColor", "_MainTex", "_Ramp", "_SColor"}));
  ExpectColor(block.GetColor("_Color"), toon.mainColor);
  ExpectColor(block.GetColor("_HColor"), toon.highlightColor);
  ExpectColor(block.GetColor("_SColor"), toon.shadowColor);
  EXPECT_EQ(block.GetTexture("_MainTex"), toon.mainTex);
  EXPECT_EQ(block.GetTexture("_Ramp"), toon.rampTex);
}

TEST(MaterialColorHelperTest, SharedChangesTheAuthoredMaterialACopyDoesNot) {
  auto authored = std::make_shared<Material>();
  qv::MaterialColorHelper shared;
  shared.material = authored;
  shared.SetColor("_Color", Color::red());
  EXPECT_EQ(shared.Material(), authored);
  ExpectColor(authored->color(), Color::red());

  qv::MaterialColorHelper own;
  own.isShared = false;
  own.material = authored;
  own.SetColor(std::vector<std::string>{"_Color", "_Tint"}, Color::green());
  ASSERT_NE(own.Material(), authored);
  ExpectColor(own.Material()->color(), Color::green());
  ExpectColor(own.Material()->GetColor("_Tint"), Color::green());
  ExpectColor(authored->color(), Color::red());

  auto instance = std::make_shared<Material>();
  shared.SetSharedMaterial(instance);
  EXPECT_FALSE(shared.isShared);
  shared.SetColor(platform::Shader::PropertyToID("_Color"), Color::blue());
  ExpectColor(instance->color(), Color::blue());
  ExpectColor(authored->color(), Color::red());
}

TEST(MaterialColorHelperTest, NoMaterialIsAWarningNotACrash) {
  testsupport::LogCapture log;
  qv::MaterialColorHelper helper;
  helper.SetColor("_Color", Color::red());
  EXPECT_EQ(helper.Material(), nullptr);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1);
}

class SceneHelpersTest : public testsupport::SceneTest {
 protected:
  MeshRenderer* MakeRenderer(const char* name = "Thing") {
    return platform::CreatePrimitive(scene(), platform::PrimitiveType::Cube, name)
        ->GetComponent<MeshRenderer>();
  }
  static std::shared_ptr<Material> Named(const char* name, Color c = Color::white()) {
    auto m = std::make_shared<Material>(platform::Shader::kToon, name);
    m->SetColor(c);
    return m;
  }
};

TEST_F(SceneHelpersTest, MaterialSwapperReplacesListsAndSkipsMissingRenderers) {
  MeshRenderer* a = MakeRenderer();
  MeshRenderer* gone = MakeRenderer();
  auto dead = Named("Dead");
  qv::MaterialSwapper swapper;
  swapper.data = {{gone, {Named("X")}}, {a, {dead, Named("Extra")}}};
  scene().Destroy(gone->gameObject());
  Step();
  swapper.Swap();
  ASSERT_EQ(a->sharedMaterials().size(), 2u);
  EXPECT_EQ(a->sharedMaterial(), dead);
  EXPECT_TRUE(log_.Contains("renderer is missing"));
}

TEST_F(SceneHelpersTest, SetColorRaisesTheActiveOrInactiveColour) {
  auto* sc = scene().CreateGameObject("Tab")->AddComponent<qv::SetColor>();
  sc->colorActive = Color::green();
  sc->colorInactive = Color::red();
  std::vector<Color> seen;
  sc->onSetColor.AddListener([&](Color c) { seen.push_back(c); });
  sc->SetActive(true);
  sc->SetActive(false);
  sc->SetActive();
  ASSERT_EQ(seen.size(), 3u);
  ExpectColor(seen[0], Color::green());
  ExpectColor(seen[1], Color::red());
  ExpectColor(seen[2], Color::green());
}

TEST_F(SceneHelpersTest, ColorAnimationFollowsItsCurveOnTheRenderersOwnMaterial) {
  MeshRenderer* r = MakeRenderer();
  auto glow = Named("Glow"), other = Named("Other");
  r->SetSharedMaterials({other, glow});
  auto* anim = r->gameObject()->AddComponent<qv::ColorAnimation>();
  anim->renderer = r;
  anim->material = glow;
  anim->startColor = Color::black();
  anim->toColor = Color::white();
  Step();  // first frame: the material is picked
  ASSERT_NE(anim->animatedMaterial(), nullptr);
  EXPECT_EQ(anim->animatedMaterial()->name(), "Glow (Instance)");
  EXPECT_EQ(anim->animatedMaterial(), r->sharedMaterials()[1]);

  anim->StartAnim();
  Step(30);  // half-way along the (0,0)-(1,1) curve
  EXPECT_NEAR(anim->animatedMaterial()->color().r, 0.5f, 0.03f);
  ExpectColor(glow->color(), Color::white());  // the authored one is untouched
  Step(40);
  EXPECT_EQ(engine().routines().runningCount(), 0u);
  EXPECT_GT(anim->animatedMaterial()->color().r, 0.99f);

  anim->noStop = true;
  anim->StartAnim(Color::red(), Color::blue());
  Step(120);
  EXPECT_EQ(engine().routines().runningCount(), 1u);
  anim->Stop(Color::green());
  EXPECT_EQ(engine().routines().runningCount(), 0u);
  ExpectColor(anim->animatedMaterial()->color(), Color::green());
}

TEST_F(SceneHelpersTest, ColorAnimationWithoutMaterialUsesTheIndexedRendererMaterial) {
  MeshRenderer* r = MakeRenderer();
  r->SetSharedMaterials({Named("A"), Named("B")});
  auto* anim = r->gameObject()->AddComponent<qv::ColorAnimation>();
  anim->renderer = r;
  anim->nullMaterialID = 1;
  anim->InstantiateMaterial();
  ASSERT_NE(anim->animatedMaterial(), nullptr);
  EXPECT_EQ(anim->animatedMaterial()->name(), "B (Instance)");
  anim->nullMaterialID = 5;
  anim->InstantiateMaterial();
  EXPECT_EQ(anim->animatedMaterial(), nullptr);
  EXPECT_EQ(log_.Count(platform::LogLevel::Warning), 1);
  anim->StartAnim();  // nothing to animate: runs without touching anything
  Step(3);
}

TEST(AnimatedGradientTest, KeepsTheEightNewestAndRestsTheOldestAtOne) {
  qv::AnimatedGradient g;
  for (int i = 0; i < 10; ++i) g.Add(Color(i / 10.0f, 0, 0), 0);
  g.Move(0.1f);
  ASSERT_EQ(g.entries.size(), 8u);
  EXPECT_NEAR(g.entries.front().color.r, 0.9f, 1e-6f);  // newest first
  EXPECT_NEAR(g.entries.back().color.r, 0.2f, 1e-6f);
  EXPECT_EQ(g.gradient.colorKeys().size(), 8u);

  qv::AnimatedGradient one;
  one.gradient.SetAlphaKeys({{0.5f, 0}, {0.25f, 1}});
  one.Add(Color::red(), 0.8f);
  one.Move(0.5f);
  ASSERT_EQ(one.entries.size(), 1u);
  EXPECT_FLOAT_EQ(one.entries[0].time, 1);
  EXPECT_EQ(one.gradient.alphaKeys().size(), 2u);  // alpha keys are kept

  // The next colour to reach 1 replaces the resting one.
  one.Add(Color::blue(), 0.7f);
  one.Move(0.2f);
  ASSERT_EQ(one.entries.size(), 2u);
  one.Move(0.2f);
  ASSERT_EQ(one.entries.size(), 1u);
  ExpectColor(one.entries[0].color, Color::blue());
  EXPECT_GE(one.entries[0].time, 1);
}

TEST_F(SceneHelpersTest, PaletteCyclerBlendsTowardTheWrappedPalette) {
  auto* cycler = scene().CreateGameObject("Palette")->AddComponent<qv::PaletteCycler>();
  auto* cam = scene().CreateGameObject("Background")->AddComponent<platform::Camera>();
  cam->backgroundColor = Color::black();
  MeshRenderer* wall = MakeRenderer("Wall");
  auto* sprite = scene().CreateGameObject("Sky")->AddComponent<platform::SpriteRenderer>();
  sprite->color = Color::black();
  cycler->backgroundCamera = cam;
  cycler->affectedRenderers = {wall, sprite};
  for (Color c : {Color::red(), Color::green(), Color::blue()})
    cycler->regularPalettes.push_back({{c, c}, c});

  cycler->CycleRegular(-1);
  Step(30);
  EXPECT_NEAR(cam->backgroundColor.b, 0.5f, 0.05f);
  EXPECT_NEAR(sprite->color.b, 0.5f, 0.05f);
  Step(40);
  ExpectColor(cam->backgroundColor, Color::blue());
  ExpectColor(wall->material()->color(), Color::blue());
  ExpectColor(sprite->color, Color::blue());
  EXPECT_EQ(log_.Count(platform::LogLevel::Warning), 0);
}

TEST_F(SceneHelpersTest, PaletteCyclerSkipsMissingRenderersAndPaintsMissingColoursWhite) {
  auto* cycler = scene().CreateGameObject("Palette")->AddComponent<qv::PaletteCycler>();
  MeshRenderer* gone = MakeRenderer("Gone");
  MeshRenderer* second = MakeRenderer("Second");
  cycler->affectedRenderers = {gone, second};
  scene().Destroy(gone->gameObject());
  Step();
  cycler->SetPalette({{Color::red()}, Color::black()});  // no colour for the second
  ExpectColor(second->material()->color(), Color::white());
  EXPECT_TRUE(log_.Contains("Tried to set colors for [NULL] renderer. Skipping instead"));
  EXPECT_TRUE(log_.Contains("Tried to assign a rendere color whose index does not exist."));
  cycler->CycleBoss();
  Step(70);
  EXPECT_TRUE(log_.Contains("Tried to lerp color for [NULL] renderer. Skipping instead."));
  EXPECT_EQ(engine().routines().runningCount(), 0u);  // the blend still finished
}

TEST_F(SceneHelpersTest, AnimatedTextureOffsetScrollsItsOwnCopyAndWraps) {
  auto source = std::make_shared<Material>();
  auto* anim = scene().CreateGameObject("Water")->AddComponent<qv::AnimatedTextureOffset>();
  anim->sourceMaterial = source;
  anim->speed = {3, 0};
  platform::Material* handed = nullptr;
  anim->setMaterial.AddListener([&](platform::Material* m) { handed = m; });
  Step();
  ASSERT_NE(anim->SharedMaterial(), nullptr);
  EXPECT_EQ(handed, anim->SharedMaterial().get());
  EXPECT_NE(handed, source.get());

  float maxSeen = 0;
  for (int i = 0; i < 240; ++i) {  // 4 s at 3 units/s crosses 10 once
    Step();
    maxSeen = std::max(maxSeen, anim->value.x);
  }
  EXPECT_LT(maxSeen, 10.0f);
  EXPECT_NEAR(anim->value.x, std::fmod(3.0f * 241 / 60, 10.0f), 1e-2f);
  EXPECT_FLOAT_EQ(anim->SharedMaterial()->mainTextureOffset().x, anim->value.x);
  EXPECT_FLOAT_EQ(source->mainTextureOffset().x, 0);
}

TEST_F(SceneHelpersTest, TextColorAnimationFadesEachNewTextAndHidesWhenDone) {
  auto* go = scene().CreateGameObject("Toast");
  auto* text = go->AddComponent<qv::TextColorAnimation>();
  text->colorOverTime =
      platform::Gradient({{Color::white(), 0}, {Color::red(), 1}}, {{1, 0}, {0, 1}});
  text->fadeTime = 0.5f;
  text->hideWhenDone = true;
  std::vector<Color> colors;
  std::vector<std::string> texts;
  int done = 0;
  text->onColorChange.AddListener([&](Color c) { colors.push_back(c); });
  text->onTextChange.AddListener([&](const std::string& s) { texts.push_back(s); });
  text->whenDone.AddListener([&] { ++done; });
  Step();

  text->SetTextNoFormat("+10");
  EXPECT_EQ(texts, std::vector<std::string>{"+10"});
  Step(40);
  EXPECT_EQ(done, 1);
  ASSERT_GE(colors.size(), 30u);
  EXPECT_GT(colors.front().a, 0.9f);
  ExpectColor(colors.back(), Color(1, 0, 0, 0));
  EXPECT_TRUE(text->fadeFinished());
  EXPECT_FALSE(go->activeSelf());

  colors.clear();
  go->SetActive(true);
  text->HideNow();
  ASSERT_EQ(colors.size(), 1u);
  ExpectColor(colors[0], Color::clear());
  // Disabling only the component hides the object as well.
  text->SetEnabled(false);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(SceneHelpersTest, VertexColorizerPaintsItsOwnMeshCopy) {
  MeshRenderer* r = MakeRenderer();
  auto* filter = r->gameObject()->GetComponent<platform::MeshFilter>();
  auto shared = filter->sharedMesh;
  auto* paint = r->gameObject()->AddComponent<qv::VertexColorizer>();
  EXPECT_EQ(paint->mesh, nullptr);  // authored after creation: no filter at Awake
  paint->meshFilter = filter;
  paint->Awake();
  ASSERT_NE(paint->mesh, nullptr);
  EXPECT_NE(paint->mesh, shared);
  EXPECT_EQ(filter->sharedMesh, paint->mesh);
  paint->SetColor(Color(1, 0.5f, 0));
  ASSERT_EQ(paint->mesh->colors32().size(), shared->vertices().size());
  EXPECT_EQ(paint->mesh->colors32()[7], (platform::Color32{255, 128, 0, 255}));
  EXPECT_TRUE(shared->colors32().empty());
}

TEST_F(SceneHelpersTest, SpriteLayerFindsOrAddsItsMeshRenderer) {
  auto* bare = scene().CreateGameObject("Bare")->AddComponent<qv::SpriteLayerMeshRenderer>();
  bare->FindReference();
  ASSERT_NE(bare->Target(), nullptr);
  EXPECT_EQ(bare->Target(), bare->gameObject()->GetComponent<MeshRenderer>());
  MeshRenderer* existing = MakeRenderer();
  auto* layer = existing->gameObject()->AddComponent<qv::SpriteLayerMeshRenderer>();
  layer->FindReference();
  EXPECT_EQ(layer->Target(), existing);
  EXPECT_EQ(existing->gameObject()->GetComponents<MeshRenderer>().size(), 1u);
}

}  // namespace
