#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>

#include "UiTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;
using uitest::CanvasTest;

struct Box {
  float x0, y0, x1, y1;  // screen pixels
};

Box Corners(const RectTransform& rt) {
  auto c = rt.GetWorldCorners();
  return {c[0].x, c[0].y, c[2].x, c[2].y};
}

class RectPlacementTest : public CanvasTest {};

TEST_F(RectPlacementTest, AnchorsAndPivotsPlaceRectanglesAtSeveralCanvasSizes) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // Expected box as fractions/offsets: x0 = fx0 * W + ox0 and so on.
    float fx0, ox0, fy0, oy0, fx1, ox1, fy1, oy1;
  };
  const Case cases[] = {
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {0, 0},
       0.5f,
       -50,
       0.5f,
       -25,
       0.5f,
       50,
       0.5f,
       25},
      {"top-left corner, pivot top-left",
       {0, 1},
       {0, 1},
       {0, 1},
       {80, 40},
       {10, -20},
       0,
       10,
       1,
       -60,
       0,
       90,
       1,
       -20},
      {"bottom-right, pivot at its own corner",
       {1, 0},
       {1, 0},
       {1, 0},
       {60, 30},
       {-5, 5},
       1,
       -65,
       0,
       5,
       1,
       -5,
       0,
       35},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-20, -40},
       {0, 0},
       0,
       10,
       0,
       20,
       1,
       -10,
       1,
       -20},
      {"top bar stretched across",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 100},
       {0, 0},
       0,
       0,
       1,
       -100,
       1,
       0,
       1,
       0},
  };
  const Vector2 screens[] = {{400, 800}, {1080, 1920}, {720, 1560}};
  for (Vector2 screen : screens) {
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + screen.ToString());
      RectTransform* rt = Element(c.name, {1, 1});
      rt->SetAnchors(c.anchorMin, c.anchorMax);
      rt->SetPivot(c.pivot);
      rt->SetSizeDelta(c.sizeDelta);
      rt->SetAnchoredPosition(c.anchoredPosition);
      Layout();
      Box b = Corners(*rt);
      float W = screen.x, H = screen.y;
      EXPECT_NEAR(b.x0, c.fx0 * W + c.ox0, 1e-2);
      EXPECT_NEAR(b.y0, c.fy0 * H + c.oy0, 1e-2);
      EXPECT_NEAR(b.x1, c.fx1 * W + c.ox1, 1e-2);
      EXPECT_NEAR(b.y1, c.fy1 * H + c.oy1, 1e-2);
      scene().Destroy(rt->gameObject(), true);
    }
  }
}

TEST_F(RectPlacementTest, ScaleFactorFollowsTheReferenceResolution) {
  canvas_->referenceResolution = {1080, 1920};
  canvas_->matchWidthOrHeight = 0;
  Screen::SetSize(540, 960);
  Layout();
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 0.5f);
  EXPECT_NEAR(canvas_->size().x, 1080, 1e-3);
  // A child 100 canvas units wide covers 50 pixels.
  RectTransform* rt = Element("Box", {100, 100});
  Layout();
  Box b = Corners(*rt);
  EXPECT_NEAR(b.x1 - b.x0, 50, 1e-3);
  EXPECT_NEAR(b.x0, 245, 1e-3);
}

TEST_F(RectPlacementTest, NestedAnchorsFollowTheParentWhenItResizes) {
  RectTransform* parent = Element("Parent", {200, 100});
  RectTransform* child = Element("Child", {0, 0}, parent->transform());
  child->SetAnchors({0.5f, 0}, {1, 1});  // right half of the parent
  Layout();
  Box b = Corners(*child);
  EXPECT_NEAR(b.x1 - b.x0, 100, 1e-3);
  parent->SetSizeDelta({300, 100});
  Layout();
  b = Corners(*child);
  EXPECT_NEAR(b.x1 - b.x0, 150, 1e-3);
  EXPECT_NEAR(b.x1, 200 + 150, 1e-3);
}

