// Materials, textures and sprites made from recipe files, named by template
// fields and by the addressables catalogue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "platform/assets/Addressables.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureRecipe.h"
#include "platform/ui/Graphic.h"
#include "support/SceneFixture.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Paints textures from recipes, first directly and then through recipe files loaded as assets. The
// TextureRecipe and Texture2D tests need no files: they read pixels back and check that painting
// waits for the first read. The VisualAssets tests write recipes into a temporary content root,
// load them by name through Resources, template fields or the addressables catalogue, and check
// that users of one name share one object. They also change files between loads, because the kind
// of a file is remembered and must not go stale.
ShapeRecipe Shape(RecipeShape kind) {
  ShapeRecipe s;
  s.shape = kind;
  s.color = Color(1, 0, 0, 1);
  return s;
}

// Alpha at the centre, at a corner and at the middle of the left edge.
struct ShapeCase {
  const char* name;
  ShapeRecipe shape;
  float centre, corner, edge;
};

TEST(TextureRecipe, ShapesCoverWhatTheirNamesSay) {
  ShapeRecipe rounded = Shape(RecipeShape::RoundedRectangle);
  // Large enough that the corner pixel lies outside the rounding while the middle of the left edge
  // stays covered.
  rounded.radius = 12;
  ShapeRecipe ring = Shape(RecipeShape::Ring);
  // A thin band in a 32 pixel picture leaves the centre empty, which tells the ring from the
  // circle.
  ring.thickness = 4;
  const ShapeCase cases[] = {
      {"rectangle", Shape(RecipeShape::Rectangle), 1, 1, 1},
      {"rounded rectangle", rounded, 1, 0, 1},
      {"circle", Shape(RecipeShape::Circle), 1, 0, 1},
      {"ring", ring, 0, 0, 1},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextureRecipe recipe;
    recipe.width = recipe.height = 32;
    recipe.shapes = {c.shape};
    auto t = recipe.Paint("t");
    EXPECT_NEAR(t->GetPixel(16, 16).a, c.centre, 0.01f);
    EXPECT_NEAR(t->GetPixel(0, 0).a, c.corner, 0.01f);
    // The edge is expected to be 1 in each case, so this wide tolerance accepts an alpha from 0.4
    // up.
    EXPECT_NEAR(t->GetPixel(0, 16).a, c.edge, 0.6f);  // the rim is anti-aliased
    // The ring's centre is transparent, so its colour there says nothing.
    if (c.centre > 0) {
      EXPECT_NEAR(t->GetPixel(16, 16).r, 1, 0.01f);
    }
  }
}

TEST(TextureRecipe, GradientsTextAndSizeLimits) {
  TextureRecipe recipe;
  recipe.width = 40;
  recipe.height = 8;
  ShapeRecipe g = Shape(RecipeShape::Gradient);
  // Black to white across the width: pixel 0 must be nearly black and pixel 39 nearly white. The
  // limits leave room for samples that do not hit the ends exactly.
  g.color = Color(0, 0, 0, 1);
  g.color2 = Color(1, 1, 1, 1);
  recipe.shapes = {g};
  auto t = recipe.Paint("bar");
  EXPECT_LT(t->GetPixel(0, 4).r, 0.05f);
  EXPECT_GT(t->GetPixel(39, 4).r, 0.95f);

  TextureRecipe icon;
  icon.width = icon.height = 32;
  ShapeRecipe plus = Shape(RecipeShape::Text);
  plus.text = "+";
  icon.shapes = {plus};
  auto drawn = icon.Paint("plus");
  int inked = 0;
  // Each comparison adds 0 or 1, so this counts the pixels that are more than half opaque. The
  // bounds rule out both an empty picture and a filled square.
  for (const Color32& p : drawn->pixels()) inked += p.a > 128;
  EXPECT_GT(inked, 10) << "the glyph left no ink";
  EXPECT_LT(inked, 32 * 32 / 2);

  TextureRecipe huge;
  // A width of 2^20 is cut to the maximum and a height of 0 is raised to 1. Only the sizes are
  // read, so the picture need not be painted.
  huge.width = 1 << 20;
  huge.height = 0;
  auto clamped = huge.Paint("huge");
  EXPECT_EQ(clamped->width(), TextureRecipe::kMaxSize);
  EXPECT_EQ(clamped->height(), 1);
}

