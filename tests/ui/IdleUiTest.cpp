// A canvas nothing touched is not laid out again; a change lays out exactly
// its canvas on the next pass, with the same result a full pass gives; the
// pointer still reaches buttons and hover follows a button that moves under a
// still pointer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;
using uitest::CanvasTest;

// Where every element of a tree sits and how big it is.
struct Placement {
  std::string name;
  Vector3 local;
  UIRect rect;
};

void Collect(Transform& t, std::vector<Placement>& out) {
  if (auto* rt = t.gameObject()->GetComponent<RectTransform>())
    out.push_back({t.gameObject()->name(), t.localPosition(), rt->rect()});
  for (Transform* c : t.children()) Collect(*c, out);
}

std::vector<Placement> PlacementsOf(GameObject& root) {
  std::vector<Placement> out;
  Collect(root.transform(), out);
  return out;
}

void ExpectSamePlacements(const std::vector<Placement>& a, const std::vector<Placement>& b,
                          const std::string& when) {
  ASSERT_EQ(a.size(), b.size()) << when;
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(when + ": " + a[i].name);
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].local.x, b[i].local.x);
    EXPECT_EQ(a[i].local.y, b[i].local.y);
    EXPECT_EQ(a[i].rect.width, b[i].rect.width);
    EXPECT_EQ(a[i].rect.height, b[i].rect.height);
  }
}

class IdleUiTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // A column of rows, one of them a label sized to its text; a second canvas
    // beside it that nothing in these tests touches.
    column_ = Element("Column", {300, 600});
    columnGroup_ = column_->gameObject()->AddComponent<VerticalLayoutGroup>();
    columnGroup_->childForceExpandHeight = false;
    columnGroup_->childControlHeight = true;
    columnGroup_->spacing = 10;
    for (int i = 0; i < 3; ++i) {
      RectTransform* row = Element("Row" + std::to_string(i), {300, 50}, column_->transform());
      auto* hint = row->gameObject()->AddComponent<LayoutElement>();
      hint->preferredHeight = 50;
      rows_.push_back(row);
    }
    label_ = Element("Label", {200, 20}, column_->transform());
    text_ = label_->gameObject()->AddComponent<Text>();
    text_->fontSize = 20;
    text_->text = "One line";
    auto* fit = label_->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    otherGo_ = scene().CreateGameObject("Other");
    other_ = otherGo_->AddComponent<Canvas>();
    Panel("Badge", {80, 80}, &otherGo_->transform());
    Layout();
    Layout();  // the first pass's own moves settle
  }

  // Passes run until one changes nothing: a change needs at most two.
  void Settle() {
    for (int i = 0; i < 4; ++i) Layout();
  }

  RectTransform* column_ = nullptr;
  VerticalLayoutGroup* columnGroup_ = nullptr;
  std::vector<RectTransform*> rows_;
  RectTransform* label_ = nullptr;
  Text* text_ = nullptr;
  GameObject* otherGo_ = nullptr;
  Canvas* other_ = nullptr;
};

TEST_F(IdleUiTest, ACanvasNothingTouchedIsNotLaidOutAgain) {
  Settle();
  const uint64_t mine = canvas_->layoutPasses(), theirs = other_->layoutPasses();
  const std::vector<Placement> before = PlacementsOf(*canvasGo_);
  for (int i = 0; i < 30; ++i) {
    Input::NewFrame();
    Step();  // the event system's pass lays out first
    Layout();
  }
  EXPECT_EQ(canvas_->layoutPasses(), mine);
  EXPECT_EQ(other_->layoutPasses(), theirs);
  ExpectSamePlacements(before, PlacementsOf(*canvasGo_), "idle frames");
}

