#include "platform/ui/TextMesh.h"

#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

void TextMesh::Awake() {
  static const bool installed = [] {
    Overlay::AddWorldSource(
        [](const Camera& cam, std::vector<WorldQuadBatch>& out) { PopulateWorld(cam, out); });
    return true;
  }();
  (void)installed;
}

void TextMesh::OnEnable() {
  if (Engine* e = engine()) e->Active<TextMesh>().Add(this);
}

void TextMesh::OnDisable() {
  if (Engine* e = engine()) e->Active<TextMesh>().Remove(this);
}

void TextMesh::Populate(std::vector<OverlayQuad>& out) const {
  // The UI text does the layout; it is never attached to an object.
  Text layout;
  layout.text = text;
  layout.fontSize = fontSize;
  layout.lineSpacing = lineSpacing;
  layout.richText = richText;
  layout.color = color;
  layout.horizontalOverflow = HorizontalWrapMode::Overflow;
  layout.verticalOverflow = VerticalWrapMode::Overflow;
  int row = static_cast<int>(anchor) / 3, col = static_cast<int>(anchor) % 3;
  layout.alignment = static_cast<TextAnchor>(row * 3 + static_cast<int>(alignment));
  float width = 0, height = 0;
  for (const Text::Line& l : layout.Layout(0)) {
    width = std::max(width, l.width);
    height += l.height;
  }
  // The block around the origin, placed by the anchor.
  UIRect r{-width * 0.5f * col, -height * 0.5f * (2 - row), width, height};
  layout.PopulateRect(r, nullptr, out, 1);
}

void TextMesh::PopulateWorld(const Camera& camera, std::vector<WorldQuadBatch>& out) {
  Engine* e = Engine::Current();
  if (!e) return;
  for (TextMesh* tm : e->Active<TextMesh>().Items()) {
    if (tm->text.empty()) continue;
    if (!(camera.cullingMask & (1 << tm->gameObject()->layer()))) continue;
    WorldQuadBatch batch;
    float u = tm->unitsPerPixel();
    batch.model = tm->transform()->localToWorldMatrix() *
                  Matrix4x4::TRS({}, Quaternion::identity(), {u, u, u});
    tm->Populate(batch.quads);
    if (!batch.quads.empty()) out.push_back(std::move(batch));
  }
}

}  // namespace platform