// Pictures are painted when their pixels are first needed; what they show
// must not depend on when that is.
TEST(TextureRecipe, APictureShowsItsRecipeAsLoadedWheneverItIsFirstRead) {
  TextureRecipe recipe;
  recipe.width = 3000;  // clamped
  recipe.height = 24;
  recipe.background = Color(0, 0, 1, 1);
  recipe.shapes = {Shape(RecipeShape::Circle)};
  // Both pictures are made before the recipe is edited and neither is painted yet; one is read
  // untouched later, the other has a pixel set first.
  auto late = recipe.Paint("late");
  auto edited = recipe.Paint("edited");
  EXPECT_FALSE(late->painted());
  EXPECT_EQ(late->width(), TextureRecipe::kMaxSize) << "a size must be known before painting";
  EXPECT_EQ(late->height(), 24);
  EXPECT_FALSE(late->painted()) << "asking a size painted the picture";

  // The recipe changes after loading; an untouched picture must not follow it.
  const std::vector<Color32> asLoaded = recipe.Paint("now")->pixels();
  // A picture that kept a reference to the recipe, not a copy, would now come out plain green with
  // no circle.
  recipe.background = Color(0, 1, 0, 1);
  recipe.shapes.clear();
  EXPECT_EQ(late->pixels(), asLoaded);
  EXPECT_TRUE(late->painted());

  // A pixel set before the first read is laid over the painted picture.
  edited->SetPixel(0, 0, Color(1, 1, 0, 1));
  // This read is the first, so painting happens now and must not cover the pixel that was set
  // before it.
  EXPECT_EQ(edited->GetPixel(0, 0), Color(1, 1, 0, 1));
  std::vector<Color32> expected = asLoaded;
  // Pixel (0, 0) is the first of the list; the rest must match an untouched picture exactly.
  expected[0] = Color32{255, 255, 0, 255};
  EXPECT_EQ(edited->pixels(), expected);
}

TEST(Texture2D, ADeferredPainterRunsOnceOverWhitePixels) {
  int runs = 0;
  Texture2D t(2, 2, "p", [&runs](Texture2D& self) {
    ++runs;
    // The painter reads pixels of the texture it is painting. That read must not start the painter
    // again, which the count of one run confirms.
    EXPECT_EQ(self.GetPixel(1, 1), Color::white()) << "the painter starts from white";
    self.SetPixel(1, 0, Color::black());
  });
  // Apply is not a read of the pixels, so the painter has still not run after it.
  t.Apply();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(t.GetPixel(1, 0), Color::black());
  EXPECT_EQ(t.pixels().size(), 4u);
  EXPECT_EQ(t.GetPixel(0, 0), Color::white());
  EXPECT_EQ(runs, 1);

  // Without a painter there is nothing to wait for: the texture counts as painted from the start
  // and is white.
  Texture2D none(2, 1, "none", nullptr);
  EXPECT_TRUE(none.painted());
  EXPECT_EQ(none.pixels(), std::vector<Color32>(2, Color32{255, 255, 255, 255}));
}

// Provides a fresh content root holding one texture and one material that uses it.
class VisualAssets : public testsupport::SceneTest {
 protected:
  VisualAssets() {
    root_ = fs::temp_directory_path() / ("gaterun-visual-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    content::SetRoot(root_);
    Resources::SetRoot({});
    // Assets are cached by name for the whole process, so whatever an earlier test loaded has to
    // go before these files are read.
    Resources::Clear();
    // Eight pixels at four per unit make a sprite 2 units wide, the size the tests expect.
    Write("resources/Textures/Dot.json",
          R"({"asset": "Texture", "width": 8, "height": 8, "pixelsPerUnit": 4,
              "shapes": [{"shape": "Circle"}]})");
    // Names its texture by asset name, so loading the material loads Textures/Dot as well.
    Write("resources/Materials/Floor.json",
          R"({"asset": "Material", "shader": "Toon", "color": {"r": 0.2, "g": 0.6, "b": 0.3, "a": 1},
              "floats": {"_Glossiness": 0.5}, "textures": {"_MainTex": "Textures/Dot"},
              "renderQueue": 2100})");
  }
  ~VisualAssets() override {
    Resources::Clear();
    fs::remove_all(root_);
  }
  void Write(const fs::path& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  // Parses and builds one template with logging off, leaving errors in ctx for the caller. The
  // object goes into the shared template store because a store local to this function would be
  // gone before the caller used the pointer.
  GameObject* Build(const char* json, serial::ReadContext& ctx) {
    ctx.SetLogging(false);
    return TemplateLoader::Build(serial::Json::parse(json), Resources::TemplateStore(), ctx);
  }
  fs::path root_;
};

