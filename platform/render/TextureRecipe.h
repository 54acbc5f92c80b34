#pragma once
// Pictures made from a few primitives, as sounds are synthesized from
// recipes: the game ships no image files. A recipe is authored as
//   {"asset": "Texture", "width": 64, "height": 16, "background": {...},
//    "shapes": [ {"shape": "RoundedRectangle", "radius": 8, "color": {...}},
//                {"shape": "Text", "text": "+", "size": 12} ],
//    "pixelsPerUnit": 100}
// Shapes are painted in order over the background (blended by alpha); a
// shape's rectangle is in pixels from the bottom-left and defaults to the
// whole picture. Edges are anti-aliased.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Texture2D.h"
#include "platform/serial/Fields.h"

namespace platform {

enum class RecipeShape { Rectangle, RoundedRectangle, Circle, Ring, Gradient, Text };

struct RecipeRect {
  float x = 0, y = 0, width = -1, height = -1;  // a negative size: to the picture's edge
  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
    v("width", width);
    v("height", height);
  }
};

struct ShapeRecipe {
  RecipeShape shape = RecipeShape::Rectangle;
  RecipeRect rect;
  Color color = Color::white();
  // Gradient: from `color` to `color2`, left to right or (vertical) bottom to top.
  Color color2 = Color::white();
  bool vertical = false;
  float radius = 0;     // corner radius of a rounded rectangle
  float thickness = 2;  // ring width, inwards from the edge
  std::string text;     // Text: drawn centred in the rectangle
  float size = 0;       // Text: pixel size; 0 fits the rectangle's height

  template <class V>
  void Fields(V& v) {
    v("shape", shape);
    v("rect", rect);
    v("color", color);
    v("color2", color2);
    v("vertical", vertical);
    v("radius", radius);
    v("thickness", thickness);
    v("text", text);
    v("size", size);
  }
};

struct TextureRecipe {
  std::string asset = "Texture";
  int width = 64;
  int height = 64;
  Color background = Color::clear();
  std::vector<ShapeRecipe> shapes;
  bool pointFilter = false;
  bool clamp = true;
  float pixelsPerUnit = 100;  // when used as a sprite

  template <class V>
  void Fields(V& v) {
    v("asset", asset);
    v("width", width);
    v("height", height);
    v("background", background);
    v("shapes", shapes);
    v("pointFilter", pointFilter);
    v("clamp", clamp);
    v("pixelsPerUnit", pixelsPerUnit);
  }

  // The largest picture a recipe may ask for, so content cannot exhaust memory.
  static constexpr int kMaxSize = 2048;

  // The picture, sized at once (out-of-range sizes clamp to 1..kMaxSize) and
  // painted from a copy of this recipe when its pixels are first needed.
  std::shared_ptr<Texture2D> Paint(const std::string& name) const;
};

}  // namespace platform

GATERUN_ENUM_NAMES(platform::RecipeShape, {Rectangle, "Rectangle"},
                   {RoundedRectangle, "RoundedRectangle"}, {Circle, "Circle"}, {Ring, "Ring"},
                   {Gradient, "Gradient"}, {Text, "Text"});
