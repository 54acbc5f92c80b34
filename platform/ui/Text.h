#pragma once
// A text label: DejaVu at a size, colour, alignment, wrapping, line spacing,
// preferred size, and (with richText) the tags <size=N%>, <size=N>,
// <color=#RRGGBB[AA]> or <color=name>, <b> and <i> (the last two are accepted
// and drawn plain). A tag the label does not know stays visible as text.
#include <string>
#include <vector>

#include "platform/serial/Fields.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Font;

class Text : public Graphic {
  PLATFORM_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool richText = true;
  float lineSpacing = 1;
  // Drawn behind the letters, this far out on each diagonal (canvas units),
  // so a text reads over light and dark ground alike; off while transparent.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 3;

  Text() { raycastTarget = false; }

  // Width of the longest line with no wrapping; height of the lines when
  // wrapped at the current width. Both in canvas units.
  float preferredWidth() const;
  float preferredHeight() const;
  // The text of each laid-out line (tags removed), for tests and tools.
  std::vector<std::string> Lines() const;
  // The text without its rich-text tags.
  std::string PlainText() const;

  void Populate(std::vector<UIQuad>& out, float alpha) const override;
  // The quads of the text laid out in `r`: corners through `t` into the
  // canvas's quad space, or left in r's own space when t is null.
  void PopulateRect(UIRect r, const Transform* t, std::vector<UIQuad>& out, float alpha) const;

  struct Glyph {
    char32_t cp = 0;
    float size = 0;
    Color color;
    bool hasColor = false;
    float x = 0, advance = 0;
  };
  struct Line {
    std::vector<Glyph> glyphs;
    float width = 0;
    float height = 0;
    float ascent = 0;
  };
  // Lays the text out, wrapping at maxWidth when wrapping is on and maxWidth > 0.
  std::vector<Line> Layout(float maxWidth) const;

  template <class V>
  void Fields(V& v) {
    Graphic::Fields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("richText", richText);
    v("lineSpacing", lineSpacing);
    v("alignment", alignment);
    v("horizontalOverflow", horizontalOverflow);
    v("verticalOverflow", verticalOverflow);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
  }

 private:
  std::vector<Glyph> Parse() const;
};

// Reads "#RRGGBB", "#RRGGBBAA" or a colour name; false when it is neither.
bool ParseHtmlColor(const std::string& s, Color& out);

}  // namespace platform

GATERUN_ENUM_NAMES(platform::TextAnchor, {UpperLeft, "UpperLeft"}, {UpperCenter, "UpperCenter"},
                   {UpperRight, "UpperRight"}, {MiddleLeft, "MiddleLeft"},
                   {MiddleCenter, "MiddleCenter"}, {MiddleRight, "MiddleRight"},
                   {LowerLeft, "LowerLeft"}, {LowerCenter, "LowerCenter"},
                   {LowerRight, "LowerRight"});