TEST_F(RectPlacementTest, OffsetsAndDirectTransformMovesStayConsistent) {
  RectTransform* rt = Element("Box", {100, 100});
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  Layout();
  Box b = Corners(*rt);
  EXPECT_NEAR(b.x0, 10, 1e-3);
  EXPECT_NEAR(b.y0, 20, 1e-3);
  EXPECT_NEAR(b.x1, 370, 1e-3);
  EXPECT_NEAR(b.y1, 760, 1e-3);
  // A move of the Transform (as a move tween does) is the new anchored position.
  Vector2 before = rt->anchoredPosition();
  Vector3 lp = rt->transform()->localPosition();
  rt->transform()->SetLocalPosition({lp.x + 7, lp.y, lp.z});
  EXPECT_NEAR(rt->anchoredPosition().x, before.x + 7, 1e-4);
  Layout();
  EXPECT_NEAR(rt->transform()->localPosition().x, lp.x + 7, 1e-4);
}

class LayoutGroupTest : public CanvasTest {};

TEST_F(LayoutGroupTest, VerticalGroupStacksChildrenFromTheTop) {
  RectTransform* list = Element("List", {200, 400});
  auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = {5, 5, 10, 10};
  group->spacing = 4;
  group->childForceExpandHeight = false;
  group->childControlWidth = true;
  group->childControlHeight = true;
  for (int i = 0; i < 3; ++i) {
    RectTransform* item = Element("Item" + std::to_string(i), {50, 50}, list->transform());
    auto* le = item->gameObject()->AddComponent<LayoutElement>();
    le->preferredHeight = 30;
  }
  RectTransform* hidden = Element("Hidden", {50, 50}, list->transform());
  hidden->gameObject()->SetActive(false);
  Layout();
  Box lb = Corners(*list);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* item =
        scene().Find("Canvas/List/Item" + std::to_string(i))->GetComponent<RectTransform>();
    Box b = Corners(*item);
    EXPECT_NEAR(b.y1, lb.y1 - 10 - i * 34.0f, 1e-3);
    EXPECT_NEAR(b.y1 - b.y0, 30, 1e-3);
    EXPECT_NEAR(b.x0, lb.x0 + 5, 1e-3);
    EXPECT_NEAR(b.x1, lb.x1 - 5, 1e-3);  // width controlled and expanded
  }
  EXPECT_NEAR(LayoutUtility::GetPreferredSize(*list, 1), 20 + 3 * 30 + 2 * 4, 1e-3);
}

TEST_F(LayoutGroupTest, HorizontalGroupWithFitterSizesToItsChildren) {
  RectTransform* row = Element("Row", {10, 40});
  auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->spacing = 10;
  group->childForceExpandWidth = false;
  auto* fitter = row->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  RectTransform* a = Element("A", {50, 20}, row->transform());
  RectTransform* b = Element("B", {70, 20}, row->transform());
  Layout();
  EXPECT_NEAR(row->rect().width, 130, 1e-3);
  Box ra = Corners(*row), ba = Corners(*a), bb = Corners(*b);
  EXPECT_NEAR(ba.x0, ra.x0, 1e-3);
  EXPECT_NEAR(bb.x0, ba.x1 + 10, 1e-3);
  EXPECT_NEAR(bb.x1, ra.x1, 1e-3);
  // A new child widens the row at the next forced rebuild.
  Element("C", {20, 20}, row->transform());
  LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
  EXPECT_NEAR(row->rect().width, 160, 1e-3);
}

// One pass settles a whole branch: a row that grows to fit a new child is
// laid out before the rectangles stretched inside it and pinned to them.
TEST_F(LayoutGroupTest, ABranchInsideAGrowingRowFollowsItInTheSamePass) {
  RectTransform* row = Element("Row", {10, 40});
  auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->childForceExpandWidth = false;
  row->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  Element("A", {50, 20}, row->transform());
  RectTransform* fill = Element("Fill", {0, 0}, row->transform());
  fill->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  fill->SetAnchors({0, 0}, {1, 1});
  RectTransform* pin = Element("Pin", {10, 10}, fill->transform());
  pin->SetAnchors({1, 0.5f}, {1, 0.5f});
  RectTransform* half = Element("Half", {0, 0}, fill->transform());
  half->SetAnchors({0.5f, 0}, {1, 1});
  for (float width : {50.0f, 120.0f}) {
    SCOPED_TRACE(width);
    if (width > 50) Element("B", {70, 20}, row->transform());
    Layout();
    Box rb = Corners(*row), fb = Corners(*fill), pb = Corners(*pin), hb = Corners(*half);
    EXPECT_NEAR(rb.x1 - rb.x0, width, 1e-3);
    EXPECT_NEAR(fb.x0, rb.x0, 1e-3);
    EXPECT_NEAR(fb.x1, rb.x1, 1e-3);
    EXPECT_NEAR((pb.x0 + pb.x1) / 2, rb.x1, 1e-3);
    EXPECT_NEAR(hb.x0, rb.x0 + width / 2, 1e-3);
    EXPECT_NEAR(hb.x1, rb.x1, 1e-3);
  }
}