TEST_F(VisualAssets, AMaterialAssetIsReadOnceAndSharedByEveryRendererAndCopy) {
  auto material = Resources::LoadMaterial("Materials/Floor");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->shader(), "Toon");
  EXPECT_NEAR(material->color().g, 0.6f, 1e-6f);
  EXPECT_FLOAT_EQ(material->GetFloat("_Glossiness"), 0.5f);
  EXPECT_EQ(material->renderQueue, 2100);
  // Equal pointers, not just equal contents: the material and a direct load share one texture.
  EXPECT_EQ(material->mainTexture(), Resources::LoadTexture("Textures/Dot"));
  EXPECT_EQ(Resources::LoadMaterial("Materials/Floor"), material);

  serial::ReadContext ctx("floor.json");
  GameObject* floor = Build(R"({"name": "Floor", "components": [
      {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
      {"type": "MeshRenderer", "fields": {"materials": ["Materials/Floor"]}}]})",
                            ctx);
  ASSERT_TRUE(floor);
  ASSERT_FALSE(ctx.HasErrors()) << ctx.Diagnostics().front().Text();
  EXPECT_EQ(floor->GetComponent<MeshFilter>()->sharedMesh, Mesh::Primitive(PrimitiveType::Cube));
  GameObject* a = scene().Instantiate(*floor);
  GameObject* b = scene().Instantiate(*floor);
  EXPECT_EQ(a->GetComponent<MeshRenderer>()->sharedMaterial(), material);
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial(), material);
  // A copy that asks for its own material leaves the shared one alone.
  auto own = a->GetComponent<MeshRenderer>()->material();
  // Asking through material() gives this renderer a material of its own, so the red must not reach
  // the shared one, whose red stays 0.2.
  own->SetColor(Color(1, 0, 0, 1));
  EXPECT_NE(own, material);
  EXPECT_NEAR(material->color().r, 0.2f, 1e-6f);
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial(), material);
}

TEST_F(VisualAssets, SpritesComeFromTextureRecipesAndBadNamesAreReportedByKey) {
  serial::ReadContext ctx("bar.json");
  GameObject* bar = Build(R"({"name": "Bar", "components": [
      {"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "Textures/Dot"}}]})",
                          ctx);
  ASSERT_TRUE(bar);
  EXPECT_FALSE(ctx.HasErrors());
  auto sprite = bar->GetComponent<Image>()->sprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture(), Resources::LoadTexture("Textures/Dot"));
  EXPECT_FLOAT_EQ(sprite->size().x, 2.0f);  // 8 pixels at 4 per unit

  // Three wrong fields in one template: an asset that does not exist, one of the wrong kind, and
  // an unknown mesh name. All three must be reported, so the first must not stop the reading.
  serial::ReadContext bad("bad.json");
  Build(R"({"name": "Bad", "components": [
      {"type": "Image", "fields": {"sprite": "Textures/Nothing"}},
      {"type": "MeshRenderer", "fields": {"materials": ["Textures/Dot"]}},
      {"type": "MeshFilter", "fields": {"mesh": "Teapot"}}]})",
        bad);
  // Joined into one text so that the checks do not depend on the order of the messages.
  std::string all;
  for (const auto& d : bad.Diagnostics()) all += d.Text() + "\n";
  EXPECT_NE(all.find("components[0].fields.sprite: no Texture asset 'Textures/Nothing'"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("components[1].fields.materials[0]: 'Textures/Dot' is not a Material asset"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("components[2].fields.mesh: expected a primitive mesh"), std::string::npos)
      << all;
}

// A file's kind is remembered, so it must follow every change to the file:
// an edit in place, a replacement, a removal, and a reload of the content.
TEST_F(VisualAssets, AFileKindFollowsTheFileOnDisk) {
  const char* texture = R"({"asset": "Texture", "width": 4, "height": 4, "pixelsPerUnit": 2})";
  const char* material = R"({"asset": "Material", "shader": "Unlit"})";
  const fs::path file = root_ / "resources/Textures/Swap.json";
  const auto write = [&](const std::string& text) { Write("resources/Textures/Swap.json", text); };
  // Writes a second file and renames it over the first, so the name leads to a different file and
  // not to an edited one.
  const auto replace = [&](const std::string& text) {
    Write("resources/Textures/Swap.next", text);
    fs::rename(root_ / "resources/Textures/Swap.next", file);
  };
  // Inside this test the name hides the fixture's Step() function.
  struct Step {
    const char* what;
    std::function<void()> change;
    // Stays empty when the file is missing, broken, or a template without an "asset" entry.
    std::string kind;
    std::string spriteError;  // of an image naming the file; empty when it shows it
  };
  const Step steps[] = {
      {"missing", [] {}, "", "no Texture asset 'Textures/Swap'"},
      {"written", [&] { write(texture); }, "Texture", ""},
      {"edited in place", [&] { write(material); }, "Material", "is not a Texture asset"},
      {"replaced by a template", [&] { replace(R"({"name": "Swap"})"); }, "", "is not a Texture"},
      {"replaced by a broken file", [&] { replace(R"({"asset": "Texture",)"); }, "",
       "is not a Texture"},
      {"removed", [&] { fs::remove(file); }, "", "no Texture asset"},
      {"written again", [&] { write(texture); }, "Texture", ""},
      {"same size, content reloaded",
       [&] {
         // "Texturf" has as many letters as "Texture", so the file keeps its size and only its
         // content differs. The Clear that follows drops what was remembered, and the kind comes
         // back exactly as written even though it is unknown.
         write(R"({"asset": "Texturf", "width": 4, "height": 4, "pixelsPerUnit": 2})");
         Resources::Clear();
       },
       "Texturf", "is not a Texture"},
  };
  // The steps build on each other: each starts from the file the one before it left, so their
  // order matters.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Asked twice so that a remembered answer is checked as well as a fresh one.
    for (int ask = 0; ask < 2; ++ask) EXPECT_EQ(Resources::AssetKind("Textures/Swap"), step.kind);
    serial::ReadContext ctx("image.json");
    GameObject* image = Build(R"({"components": [{"type": "RectTransform"},
        {"type": "Image", "fields": {"sprite": "Textures/Swap"}}]})",
                              ctx);
    // A sprite that cannot be loaded is an error on its field; the object is still built.
    ASSERT_TRUE(image);
    if (step.spriteError.empty()) {
      EXPECT_FALSE(ctx.HasErrors()) << ctx.Diagnostics().front().Text();
      ASSERT_NE(image->GetComponent<Image>()->sprite, nullptr);
      // Four pixels at two per unit make 2 units.
      EXPECT_FLOAT_EQ(image->GetComponent<Image>()->sprite->size().x, 2.0f);
    } else {
      ASSERT_TRUE(ctx.HasErrors());
      EXPECT_NE(ctx.Diagnostics().front().Text().find(step.spriteError), std::string::npos)
          << ctx.Diagnostics().front().Text();
    }
  }
}

