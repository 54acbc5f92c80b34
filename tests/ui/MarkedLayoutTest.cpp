// A pass after a change lays out only the branches the change can reach, and
// leaves every element where a full pass would put it; a change below a
// switched-off object lays out nothing until that object switches on; a change
// of structure elsewhere keeps the canvas's list, one inside it lists again.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/LayoutGroup.h"

namespace {

using namespace platform;
using uitest::CanvasTest;

// One element as a pass left it. The rectangle alone would not show a move, so the local position
// is kept with it; the name serves the failure messages.
struct Placement {
  std::string name;
  Vector3 local;
  UIRect rect;
};

// Parent first, then children in sibling order, so two walks of an unchanged tree give lists that
// match index by index. An object without a RectTransform adds no entry, but its children are
// still visited.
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

// Bit for bit: a skipped branch must be exactly where a full pass leaves it.
void ExpectSamePlacements(const std::vector<Placement>& a, const std::vector<Placement>& b) {
  // A fatal assertion returns from this helper only, which keeps the loop from reading past the
  // end of `b`; the calling test goes on.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].name);
    EXPECT_EQ(a[i].name, b[i].name);
    // All bytes are compared, z included, though the message prints only x and y. Unlike ==, this
    // also tells 0.0 from -0.0.
    EXPECT_EQ(std::memcmp(&a[i].local, &b[i].local, sizeof(Vector3)), 0)
        << a[i].local.x << "," << a[i].local.y << " against " << b[i].local.x << "," << b[i].local.y;
    EXPECT_EQ(std::memcmp(&a[i].rect, &b[i].rect, sizeof(UIRect)), 0)
        << a[i].rect.width << "x" << a[i].rect.height << " against " << b[i].rect.width << "x"
        << b[i].rect.height;
  }
}

class MarkedLayoutTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // A HUD stretched over the screen with a dot moved by code and a bar whose
    // fill stretches inside it; a menu with a column and a badge pinned to its
    // corner; a switched-off popup with a card and a turning glow.
    hud_ = Element("Hud", {0, 0});
    Stretch(*hud_);
    dot_ = Element("Dot", {40, 40}, hud_->transform());
    bar_ = Element("Bar", {300, 30}, hud_->transform());
    bar_->SetAnchorMin({0.5f, 1});
    bar_->SetAnchorMax({0.5f, 1});
    // With no size of its own the fill takes its size from its anchors: half the bar's width and
    // all its height, so 150 x 30 in a 300 x 30 bar and 180 wide once a step makes the bar 360.
    fill_ = Element("Fill", {0, 0}, bar_->transform());
    fill_->SetAnchorMin({0, 0});
    fill_->SetAnchorMax({0.5f, 1});
    menu_ = Element("Menu", {300, 500});
    list_ = Element("List", {300, 400}, menu_->transform());
    auto* column = list_->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->childControlHeight = true;
    column->childForceExpandHeight = false;
    for (int i = 0; i < 3; ++i) {
      RectTransform* row = Element("Row" + std::to_string(i), {300, 50}, list_->transform());
      // The hint of 40 differs from the row's own 50, so the height the column gives a row can be
      // told from the one it was made with.
      row->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 40;
      rows_.push_back(row);
    }
    badge_ = Element("Badge", {30, 30}, menu_->transform());
    badge_->SetAnchorMin({1, 1});
    badge_->SetAnchorMax({1, 1});
    popup_ = Element("Popup", {0, 0});
    Stretch(*popup_);
    card_ = Element("Card", {200, 260}, popup_->transform());
    glow_ = Element("Glow", {220, 280}, card_->transform());
    // Switched off before the settling passes, so every test starts at rest with the popup hidden.
    popup_->gameObject()->SetActive(false);
    Settle();
  }

  // Anchors on the parent's opposite corners with a zero size delta: the rectangle is as big as
  // the parent's and follows it.
  static void Stretch(RectTransform& rt) {
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({0, 0});
  }
  // A pass may itself move elements and so call for another; the repeats bring the canvas to rest
  // before the next change or pass count.
  void Settle() {
    for (int i = 0; i < 4; ++i) Layout();
  }

  RectTransform *hud_ = nullptr, *dot_ = nullptr, *bar_ = nullptr, *fill_ = nullptr;
  RectTransform *menu_ = nullptr, *list_ = nullptr, *badge_ = nullptr;
  RectTransform *popup_ = nullptr, *card_ = nullptr, *glow_ = nullptr;
  // In order of creation, not of siblings. A destroyed row keeps its entry here, so steps after
  // its destruction must not use it.
  std::vector<RectTransform*> rows_;
};

