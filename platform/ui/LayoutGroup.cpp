#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneStructure.h"
#include "platform/ui/Graphic.h"

namespace platform {

namespace {
bool gKeepLookups = true;
}  // namespace

void LayoutRebuilder::SetKeepLookups(bool on) { gKeepLookups = on; }
bool LayoutRebuilder::keepsLookups() { return gKeepLookups; }

const LayoutLinks& RectTransform::layoutLinks() const {
  uint64_t now = SceneStructure::version();
  if (links_.version == now && gKeepLookups) return links_;
  GameObject* go = gameObject();
  links_.version = now;
  Transform* p = go->transform().parent();
  links_.parent = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
  links_.fitter = go->GetComponent<ContentSizeFitter>();
  links_.group = go->GetComponent<LayoutGroup>();
  links_.element = go->GetComponent<LayoutElement>();
  links_.text = go->GetComponent<Text>();
  links_.image = go->GetComponent<Image>();
  links_.children.clear();
  for (Transform* c : go->transform().children())
    if (auto* crt = c->gameObject()->GetComponent<RectTransform>()) links_.children.push_back(crt);
  return links_;
}

// --- LayoutUtility ----------------------------------------------------------------

namespace {
LayoutElement* ElementOf(const RectTransform& rt) {
  auto* e = rt.layoutLinks().element;
  return e && e->enabled() ? e : nullptr;
}

// kind 0 min, 1 preferred, 2 flexible; -1 when nothing on the object says.
float Hint(const RectTransform& rt, int axis, int kind) {
  if (LayoutElement* e = ElementOf(rt)) {
    float v = kind == 0   ? (axis == 0 ? e->minWidth : e->minHeight)
              : kind == 1 ? (axis == 0 ? e->preferredWidth : e->preferredHeight)
                          : (axis == 0 ? e->flexibleWidth : e->flexibleHeight);
    if (v >= 0) return v;
  }
  float best = -1;
  const LayoutLinks& links = rt.layoutLinks();
  if (auto* g = links.group; g && g->enabled())
    best = std::max(best, kind == 0   ? g->MinSize(axis)
                          : kind == 1 ? g->PreferredSize(axis)
                                      : g->FlexibleSize(axis));
  if (kind == 1) {
    if (auto* t = links.text; t && t->enabled())
      best = std::max(best, axis == 0 ? t->preferredWidth() : t->preferredHeight());
    if (auto* img = links.image;
        img && img->enabled() && img->sprite && img->sprite->texture()) {
      auto tex = img->sprite->texture();
      best = std::max(best, static_cast<float>(axis == 0 ? tex->width() : tex->height()));
    }
  }
  return best;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis) {
  return std::max(0.0f, Hint(rt, axis, 0));
}
float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis) {
  return std::max(GetMinSize(rt, axis), std::max(0.0f, Hint(rt, axis, 1)));
}
float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis) {
  return std::max(0.0f, Hint(rt, axis, 2));
}
bool LayoutUtility::Ignored(const RectTransform& rt) {
  LayoutElement* e = ElementOf(rt);
  return e && e->ignoreLayout;
}

// --- LayoutGroup ------------------------------------------------------------------

RectTransform* LayoutGroup::rectTransform() const { return GetRect(gameObject()); }

namespace {
bool TakesPart(const RectTransform& rt) {
  GameObject* go = rt.gameObject();
  if (!go->activeSelf() || go->isDestroying()) return false;
  return !LayoutUtility::Ignored(rt);
}

void GatherChildren(const RectTransform& self, std::vector<RectTransform*>& out) {
  out.clear();
  for (RectTransform* rt : self.layoutLinks().children)
    if (TakesPart(*rt)) out.push_back(rt);
}
}  // namespace

std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  GatherChildren(*rectTransform(), out);
  return out;
}

const std::vector<RectTransform*>& LayoutGroup::ChildrenOf(const RectTransform& self) const {
  GatherChildren(self, kids_);
  return kids_;
}

void LayoutGroup::Arrange() {
  const RectTransform& self = *rectTransform();
  ArrangeWithin(self, self.rect());
}