TEST_F(LayoutGroupTest, GridFillsRowsLeftToRight) {
  RectTransform* grid = Element("Grid", {250, 300});
  auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 5};
  for (int i = 0; i < 5; ++i) Element("Cell" + std::to_string(i), {1, 1}, grid->transform());
  Layout();
  int cols = 0, rows = 0;
  g->GridShape(5, cols, rows);
  EXPECT_EQ(cols, 2);
  EXPECT_EQ(rows, 3);
  Box gb = Corners(*grid);
  auto cell = [&](int i) {
    return Corners(
        *scene().Find("Canvas/Grid/Cell" + std::to_string(i))->GetComponent<RectTransform>());
  };
  EXPECT_NEAR(cell(0).x0, gb.x0, 1e-3);
  EXPECT_NEAR(cell(0).y1, gb.y1, 1e-3);
  EXPECT_NEAR(cell(1).x0, gb.x0 + 110, 1e-3);
  EXPECT_NEAR(cell(4).y1, gb.y1 - 110, 1e-3);
  EXPECT_NEAR(LayoutUtility::GetPreferredSize(*grid, 1), 160, 1e-3);
}

class TextLayoutTest : public CanvasTest {};

TEST_F(TextLayoutTest, WrapsAtTheWidthAndReportsItsPreferredSize) {
  RectTransform* rt = Element("Label", {1000, 100});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->fontSize = 20;
  text->text = "alpha beta gamma delta";
  float oneLine = text->preferredWidth();
  float lineHeight = text->preferredHeight();
  ASSERT_GT(oneLine, 100);
  EXPECT_EQ(text->Lines().size(), 1u);

  rt->SetSizeDelta({oneLine * 0.6f, 100});
  auto lines = text->Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "alpha beta");
  EXPECT_EQ(lines[1], "gamma delta");
  EXPECT_NEAR(text->preferredHeight(), 2 * lineHeight, 1e-3);
  EXPECT_FLOAT_EQ(text->preferredWidth(), oneLine);  // preferred width never wraps

  text->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(text->Lines().size(), 1u);
  text->horizontalOverflow = HorizontalWrapMode::Wrap;
  text->text = "one\ntwo";
  EXPECT_EQ(text->Lines(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(TextLayoutTest, AWordWiderThanTheLabelBreaksBetweenLetters) {
  RectTransform* rt = Element("Label", {30, 100});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->fontSize = 20;
  text->text = "wwwwwwww";
  auto lines = text->Lines();
  EXPECT_GT(lines.size(), 1u);
  std::string joined;
  for (auto& l : lines) joined += l;
  EXPECT_EQ(joined, "wwwwwwww");
}

TEST_F(TextLayoutTest, RichTextSizeAndColourTags) {
  RectTransform* rt = Element("Label", {1000, 100});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->fontSize = 20;
  text->text = "ab";
  float plain = text->preferredWidth();
  text->text = "<size=50%>ab</size>";
  EXPECT_NEAR(text->preferredWidth(), plain * 0.5f, 1e-3);
  text->text = "<size=40>ab</size>";
  EXPECT_NEAR(text->preferredWidth(), plain * 2, 1e-3);
  text->text = "<color=#FF0000>a</color><b>b</b>";
  EXPECT_EQ(text->PlainText(), "ab");
  auto lines = text->Layout(0);
  ASSERT_EQ(lines[0].glyphs.size(), 2u);
  EXPECT_TRUE(lines[0].glyphs[0].hasColor);
  EXPECT_EQ(lines[0].glyphs[0].color, Color::red());
  EXPECT_FALSE(lines[0].glyphs[1].hasColor);
  // Malformed or unknown tags stay visible instead of eating the text.
  text->text = "<size=abc>x <unknown>y <color=#12>z";
  EXPECT_EQ(text->PlainText(), "<size=abc>x <unknown>y <color=#12>z");
  text->richText = false;
  text->text = "<size=50%>ab</size>";
  EXPECT_EQ(text->PlainText(), "<size=50%>ab</size>");
}

// An outlined text draws its letters' outlines first, on the four diagonals,
// fading with the text, and then the letters exactly where they were.
TEST_F(TextLayoutTest, AnOutlineGoesBehindTheLettersOnTheDiagonals) {
  RectTransform* rt = Element("Label", {1000, 100});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->fontSize = 40;
  text->text = "ab";
  text->color = Color(1, 1, 1, 1);
  std::vector<UIQuad> plain;
  text->PopulateRect(rt->rect(), nullptr, plain, 0.5f);
  ASSERT_EQ(plain.size(), 2u);

  text->outlineColor = Color(0, 0, 0, 0.8f);
  text->outlineWidth = 3;
  std::vector<UIQuad> outlined;
  text->PopulateRect(rt->rect(), nullptr, outlined, 0.5f);
  ASSERT_EQ(outlined.size(), 10u);
  const float shifts[4][2] = {{3, 3}, {3, -3}, {-3, 3}, {-3, -3}};
  for (size_t letter = 0; letter < 2; ++letter)
    for (size_t d = 0; d < 4; ++d) {
      const UIQuad& o = outlined[letter * 4 + d];
      EXPECT_NEAR(o.color.a, 0.4f, 1e-5) << "the outline fades with the text";
      EXPECT_EQ(o.color.r, 0);
      EXPECT_NEAR(o.pos[0].x, plain[letter].pos[0].x + shifts[d][0], 1e-4);
      EXPECT_NEAR(o.pos[0].y, plain[letter].pos[0].y + shifts[d][1], 1e-4);
    }
  for (size_t letter = 0; letter < 2; ++letter) {
    const UIQuad& fill = outlined[8 + letter];
    EXPECT_EQ(fill.color, plain[letter].color);
    EXPECT_EQ(fill.pos[2].x, plain[letter].pos[2].x);
    EXPECT_EQ(fill.pos[2].y, plain[letter].pos[2].y);
  }

  text->outlineColor.a = 0;
  std::vector<UIQuad> off;
  text->PopulateRect(rt->rect(), nullptr, off, 0.5f);
  EXPECT_EQ(off.size(), 2u) << "a transparent outline draws nothing";
}

}  // namespace

// The layout keeps each element's lookups (its parent, layout components and
// children) until the scene's shape changes. Two copies of the same screens,
// one laid out with the kept lookups and one looking everything up afresh,
// must hold the same rectangles, float for float, after every kind of change
// a game makes between frames.
class LayoutLookupTest : public CanvasTest {
 protected:
  struct Copy {
    Canvas* overlay = nullptr;
    Canvas* world = nullptr;
    RectTransform* column = nullptr;
    RectTransform* row = nullptr;
    RectTransform* grid = nullptr;
    Text* label = nullptr;
    Text* wrapped = nullptr;
    Image* icon = nullptr;
    LayoutElement* wide = nullptr;
    RectTransform* moved = nullptr;
    RectTransform* spare = nullptr;
  };

  void TearDown() override {
    LayoutRebuilder::SetKeepLookups(true);
    CanvasTest::TearDown();
  }

  RectTransform* Under(const std::string& name, Vector2 size, RectTransform* parent) {
    return Element(name, size, parent->transform());
  }

  Copy Build(const std::string& prefix) {
    Copy c;
    c.overlay = scene().CreateGameObject(prefix + "Overlay")->AddComponent<Canvas>();
    c.overlay->referenceResolution = {200, 400};
    RectTransform* root = c.overlay->rectTransform();

    // A fitted column of a text row, a wrapped paragraph and a grid.
    c.column = Under("Column", {300, 10}, root);
    c.column->SetAnchors({0, 1}, {0, 1});
    c.column->SetPivot({0, 1});
    auto* vg = c.column->gameObject()->AddComponent<VerticalLayoutGroup>();
    vg->padding = {4, 6, 8, 2};
    vg->spacing = 3;
    vg->childControlWidth = true;
    vg->childControlHeight = true;
    vg->childForceExpandHeight = false;
    c.column->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;

    c.row = Under("Row", {10, 40}, c.column);
    auto* hg = c.row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    hg->spacing = 5;
    hg->childControlWidth = true;
    hg->childControlHeight = true;
    hg->childAlignment = TextAnchor::MiddleCenter;
    c.label = Under("Label", {10, 10}, c.row)->gameObject()->AddComponent<Text>();
    c.label->text = "Coins";
    c.label->fontSize = 18;
    c.icon = Under("Icon", {10, 10}, c.row)->gameObject()->AddComponent<Image>();
    c.icon->sprite = std::make_shared<Sprite>(std::make_shared<Texture2D>(24, 16));
    RectTransform* wide = Under("Wide", {10, 10}, c.row);
    c.wide = wide->gameObject()->AddComponent<LayoutElement>();
    c.wide->preferredWidth = 40;
    c.wide->flexibleWidth = 2;
    RectTransform* badge = Under("Badge", {12, 12}, wide);
    badge->SetAnchors({1, 1}, {1, 1});

    c.wrapped = Under("Paragraph", {10, 10}, c.column)->gameObject()->AddComponent<Text>();
    c.wrapped->text = "A long line of words that wraps at the column's width";
    c.wrapped->fontSize = 14;

    c.grid = Under("Grid", {10, 10}, c.column);
    auto* gg = c.grid->gameObject()->AddComponent<GridLayoutGroup>();
    gg->cellSize = {50, 30};
    gg->spacing = {4, 4};
    c.grid->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 70;
    for (int i = 0; i < 5; ++i) Under("Cell" + std::to_string(i), {1, 1}, c.grid);

    // Free elements: one moved by hand, one stretched along the column.
    c.moved = Under("Moved", {30, 30}, root);
    c.moved->SetAnchors({1, 0}, {1, 0});
    c.moved->SetAnchoredPosition({-20, 20});
    c.spare = Under("Spare", {0, 0}, c.column);
    c.spare->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    c.spare->SetAnchors({0, 0}, {1, 1});

    // A world canvas sized by its own rectangle, with a fitted row.
    c.world = scene().CreateGameObject(prefix + "World")->AddComponent<Canvas>();
    c.world->renderMode = RenderMode::WorldSpace;
    c.world->rectTransform()->SetSizeDelta({160, 90});
    RectTransform* bar = Under("Bar", {10, 20}, c.world->rectTransform());
    bar->SetAnchors({0, 0.5f}, {0, 0.5f});
    bar->gameObject()->AddComponent<HorizontalLayoutGroup>()->childForceExpandWidth = false;
    bar->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) Under("Pip" + std::to_string(i), {8 + 2.0f * i, 8}, bar);
    return c;
  }

  void Pass(Copy& fast, Copy& plain) {
    LayoutRebuilder::SetKeepLookups(true);
    fast.overlay->UpdateLayout();
    fast.world->UpdateLayout();
    LayoutRebuilder::SetKeepLookups(false);
    plain.overlay->UpdateLayout();
    plain.world->UpdateLayout();
    LayoutRebuilder::SetKeepLookups(true);
  }

  static bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

  static void ExpectSame(const Transform& a, const Transform& b, const std::string& path) {
    ASSERT_EQ(a.childCount(), b.childCount()) << path;
    auto* ra = a.gameObject()->GetComponent<RectTransform>();
    auto* rb = b.gameObject()->GetComponent<RectTransform>();
    ASSERT_EQ(ra == nullptr, rb == nullptr) << path;
    if (ra) {
      UIRect x = ra->rect(), y = rb->rect();
      Vector3 pa = a.localPosition(), pb = b.localPosition();
      const float fa[] = {x.x,          x.y,          x.width,      x.height,    pa.x,
                          pa.y,         pa.z,         ra->anchorMin().x, ra->anchorMin().y,
                          ra->anchorMax().x, ra->anchorMax().y, ra->sizeDelta().x,
                          ra->sizeDelta().y};
      const float fb[] = {y.x,          y.y,          y.width,      y.height,    pb.x,
                          pb.y,         pb.z,         rb->anchorMin().x, rb->anchorMin().y,
                          rb->anchorMax().x, rb->anchorMax().y, rb->sizeDelta().x,
                          rb->sizeDelta().y};
      for (size_t i = 0; i < std::size(fa); ++i)
        EXPECT_TRUE(Same(fa[i], fb[i])) << path << " value " << i << ": " << fa[i] << " vs " << fb[i];
    }
    for (int i = 0; i < a.childCount(); ++i)
      ExpectSame(*a.GetChild(i), *b.GetChild(i), path + "/" + a.GetChild(i)->gameObject()->name());
  }

  void ExpectSameLayouts(Copy& fast, Copy& plain) {
    ExpectSame(fast.overlay->gameObject()->transform(), plain.overlay->gameObject()->transform(),
               "Overlay");
    ExpectSame(fast.world->gameObject()->transform(), plain.world->gameObject()->transform(),
               "World");
  }
};