// The steps build on each other on one canvas, so their order matters: the card is resized while
// the popup is off, and the next step switches the popup on.
TEST_F(MarkedLayoutTest, EachChangeLeavesTheCanvasAsAFullPassWould) {
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // Captured by reference and raised by 7 at each use (17, then 24), so both moves of the dot
  // really change its position.
  float x = 10;
  const std::vector<Step> steps = {
      {"the dot moved by code", [&] { dot_->transform()->SetLocalPosition({x += 7, 120, 0}); }},
      {"the dot placed by its rectangle", [&] { dot_->SetAnchoredPosition({-40, 60}); }},
      {"the bar wider, its fill follows", [&] { bar_->SetSizeDelta({360, 30}); }},
      {"the bar's anchor moved", [&] { bar_->SetAnchorMin({0.2f, 1}); }},
      {"the menu taller, its badge and column follow", [&] { menu_->SetSizeDelta({300, 620}); }},
      {"the menu's pivot", [&] { menu_->SetPivot({0, 1}); }},
      {"a row's hint", [&] { rows_[1]->gameObject()->GetComponent<LayoutElement>()->preferredHeight = 90; }},
      {"a row switched off", [&] { rows_[0]->gameObject()->SetActive(false); }},
      {"the card resized while its popup is off", [&] { card_->SetSizeDelta({180, 240}); }},
      {"the popup switched on", [&] { popup_->gameObject()->SetActive(true); }},
      {"the glow turned", [&] { glow_->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 30)); }},
      {"the HUD switched off and the dot moved", [&] {
         // Off first, so that the dot moves below a switched-off object; the following step must
         // then pick that move up.
         hud_->gameObject()->SetActive(false);
         dot_->SetAnchoredPosition({25, -25});
       }},
      {"the HUD switched on", [&] { hud_->gameObject()->SetActive(true); }},
      {"the screen", [&] { Screen::SetSize(480, 860); }},
      {"the dot moved again", [&] { dot_->transform()->SetLocalPosition({x += 7, 80, 0}); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    // Exactly one pass before the snapshot. Settling here could hide a branch that the first pass
    // missed.
    Layout();
    const std::vector<Placement> laidOut = PlacementsOf(*canvasGo_);
    // The full pass works on the same objects, so the snapshot has to be taken before it. If the
    // marked pass missed nothing, this one moves nothing.
    LayoutRebuilder::Rebuild(*canvas_->rectTransform());
    ExpectSamePlacements(laidOut, PlacementsOf(*canvasGo_));
    Settle();
  }
}

TEST_F(MarkedLayoutTest, StructureChangedElsewhereOrInsideLeavesTheCanvasAsAFreshWalkWould) {
  // Made without a parent, outside the canvas's tree, so what is created below it changes the
  // scene's structure but not the canvas's.
  GameObject* elsewhere = scene().CreateGameObject("Elsewhere");
  struct Change {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Change> steps = {
      {"an object made elsewhere, the bar wider", [&] {
         scene().CreateGameObject("Bullet", &elsewhere->transform());
         // The change inside the canvas gives the pass something to lay out right after the
         // structure changed elsewhere.
         bar_->SetSizeDelta({330, 30});
       }},
      {"a component added elsewhere, a row's hint", [&] {
         elsewhere->AddComponent<LayoutElement>();
         rows_[0]->gameObject()->GetComponent<LayoutElement>()->preferredHeight = 70;
       }},
      {"a row added to the column", [&] { Element("Row3", {300, 50}, list_->transform()); }},
      {"a row's hint taken off", [&] { scene().Destroy(rows_[1]->gameObject()->GetComponent<LayoutElement>()); }},
      {"a hint put on the badge's place in the column", [&] {
         // The badge keeps its corner anchors but now sits among the rows, so the column has to
         // find a child it did not have before.
         badge_->transform()->SetParent(list_->transform(), false);
         badge_->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 25;
       }},
      {"a row destroyed at once, objects made elsewhere", [&] {
         // Destroyed within the step, so the row is already gone when Layout runs. No later step
         // may touch rows_[2].
         scene().Destroy(rows_[2]->gameObject(), true);
         scene().CreateGameObject("Spark", &elsewhere->transform());
       }},
      {"the rows reordered", [&] { rows_[0]->transform()->SetAsLastSibling(); }},
      {"the column's group taken off, a row resized", [&] {
         scene().Destroy(list_->gameObject()->GetComponent<VerticalLayoutGroup>());
         rows_[0]->SetSizeDelta({200, 90});
       }},
      {"a group put on the menu", [&] {
         // The badge has moved into the column by now, which leaves the list as the menu's only
         // child for this group to place.
         menu_->gameObject()->AddComponent<HorizontalLayoutGroup>()->padding.left = 20;
       }},
  };
  for (const Change& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    Layout();
    const std::vector<Placement> laidOut = PlacementsOf(*canvasGo_);
    // The reference walks the tree afresh, keeping nothing.
    LayoutRebuilder::SetKeepLookups(false);
    LayoutRebuilder::Rebuild(*canvas_->rectTransform());
    // Back on before the next step, whose Layout is to be tested with kept lookups. The switch is
    // static, so left off it would reach beyond this test.
    LayoutRebuilder::SetKeepLookups(true);
    ExpectSamePlacements(laidOut, PlacementsOf(*canvasGo_));
    // A whole frame runs between steps, then the canvas settles, so each step starts from a scene
    // at rest.
    Step();
    Settle();
  }
}

TEST_F(MarkedLayoutTest, ChangesBelowASwitchedOffObjectWaitForItToSwitchOn) {
  // Counted after SetUp has settled the canvas, so any rise in the loop comes from the changes
  // below the popup.
  const uint64_t passes = canvas_->layoutPasses();
  // The first round sets the sizes and angle the objects were made with; the later ones are real
  // changes, ending at a width of 204 and a turn of 40 degrees.
  for (int i = 0; i < 5; ++i) {
    glow_->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 10.0f * static_cast<float>(i)));
    card_->SetSizeDelta({200.0f + static_cast<float>(i), 260});
    Layout();
  }
  EXPECT_EQ(canvas_->layoutPasses(), passes) << "nothing shown changed";

  popup_->gameObject()->SetActive(true);
  Layout();
  EXPECT_GT(canvas_->layoutPasses(), passes);
  // 200 + 4 from the last round: the sizes set while hidden are not replayed, only the final one
  // counts.
  EXPECT_EQ(card_->rect().width, 204.0f) << "the card's last size is laid out";
  const std::vector<Placement> laidOut = PlacementsOf(*canvasGo_);
  LayoutRebuilder::Rebuild(*canvas_->rectTransform());
  ExpectSamePlacements(laidOut, PlacementsOf(*canvasGo_));
}

}  // namespace
