#pragma once
// Text in the 3D world (floor texts, map labels): the UI text's layout and
// rich-text tags, drawn flat in the object's x-y plane, readable from a camera
// looking along the object's forward axis. One font pixel is characterSize / 10
// world units before the object's scale. Drawn by every camera whose culling
// mask holds the object's layer, depth-tested with the transparent renderers.
#include <string>
#include <vector>

#include "platform/ui/Text.h"

namespace platform {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
  PLATFORM_COMPONENT(TextMesh)
 public:
  std::string text;
  float fontSize = 14;
  float characterSize = 1;
  float lineSpacing = 1;
  // Where the object's origin sits on the text's block.
  TextAnchor anchor = TextAnchor::MiddleCenter;
  // How lines line up with each other.
  TextAlignment alignment = TextAlignment::Center;
  Color color = Color::white();
  bool richText = true;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

  // World units per font pixel, before the object's scale.
  float unitsPerPixel() const { return characterSize * 0.1f; }
  // The text's quads in font pixels, the object's origin at `anchor`.
  void Populate(std::vector<OverlayQuad>& out) const;
  // Every active text mesh of the current engine that `camera` sees.
  static void PopulateWorld(const Camera& camera, std::vector<WorldQuadBatch>& out);

  template <class V>
  void Fields(V& v) {
    v("text", text);
    v("fontSize", fontSize);
    v("characterSize", characterSize);
    v("lineSpacing", lineSpacing);
    v("anchor", anchor);
    v("alignment", alignment);
    v("color", color);
    v("richText", richText);
  }
};

}  // namespace platform

GATERUN_ENUM_NAMES(platform::TextAlignment, {Left, "Left"}, {Center, "Center"},
                   {Right, "Right"});