float LayoutGroup::AlignedStart(const UIRect& r, int axis, float size) const {
  float avail = axis == 0 ? r.width - static_cast<float>(padding.horizontal())
                          : r.height - static_cast<float>(padding.vertical());
  int a = static_cast<int>(childAlignment);
  // 0 start, 0.5 middle, 1 end; vertically the start is the top.
  float f = axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
  float lead = axis == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top);
  return lead + (avail - size) * f;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, const UIRect& own, int axis, float pos,
                                    float size) {
  child.SetInsetAndSizeWithin(own, axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                              pos, size);
}

// --- rows and columns -----------------------------------------------------------


void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& c, int axis, float& min,
                                                 float& pref, float& flex,
                                                 const UIRect* parent) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  if (control) {
    min = LayoutUtility::GetMinSize(c, axis);
    pref = LayoutUtility::GetPreferredSize(c, axis);
    flex = LayoutUtility::GetFlexibleSize(c, axis);
  } else {
    UIRect r = parent ? c.RectWithin(*parent) : c.rect();
    min = pref = axis == 0 ? r.width : r.height;
    flex = 0;
  }
  if (expand) flex = std::max(flex, 1.0f);
}

float HorizontalOrVerticalLayoutGroup::Total(int axis, int kind) const {
  bool along = (axis == 1) == vertical_;
  float pad =
      axis == 0 ? static_cast<float>(padding.horizontal()) : static_cast<float>(padding.vertical());
  float total = 0;
  size_t n = 0;
  for (RectTransform* c : rectTransform()->layoutLinks().children) {
    if (!TakesPart(*c)) continue;
    ++n;
    float mn, pf, fx;
    ChildSizes(*c, axis, mn, pf, fx);
    float v = kind == 0 ? mn : kind == 1 ? pf : fx;
    total = along ? total + v : std::max(total, v);
  }
  if (kind == 2) return total;
  if (along && n > 1) total += spacing * static_cast<float>(n - 1);
  return total + pad;
}

void HorizontalOrVerticalLayoutGroup::ArrangeWithin(const RectTransform& self, const UIRect& r) {
  const std::vector<RectTransform*>& kids = ChildrenOf(self);
  int along = vertical_ ? 1 : 0, across = 1 - along;
  float availAlong = (along == 0 ? r.width - static_cast<float>(padding.horizontal())
                                 : r.height - static_cast<float>(padding.vertical()));
  float availAcross = (across == 0 ? r.width - static_cast<float>(padding.horizontal())
                                   : r.height - static_cast<float>(padding.vertical()));

  // Along the row: preferred sizes, then spare room shared by flexibility.
  // Preferred sizes and flexibility along, kept for the sharing below.
  sizes_.clear();
  flexes_.clear();
  float sum = 0, flexSum = 0;
  for (RectTransform* c : kids) {
    float mn, pf, fx;
    ChildSizes(*c, along, mn, pf, fx, &r);
    sizes_.push_back(pf);
    flexes_.push_back(fx);
    sum += pf;
    flexSum += fx;
  }
  std::vector<float>& sizes = sizes_;
  float gaps = kids.size() > 1 ? spacing * static_cast<float>(kids.size() - 1) : 0;
  float spare = availAlong - sum - gaps;
  bool control = along == 0 ? childControlWidth : childControlHeight;
  float extraEach = 0;
  float offsetBetween = 0;
  if (spare > 0 && flexSum > 0) {
    if (control) {
      for (size_t i = 0; i < kids.size(); ++i) sizes[i] += spare * flexes_[i] / flexSum;
    } else {
      // Expanding without size control spreads the children out instead.
      extraEach = spare / static_cast<float>(kids.size());
      offsetBetween = extraEach;
    }
    spare = 0;
  }
  float pos = AlignedStart(r, along, availAlong - std::max(0.0f, spare));
  if (spare <= 0)
    pos = along == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top);
  for (size_t i = 0; i < kids.size(); ++i) {
    RectTransform& c = *kids[i];
    float mn, pf, fx;
    ChildSizes(c, across, mn, pf, fx, &r);
    bool controlAcross = across == 0 ? childControlWidth : childControlHeight;
    bool expandAcross = across == 0 ? childForceExpandWidth : childForceExpandHeight;
    float crossSize =
        controlAcross ? ((expandAcross || fx > 0) ? availAcross : std::min(availAcross, pf)) : pf;
    float crossPos = AlignedStart(r, across, crossSize);
    float slot = sizes[i] + extraEach;
    SetChildAlongAxis(c, r, along, pos + (slot - sizes[i]) * 0.5f, sizes[i]);
    SetChildAlongAxis(c, r, across, crossPos, crossSize);
    pos += sizes[i] + spacing + offsetBetween;
  }
}