TEST_F(LayoutLookupTest, EveryChangeBetweenFramesGivesTheRectanglesOfFreshLookups) {
  Copy fast = Build("Fast"), plain = Build("Plain");
  auto sprite = [](int w, int h) { return std::make_shared<Sprite>(std::make_shared<Texture2D>(w, h)); };
  struct Change {
    const char* name;
    std::function<void(LayoutLookupTest&, Copy&)> apply;
  };
  const Change changes[] = {
      {"nothing", [](LayoutLookupTest&, Copy&) {}},
      {"label text", [](LayoutLookupTest&, Copy& c) { c.label->text = "Coins: 12345"; }},
      {"label size", [](LayoutLookupTest&, Copy& c) { c.label->fontSize = 22; }},
      {"wrapped text", [](LayoutLookupTest&, Copy& c) { c.wrapped->text += " and on and on"; }},
      {"line spacing", [](LayoutLookupTest&, Copy& c) { c.wrapped->lineSpacing = 1.5f; }},
      {"no wrapping", [](LayoutLookupTest&, Copy& c) {
         c.wrapped->horizontalOverflow = HorizontalWrapMode::Overflow;
       }},
      {"rich text off", [](LayoutLookupTest&, Copy& c) {
         c.label->text = "<size=200%>Big</size>";
         c.label->richText = false;
       }},
      {"text switched off", [](LayoutLookupTest&, Copy& c) { c.label->SetEnabled(false); }},
      {"sprite swapped", [&](LayoutLookupTest&, Copy& c) { c.icon->sprite = sprite(40, 12); }},
      {"sprite removed", [](LayoutLookupTest&, Copy& c) { c.icon->sprite = nullptr; }},
      {"element preferred width", [](LayoutLookupTest&, Copy& c) { c.wide->preferredWidth = 90; }},
      {"element min height", [](LayoutLookupTest&, Copy& c) { c.wide->minHeight = 55; }},
      {"element flexible", [](LayoutLookupTest&, Copy& c) { c.wide->flexibleWidth = 0; }},
      {"element off", [](LayoutLookupTest&, Copy& c) { c.wide->SetEnabled(false); }},
      {"element ignored", [](LayoutLookupTest&, Copy& c) {
         c.wide->SetEnabled(true);
         c.wide->ignoreLayout = true;
       }},
      {"row spacing and padding", [](LayoutLookupTest&, Copy& c) {
         auto* g = c.row->gameObject()->GetComponent<HorizontalLayoutGroup>();
         g->spacing = 11;
         g->padding.left = 9;
       }},
      {"row stops controlling widths", [](LayoutLookupTest&, Copy& c) {
         c.row->gameObject()->GetComponent<HorizontalLayoutGroup>()->childControlWidth = false;
       }},
      {"row alignment", [](LayoutLookupTest&, Copy& c) {
         c.row->gameObject()->GetComponent<HorizontalLayoutGroup>()->childAlignment =
             TextAnchor::LowerRight;
       }},
      {"column fits its width too", [](LayoutLookupTest&, Copy& c) {
         c.column->gameObject()->GetComponent<ContentSizeFitter>()->horizontalFit =
             ContentSizeFitter::FitMode::MinSize;
       }},
      {"column fitter off", [](LayoutLookupTest&, Copy& c) {
         c.column->gameObject()->GetComponent<ContentSizeFitter>()->SetEnabled(false);
       }},
      {"grid cells and columns", [](LayoutLookupTest&, Copy& c) {
         auto* g = c.grid->gameObject()->GetComponent<GridLayoutGroup>();
         g->cellSize = {36, 20};
         g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
         g->constraintCount = 3;
       }},
      {"cell switched off", [](LayoutLookupTest&, Copy& c) {
         c.grid->transform()->GetChild(1)->gameObject()->SetActive(false);
       }},
      {"cell back on", [](LayoutLookupTest&, Copy& c) {
         c.grid->transform()->GetChild(1)->gameObject()->SetActive(true);
       }},
      {"row switched off", [](LayoutLookupTest&, Copy& c) { c.row->gameObject()->SetActive(false); }},
      {"row back on", [](LayoutLookupTest&, Copy& c) { c.row->gameObject()->SetActive(true); }},
      {"children reordered", [](LayoutLookupTest&, Copy& c) { c.grid->transform()->SetAsFirstSibling(); }},
      {"child added", [&](LayoutLookupTest&, Copy& c) {
         Under("Late", {25, 25}, c.row)->gameObject()->AddComponent<LayoutElement>()->minWidth = 33;
       }},
      {"child moved to another parent", [](LayoutLookupTest&, Copy& c) {
         c.row->transform()->GetChild(0)->SetParent(c.column->transform(), false);
       }},
      {"element added", [](LayoutLookupTest&, Copy& c) {
         c.grid->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit =
             ContentSizeFitter::FitMode::PreferredSize;
       }},
      {"element destroyed", [&](LayoutLookupTest&, Copy& c) {
         scene().Destroy(c.grid->gameObject()->GetComponent<LayoutElement>(), true);
       }},
      {"child destroyed", [&](LayoutLookupTest&, Copy& c) {
         scene().Destroy(c.grid->transform()->GetChild(0)->gameObject(), true);
       }},
      {"moved by hand", [](LayoutLookupTest&, Copy& c) {
         Vector3 p = c.moved->transform()->localPosition();
         c.moved->transform()->SetLocalPosition({p.x - 7, p.y + 3, p.z});
       }},
      {"placed anew", [](LayoutLookupTest&, Copy& c) { c.moved->SetAnchoredPosition({-30, 40}); }},
      {"fitted column moved by hand", [](LayoutLookupTest&, Copy& c) {
         c.column->transform()->Translate({4, -9, 0});
       }},
      {"row's child moved by hand", [](LayoutLookupTest&, Copy& c) {
         c.icon->transform()->Translate({6, 2, 0});
       }},
      {"free and placed children moved in one frame", [](LayoutLookupTest&, Copy& c) {
         c.moved->transform()->Translate({1, 1, 0});
         c.grid->transform()->GetChild(1)->Translate({-3, 0, 0});
       }},
      {"resized by hand", [](LayoutLookupTest&, Copy& c) { c.moved->SetSizeDelta({44, 18}); }},
      {"stretched child's margins", [](LayoutLookupTest&, Copy& c) { c.spare->SetOffsetMin({5, 5}); }},
      {"stretched child joins the column", [](LayoutLookupTest&, Copy& c) {
         c.spare->gameObject()->GetComponent<LayoutElement>()->ignoreLayout = false;
       }},
      {"screen resized", [](LayoutLookupTest&, Copy&) { Screen::SetSize(600, 900); }},
      {"reference resolution", [](LayoutLookupTest&, Copy& c) {
         c.overlay->referenceResolution = {300, 500};
         c.overlay->matchWidthOrHeight = 1;
       }},
      {"world canvas resized", [](LayoutLookupTest&, Copy& c) {
         c.world->rectTransform()->SetSizeDelta({220, 60});
       }},
      // A branch that was off when the tree last changed, then on again.
      {"row off while a cell is added", [&](LayoutLookupTest&, Copy& c) {
         c.row->gameObject()->SetActive(false);
         Under("LateCell", {1, 1}, c.grid);
         c.wide->ignoreLayout = false;
         c.wide->preferredWidth = 70;  // its pinned badge must follow when the row is back
       }},
      {"row on again", [](LayoutLookupTest&, Copy& c) { c.row->gameObject()->SetActive(true); }},
      {"world canvas nested in the overlay", [](LayoutLookupTest&, Copy& c) {
         c.world->transform()->SetParent(c.column->transform(), false);
       }},
      {"nested canvas taken out again", [](LayoutLookupTest&, Copy& c) {
         c.world->transform()->SetParent(nullptr, false);
       }},
  };
  Pass(fast, plain);
  ExpectSameLayouts(fast, plain);
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.apply(*this, fast);
    change.apply(*this, plain);
    // Fitted branches settle over a few passes; each one must agree.
    for (int pass = 0; pass < 3; ++pass) {
      Pass(fast, plain);
      ExpectSameLayouts(fast, plain);
      if (HasFailure()) return;
    }
  }
}