TEST_F(IdleUiTest, AChangeLaysOutItsCanvasOnlyAndLikeAFullPass) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"a longer text", [&] { text_->text = "A text long enough to wrap onto a second line and a third"; }},
      {"a bigger font", [&] { text_->fontSize = 30; }},
      {"a size", [&] { column_->SetSizeDelta({250, 600}); }},
      {"an anchor", [&] { rows_[0]->SetAnchorMin({0.2f, 0.5f}); }},
      {"a child added", [&] { Element("Row3", {300, 50}, column_->transform()); }},
      {"a child removed", [&] { scene().Destroy(rows_[1]->gameObject(), true); }},
      {"a child switched off", [&] { rows_[0]->gameObject()->SetActive(false); }},
      {"a child switched on", [&] { rows_[0]->gameObject()->SetActive(true); }},
      {"a child moved first", [&] { label_->transform()->SetAsFirstSibling(); }},
      {"a hint", [&] { rows_[2]->gameObject()->GetComponent<LayoutElement>()->preferredHeight = 90; }},
      {"a hint switched off", [&] { rows_[2]->gameObject()->GetComponent<LayoutElement>()->SetEnabled(false); }},
      {"the spacing", [&] { columnGroup_->spacing = 25; }},
      {"the padding", [&] { columnGroup_->padding.top = 40; }},
      {"the group switched off", [&] { columnGroup_->SetEnabled(false); }},
      {"the group switched on", [&] { columnGroup_->SetEnabled(true); }},
      {"an element moved by hand", [&] { rows_[0]->transform()->SetLocalPosition({5, 5, 0}); }},
      {"the screen", [&] { Screen::SetSize(500, 900); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t mine = canvas_->layoutPasses(), theirs = other_->layoutPasses();
    c.change();
    Layout();
    EXPECT_GT(canvas_->layoutPasses(), mine) << "the changed canvas is laid out on the next pass";
    Settle();
    const uint64_t settled = canvas_->layoutPasses();
    Layout();
    EXPECT_EQ(canvas_->layoutPasses(), settled) << "then it rests";
    if (std::string(c.what) != "the screen") {
      EXPECT_EQ(other_->layoutPasses(), theirs) << "the untouched canvas is left alone";
    }
    // A full pass now would move nothing: the skipped ones missed nothing.
    const std::vector<Placement> laidOut = PlacementsOf(*canvasGo_);
    LayoutRebuilder::Rebuild(*canvas_->rectTransform());
    ExpectSamePlacements(laidOut, PlacementsOf(*canvasGo_), c.what);
  }
}

TEST_F(IdleUiTest, AFitterFollowsItsTextAfterIdleFrames) {
  Settle();
  const float oneLine = label_->rect().height;
  for (int i = 0; i < 10; ++i) Layout();
  text_->text = "A text long enough to wrap onto a second line and a third one too";
  Layout();
  EXPECT_GT(label_->rect().height, oneLine * 1.5f);
  text_->text = "One line";
  Settle();
  EXPECT_EQ(label_->rect().height, oneLine);
}

class IdlePointerTest : public CanvasTest {
 protected:
  Button* MakeButton(const std::string& name, Vector2 size, int* clicks) {
    Image* img = Panel(name, size);
    auto* b = img->gameObject()->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // One frame of the game loop: the edges of the last frame end, then the event system runs.
  void Frame() {
    Step();
    Input::NewFrame();
  }
  const Vector2 centre{200, 400};
};

TEST_F(IdlePointerTest, ATapReachesItsButtonThroughInputAfterIdleFrames) {
  int clicks = 0;
  MakeButton("Play", {160, 80}, &clicks);
  for (int i = 0; i < 20; ++i) Frame();  // no pointer anywhere yet
  Input::SetMousePosition(centre);
  for (int i = 0; i < 20; ++i) Frame();  // a still pointer over a still screen
  Input::SetMouseButton(0, true);
  Frame();
  for (int i = 0; i < 5; ++i) Frame();  // held still
  Input::SetMouseButton(0, false);
  Frame();
  EXPECT_EQ(clicks, 1);

  // A finger's tap goes the same way.
  Input::FingerDown(7, centre);
  Frame();
  Input::FingerUp(7, centre);
  Frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(IdlePointerTest, HoverFollowsAButtonThatMovesUnderAStillPointer) {
  Button* button = MakeButton("Button", {100, 100}, nullptr);
  RectTransform* rt = button->gameObject()->GetComponent<RectTransform>();
  const Vector2 aside{60, 700};
  Input::SetMousePosition(aside);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(button->currentSelectionState(), Selectable::Normal);
  EXPECT_EQ(events_->CurrentHit(PointerEventData::kMouse), nullptr);

  // The button slides under the pointer, which does not move.
  rt->SetAnchoredPosition({aside.x - 200, aside.y - 400});
  Frame();
  EXPECT_EQ(events_->CurrentHit(PointerEventData::kMouse), button->gameObject());
  EXPECT_EQ(button->currentSelectionState(), Selectable::Highlighted);

  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(button->currentSelectionState(), Selectable::Highlighted);

  // Switched off under the pointer, it is left; back on, entered again.
  button->gameObject()->SetActive(false);
  Frame();
  EXPECT_EQ(events_->CurrentHit(PointerEventData::kMouse), nullptr);
  button->gameObject()->SetActive(true);
  Frame();
  EXPECT_EQ(events_->CurrentHit(PointerEventData::kMouse), button->gameObject());

  // And it slides away again.
  rt->SetAnchoredPosition({0, 0});
  Frame();
  EXPECT_EQ(events_->CurrentHit(PointerEventData::kMouse), nullptr);
  EXPECT_EQ(button->currentSelectionState(), Selectable::Normal);
}

}  // namespace