// --- grid -------------------------------------------------------------------------

void GridLayoutGroup::GridShape(int n, int& columns, int& rows) const {
  GridShapeWithin(rectTransform()->rect(), n, columns, rows);
}

void GridLayoutGroup::GridShapeWithin(const UIRect& r, int n, int& columns, int& rows) const {
  switch (constraint) {
    case Constraint::FixedColumnCount:
      columns = std::max(1, constraintCount);
      rows = n > 0 ? (n + columns - 1) / columns : 0;
      break;
    case Constraint::FixedRowCount:
      rows = std::max(1, constraintCount);
      columns = n > 0 ? (n + rows - 1) / rows : 0;
      if (n == 0) rows = 0;
      break;
    case Constraint::Flexible: {
      float avail = r.width - static_cast<float>(padding.horizontal()) + spacing.x;
      float step = cellSize.x + spacing.x;
      columns = step > 0 ? std::max(1, static_cast<int>(std::floor(avail / step + 1e-3f))) : 1;
      columns = std::min(columns, std::max(1, n));
      rows = n > 0 ? (n + columns - 1) / columns : 0;
      break;
    }
  }
}

float GridLayoutGroup::PreferredSize(int axis) const {
  int n = static_cast<int>(Children().size()), cols = 0, rows = 0;
  GridShape(n, cols, rows);
  if (axis == 0)
    return static_cast<float>(padding.horizontal()) + static_cast<float>(cols) * cellSize.x +
           static_cast<float>(std::max(0, cols - 1)) * spacing.x;
  return static_cast<float>(padding.vertical()) + static_cast<float>(rows) * cellSize.y +
         static_cast<float>(std::max(0, rows - 1)) * spacing.y;
}

void GridLayoutGroup::ArrangeWithin(const RectTransform& self, const UIRect& own) {
  const std::vector<RectTransform*>& kids = ChildrenOf(self);
  int cols = 0, rows = 0;
  GridShapeWithin(own, static_cast<int>(kids.size()), cols, rows);
  float w =
      static_cast<float>(cols) * cellSize.x + static_cast<float>(std::max(0, cols - 1)) * spacing.x;
  float h =
      static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
  float x0 = AlignedStart(own, 0, w), y0 = AlignedStart(own, 1, h);
  for (size_t i = 0; i < kids.size(); ++i) {
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    SetChildAlongAxis(*kids[i], own, 0, x0 + static_cast<float>(col) * (cellSize.x + spacing.x),
                      cellSize.x);
    SetChildAlongAxis(*kids[i], own, 1, y0 + static_cast<float>(row) * (cellSize.y + spacing.y),
                      cellSize.y);
  }
}

// --- fitter and rebuild -----------------------------------------------------------