// A sprite takes its recipe's scale whether its texture was loaded first for
// a material or together with it, and from the recipe as it is on disk.
TEST_F(VisualAssets, ASpriteOfATextureLoadedEarlierKeepsItsRecipesScale) {
  ASSERT_NE(Resources::LoadMaterial("Materials/Floor"), nullptr);  // loads Textures/Dot
  auto sprite = Resources::LoadSprite("Textures/Dot");
  ASSERT_NE(sprite, nullptr);
  // The sprite must wrap the texture the material already loaded, not a second one made from the
  // same recipe.
  EXPECT_EQ(sprite->texture(), Resources::LoadTexture("Textures/Dot"));
  EXPECT_FLOAT_EQ(sprite->size().x, 2.0f);  // 8 pixels at 4 per unit

  // A recipe read for its kind and edited before it is made is made as edited.
  Write("resources/Textures/Dot2.json", R"({"asset": "Texture", "width": 8, "height": 8})");
  // Asking for the kind makes the file known while it has no pixelsPerUnit. The sprite made later
  // must follow the rewritten file: 8 pixels at 8 per unit are 1 unit.
  EXPECT_EQ(Resources::AssetKind("Textures/Dot2"), "Texture");
  Write("resources/Textures/Dot2.json",
        R"({"asset": "Texture", "width": 8, "height": 8, "pixelsPerUnit": 8})");
  ASSERT_NE(Resources::LoadSprite("Textures/Dot2"), nullptr);
  EXPECT_FLOAT_EQ(Resources::LoadSprite("Textures/Dot2")->size().x, 1.0f);
}

TEST_F(VisualAssets, TheCatalogueLoadsMaterialsAndSprites) {
  Write("addressables.json", R"({"floor": "Materials/Floor", "dot": "Textures/Dot"})");
  // Needed after the catalogue file is written, or its two new keys could not be found.
  Addressables::ReloadCatalogue();
  auto floor = Addressables::LoadAssetAsync({"floor"});
  auto dot = Addressables::LoadAssetAsync({"dot"});
  Step();
  // The same object as a direct load gives, so the catalogue adds a name and not a second copy.
  // The texture recipe is handed out as a Sprite.
  EXPECT_EQ(floor.ResultAs<Material>(), Resources::LoadMaterial("Materials/Floor").get());
  EXPECT_EQ(dot.ResultAs<Sprite>(), Resources::LoadSprite("Textures/Dot").get());
  Addressables::Release(floor);
  Addressables::Release(dot);
}

}  // namespace