void ContentSizeFitter::Fit() {
  RectTransform* rt = GetRect(gameObject());
  FitMode modes[2] = {horizontalFit, verticalFit};
  for (int axis = 0; axis < 2; ++axis) {
    if (modes[axis] == FitMode::Unconstrained) continue;
    float size = modes[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                 : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
  }
}

namespace {
// parent: the rectangle of rt's parent, final by the time its children are visited.
void Visit(RectTransform& rt, const UIRect& parent) {
  GameObject* go = rt.gameObject();
  // A switched-off branch shows nothing and takes no pointer; it is laid out
  // by the first pass after it is switched on (every draw and pointer pass
  // lays out first), so the many hidden screens cost nothing per frame.
  if (!go->activeInHierarchy() && go->scene()) return;
  const LayoutLinks& links = rt.layoutLinks();
  if (auto* f = links.fitter; f && f->enabled()) f->Fit();
  rt.ApplyWithin(parent);
  // Arranging moves only the children, so the rectangle holds for the group too.
  const UIRect mine = rt.RectWithin(parent);
  if (auto* g = links.group; g && g->enabled()) {
    if (gKeepLookups)
      g->ArrangeWithin(rt, mine);
    else
      g->Arrange();  // the group's rectangle asked for up the chain, as a check
  }
  for (RectTransform* crt : links.children) Visit(*crt, mine);
}
}  // namespace

// The subtree in visiting order (parents first, children in order), with what
// the pass looks up on each element. A switched-off branch is listed without
// its children; when it is on again the pass visits it the long way and lists
// the tree again next time.
namespace {
// The settings the pass reads on one element that are plain fields (set
// without a call that could mark the element): its layout element's hints,
// its group's and fitter's settings, and what its text and image measure.
// Kept for the elements whose size hints the pass asks for (under a fitter
// or in a group) and for every group and fitter, packed to compare at once.
struct Settings {
  const LayoutElement* element = nullptr;
  const LayoutGroup* group = nullptr;
  const HorizontalOrVerticalLayoutGroup* line = nullptr;
  const GridLayoutGroup* grid = nullptr;
  const ContentSizeFitter* fitter = nullptr;
  const Text* text = nullptr;
  const Image* image = nullptr;

  struct Values {
    std::array<float, 32> numbers{};
    const void* sprite = nullptr;
    const void* texture = nullptr;
    std::string text;  // kept by Remember only
    bool operator==(const Values& o) const {
      return std::memcmp(numbers.data(), o.numbers.data(), sizeof numbers) == 0 &&
             sprite == o.sprite && texture == o.texture;
    }
  };
  Values seen;

  void Read(Values& v) const {
    size_t n = 0;
    auto put = [&](float f) { v.numbers[n++] = f; };
    auto flag = [&](bool b) { put(b ? 1.0f : 0.0f); };
    if (element) {
      flag(element->enabled());
      flag(element->ignoreLayout);
      for (float f : {element->minWidth, element->minHeight, element->preferredWidth,
                      element->preferredHeight, element->flexibleWidth, element->flexibleHeight})
        put(f);
    }
    if (group) {
      flag(group->enabled());
      for (int p : {group->padding.left, group->padding.right, group->padding.top,
                    group->padding.bottom})
        put(static_cast<float>(p));
      put(static_cast<float>(static_cast<int>(group->childAlignment)));
    }
    if (line) {
      put(line->spacing);
      flag(line->childForceExpandWidth);
      flag(line->childForceExpandHeight);
      flag(line->childControlWidth);
      flag(line->childControlHeight);
    }
    if (grid) {
      for (float f : {grid->cellSize.x, grid->cellSize.y, grid->spacing.x, grid->spacing.y}) put(f);
      put(static_cast<float>(static_cast<int>(grid->constraint)));
      put(static_cast<float>(grid->constraintCount));
    }
    if (fitter) {
      flag(fitter->enabled());
      put(static_cast<float>(static_cast<int>(fitter->horizontalFit)));
      put(static_cast<float>(static_cast<int>(fitter->verticalFit)));
    }
    if (text) {
      flag(text->enabled());
      put(text->fontSize);
      put(text->lineSpacing);
      flag(text->richText);
      put(static_cast<float>(static_cast<int>(text->horizontalOverflow)));
      put(static_cast<float>(static_cast<int>(text->verticalOverflow)));
    }
    if (image) {
      flag(image->enabled());
      v.sprite = image->sprite.get();
      const Texture2D* tex = image->sprite ? image->sprite->texture().get() : nullptr;
      v.texture = tex;
      put(tex ? static_cast<float>(tex->width()) : 0.0f);
      put(tex ? static_cast<float>(tex->height()) : 0.0f);
    }
  }
  void Remember() {
    Read(seen);
    if (text) seen.text = text->text;
  }
  // Compared in place: a frame with nothing changed copies no text.
  bool Moved() const {
    Values now;
    Read(now);
    return !(now == seen) || (text && text->text != seen.text);
  }
};
}  // namespace

struct LayoutTree {
  struct Node {
    RectTransform* rect;
    GameObject* object;
    ContentSizeFitter* fitter;
    LayoutGroup* group;
    uint32_t parent;  // index of the parent element (the root: itself)
    uint32_t end;     // one past the last element of its branch
    bool listed;      // its children are listed after it
  };
  uint64_t version = 0;
  std::vector<Node> nodes;
  std::vector<UIRect> rects;  // each element's own rectangle, as the pass found it
  std::vector<Settings> settings;
  // Whether the last pass left the element laid out (it was on then), whether
  // it was marked before this pass, and whether this pass changed its rectangle.
  std::vector<uint8_t> laidOut, marked, moved;

  // Each element's components as the listing found them, one run per node:
  // what its links were looked up from.
  std::vector<const Component*> components;
  std::vector<uint32_t> componentsEnd;

  void List(RectTransform& rt, uint32_t parent) {
    GameObject* go = rt.gameObject();
    const LayoutLinks& links = rt.layoutLinks();
    const auto at = static_cast<uint32_t>(nodes.size());
    bool open = go->activeInHierarchy() || !go->scene();
    nodes.push_back({&rt, go, links.fitter, links.group, parent, at + 1, open});
    for (const auto& c : go->components())
      if (!c->isDestroying()) components.push_back(c.get());
    componentsEnd.push_back(static_cast<uint32_t>(components.size()));
    // Its place is read back from its transform: a move marks it from now on.
    rt.transform()->WatchForUi();
    Watch(links, at != parent && nodes[parent].group);
    if (open)
      for (RectTransform* crt : links.children) List(*crt, at);
    nodes[at].end = static_cast<uint32_t>(nodes.size());
  }

  void Watch(const LayoutLinks& links, bool inGroup) {
    const bool hinted = inGroup || links.fitter;
    Settings w;
    w.element = links.element;
    w.group = links.group;
    if (links.group) {
      w.line = dynamic_cast<const HorizontalOrVerticalLayoutGroup*>(links.group);
      w.grid = dynamic_cast<const GridLayoutGroup*>(links.group);
    }
    w.fitter = links.fitter;
    if (hinted) {
      w.text = links.text;
      w.image = links.image;
    }
    if (!w.element && !w.group && !w.fitter && !w.text && !w.image) return;
    settings.push_back(std::move(w));
  }

  // Whether listing the tree again would give this list: the same elements
  // in the same order, each open or closed as then, with the same components.
  // Only live objects are read; the kept pointers are only compared.
  bool StillListed(RectTransform& root) const {
    uint32_t at = 0;
    return Same(root, at) && at == nodes.size();
  }
  bool Same(RectTransform& rt, uint32_t& at) const {
    GameObject* go = rt.gameObject();
    if (at >= nodes.size() || nodes[at].rect != &rt || nodes[at].object != go) return false;
    const bool open = go->activeInHierarchy() || !go->scene();
    if (open != nodes[at].listed) return false;
    const uint32_t me = at++;
    // Those not being destroyed, as GetComponent sees them.
    uint32_t k = me == 0 ? 0 : componentsEnd[me - 1];
    for (const auto& c : go->components()) {
      if (c->isDestroying()) continue;
      if (k == componentsEnd[me] || components[k++] != c.get()) return false;
    }
    if (k != componentsEnd[me]) return false;
    if (open)
      for (Transform* child : go->transform().children()) {
        RectTransform* crt = nullptr;
        for (const auto& c : child->gameObject()->components())
          if (!c->isDestroying() && (crt = ComponentCast<RectTransform>(c.get()))) break;
        if (crt && !Same(*crt, at)) return false;
      }
    return nodes[me].end == at;
  }

  // After a pass: what it read, to tell a later change by.
  void Remember() {
    for (Settings& w : settings) w.Remember();
  }
  bool SettingsMoved() const {
    for (const Settings& w : settings)
      if (w.Moved()) return true;
    return false;
  }
};

LayoutTreeSlot::LayoutTreeSlot() = default;
LayoutTreeSlot::LayoutTreeSlot(const LayoutTreeSlot&) {}
LayoutTreeSlot& LayoutTreeSlot::operator=(const LayoutTreeSlot&) {
  tree.reset();
  return *this;
}
LayoutTreeSlot::~LayoutTreeSlot() = default;

namespace {
// The same steps as Visit, in the same order, without walking the links.
// Marked only: an element is laid out again when it was marked, was off at
// the last pass, or its parent's rectangle changed or arranges its children;
// any other branch would come out as the last pass left it.
void Pass(LayoutTree& tree, const UIRect& top, bool markedOnly) {
  bool relist = false;
  const size_t n = tree.nodes.size();
  tree.laidOut.resize(n, 0);
  tree.moved.resize(n, 0);
  for (size_t i = 0; i < n;) {
    const LayoutTree::Node& node = tree.nodes[i];
    const UIRect& parent = i == 0 ? top : tree.rects[node.parent];
    GameObject* go = node.object;
    if (!go->activeInHierarchy() && go->scene()) {
      std::fill(tree.laidOut.begin() + static_cast<std::ptrdiff_t>(i),
                tree.laidOut.begin() + node.end, uint8_t{0});
      i = node.end;
      continue;
    }
    if (!node.listed) {
      Visit(*node.rect, parent);
      relist = true;
      i = node.end;
      continue;
    }
    if (markedOnly && i != 0 && tree.laidOut[i] && !tree.marked[i] && !tree.moved[node.parent]) {
      const LayoutGroup* arranger = tree.nodes[node.parent].group;
      if (!arranger || !arranger->enabled()) {
        i = node.end;
        continue;
      }
    }
    RectTransform& rt = *node.rect;
    if (auto* f = node.fitter; f && f->enabled()) f->Fit();
    rt.ApplyWithin(parent);
    const UIRect mine = rt.RectWithin(parent);
    tree.moved[i] = !tree.laidOut[i] || std::memcmp(&mine, &tree.rects[i], sizeof mine) != 0;
    tree.rects[i] = mine;
    tree.laidOut[i] = 1;
    if (auto* g = node.group; g && g->enabled()) g->ArrangeWithin(rt, mine);
    ++i;
  }
  tree.Remember();
  if (relist) tree.version = 0;
}
}  // namespace

void LayoutRebuilder::Rebuild(RectTransform& root) {
  const UIRect top = root.parentRect();
  if (!gKeepLookups) {
    Visit(root, top);
    return;
  }
  std::unique_ptr<LayoutTree>& kept = root.layoutTree().tree;
  if (!kept) kept = std::make_unique<LayoutTree>();
  LayoutTree& tree = *kept;
  if (tree.version != SceneStructure::version()) {
    tree.nodes.clear();
    tree.settings.clear();
    tree.components.clear();
    tree.componentsEnd.clear();
    tree.List(root, 0);
    tree.rects.resize(tree.nodes.size());
    tree.laidOut.assign(tree.nodes.size(), 0);
    tree.version = SceneStructure::version();
  }
  Pass(tree, top, false);
}

bool LayoutRebuilder::RebuildIfChanged(RectTransform& root) {
  Transform* t = root.transform();
  if (!t) return false;
  LayoutTree* kept = root.layoutTree().tree.get();
  // A tree waiting to be listed again does not know every setting yet. Only
  // an unmarked tree's settings are read: a mark may mean elements are gone.
  if (gKeepLookups && kept && kept->version != 0 && !t->uiChanged() && !kept->SettingsMoved())
    return false;
  // A change of the scenes' structure elsewhere (a bullet made, a damage
  // number gone) leaves this tree as it was listed: it is checked before its
  // settings are read, which a changed tree may no longer hold.
  if (gKeepLookups && kept && kept->version != 0 && kept->version != SceneStructure::version() &&
      kept->laidOut.size() == kept->nodes.size() && kept->StillListed(root))
    kept->version = SceneStructure::version();
  // A tree listed as the scene stands, with every setting as the last pass
  // read it, needs only its marked branches laid out again.
  const bool markedOnly = gKeepLookups && kept && kept->version != 0 &&
                          kept->version == SceneStructure::version() &&
                          kept->laidOut.size() == kept->nodes.size() && !kept->SettingsMoved();
  if (markedOnly) {
    kept->marked.resize(kept->nodes.size());
    for (size_t i = 0; i < kept->nodes.size(); ++i)
      kept->marked[i] = kept->nodes[i].rect->transform()->uiChanged();
  }
  // Cleared first: whatever the pass itself moves marks the canvas again, so
  // the next pass runs too, until a pass changes nothing.
  t->ClearUiChanged();
  if (markedOnly)
    Pass(*kept, root.parentRect(), true);
  else
    Rebuild(root);
  return true;
}

}  // namespace platform
