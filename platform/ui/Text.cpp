#include "platform/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Font.h"

namespace platform {
namespace {

std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(U'?');  // broken byte: shown, never read past the end
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

void EncodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool ParseHtmlColor(const std::string& s, Color& out) {
  struct Named {
    const char* name;
    Color c;
  };
  static const Named names[] = {{"white", Color::white()},   {"black", Color::black()},
                                {"red", Color::red()},       {"green", Color::green()},
                                {"blue", Color::blue()},     {"yellow", Color::yellow()},
                                {"grey", Color::gray()},     {"gray", Color::gray()},
                                {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}}};
  for (const Named& n : names)
    if (s == n.name) {
      out = n.c;
      return true;
    }
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  auto channel = [&](size_t at) {
    return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
  return true;
}

std::vector<Text::Glyph> Text::Parse() const {
  std::vector<char32_t> cps = DecodeUtf8(text);
  std::vector<Glyph> out;
  std::vector<float> sizes{fontSize};
  std::vector<Color> colors;
  auto tagAt = [&](size_t i, std::string& tag) {
    size_t j = i + 1;
    tag.clear();
    while (j < cps.size() && cps[j] != U'>' && cps[j] != U'<' && j - i < 40) {
      if (cps[j] > 0x7F) return size_t{0};
      tag += static_cast<char>(cps[j++]);
    }
    return j < cps.size() && cps[j] == U'>' ? j : size_t{0};
  };
  for (size_t i = 0; i < cps.size(); ++i) {
    if (richText && cps[i] == U'<') {
      std::string tag;
      size_t end = tagAt(i, tag);
      bool known = false;
      if (end) {
        if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
          known = true;
        } else if (tag == "/size") {
          known = true;
          if (sizes.size() > 1) sizes.pop_back();
        } else if (tag == "/color") {
          known = true;
          if (!colors.empty()) colors.pop_back();
        } else if (tag.rfind("size=", 0) == 0) {
          std::string v = tag.substr(5);
          bool percent = !v.empty() && v.back() == '%';
          if (percent) v.pop_back();
          char* stop = nullptr;
          double n = std::strtod(v.c_str(), &stop);
          if (!v.empty() && stop && *stop == 0 && n >= 0) {
            known = true;
            // A percentage is of the label's own size, as the rich labels do.
            sizes.push_back(percent ? fontSize * static_cast<float>(n) / 100.0f
                                    : static_cast<float>(n));
          }
        } else if (tag.rfind("color=", 0) == 0) {
          std::string v = tag.substr(6);
          if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
          Color c;
          if (ParseHtmlColor(v, c)) {
            known = true;
            colors.push_back(c);
          }
        }
      }
      if (known) {
        i = end;
        continue;
      }
    }
    Glyph g;
    g.cp = cps[i];
    g.size = sizes.back();
    if (!colors.empty()) {
      g.color = colors.back();
      g.hasColor = true;
    }
    out.push_back(g);
  }
  return out;
}

std::vector<Text::Line> Text::Layout(float maxWidth) const {
  const Font& font = Font::Default();
  std::vector<Glyph> glyphs = Parse();
  for (Glyph& g : glyphs) g.advance = g.cp == U'\n' ? 0 : font.Advance(g.cp, g.size);
  bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && maxWidth > 0;

  std::vector<Line> lines(1);
  auto finish = [&](Line& line) {
    float x = 0, maxSize = 0;
    for (Glyph& g : line.glyphs) {
      g.x = x;
      x += g.advance;
      maxSize = std::max(maxSize, g.size);
    }
    // Trailing blanks take no room at a wrap.
    float w = x;
    for (auto it = line.glyphs.rbegin(); it != line.glyphs.rend() && it->cp == U' '; ++it)
      w -= it->advance;
    line.width = w;
    if (maxSize == 0) maxSize = fontSize;
    line.height = font.LineHeight(maxSize) * lineSpacing;
    line.ascent = font.Ascent(maxSize);
  };

  size_t i = 0;
  while (i < glyphs.size()) {
    if (glyphs[i].cp == U'\n') {
      lines.emplace_back();
      ++i;
      continue;
    }
    // One word with the blanks after it.
    size_t j = i;
    float wordWidth = 0;
    while (j < glyphs.size() && glyphs[j].cp != U' ' && glyphs[j].cp != U'\n')
      wordWidth += glyphs[j++].advance;
    size_t k = j;
    while (k < glyphs.size() && glyphs[k].cp == U' ') ++k;
    Line* line = &lines.back();
    float lineWidth = 0;
    for (const Glyph& g : line->glyphs) lineWidth += g.advance;
    float trimmed = lineWidth;
    for (auto it = line->glyphs.rbegin(); it != line->glyphs.rend() && it->cp == U' '; ++it)
      trimmed -= it->advance;
    if (wrap && !line->glyphs.empty() && trimmed > 0 && lineWidth + wordWidth > maxWidth + 1e-3f) {
      // Blanks at the end of a wrapped line are dropped.
      while (!line->glyphs.empty() && line->glyphs.back().cp == U' ') line->glyphs.pop_back();
      lines.emplace_back();
      line = &lines.back();
      lineWidth = 0;
    }
    if (wrap && wordWidth > maxWidth && line->glyphs.empty()) {
      // A word wider than the label breaks between characters.
      float x = 0;
      for (size_t m = i; m < j; ++m) {
        if (x + glyphs[m].advance > maxWidth + 1e-3f && !lines.back().glyphs.empty()) {
          lines.emplace_back();
          x = 0;
        }
        lines.back().glyphs.push_back(glyphs[m]);
        x += glyphs[m].advance;
      }
    } else {
      line->glyphs.insert(line->glyphs.end(), glyphs.begin() + static_cast<long>(i),
                          glyphs.begin() + static_cast<long>(j));
    }
    lines.back().glyphs.insert(lines.back().glyphs.end(), glyphs.begin() + static_cast<long>(j),
                               glyphs.begin() + static_cast<long>(k));
    i = k;
  }
  for (Line& l : lines) finish(l);
  return lines;
}

float Text::preferredWidth() const {
  float w = 0;
  for (const Line& l : Layout(0)) w = std::max(w, l.width);
  return w;
}

float Text::preferredHeight() const {
  float h = 0;
  for (const Line& l : Layout(rectTransform()->rect().width)) h += l.height;
  return h;
}

std::vector<std::string> Text::Lines() const {
  std::vector<std::string> out;
  for (const Line& l : Layout(rectTransform()->rect().width)) {
    std::string s;
    for (const Glyph& g : l.glyphs) EncodeUtf8(g.cp, s);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(s);
  }
  return out;
}

std::string Text::PlainText() const {
  std::string s;
  for (const Glyph& g : Parse()) EncodeUtf8(g.cp, s);
  return s;
}

void Text::Populate(std::vector<UIQuad>& out, float alpha) const {
  PopulateRect(rectTransform()->rect(), &gameObject()->transform(), out, alpha);
}

void Text::PopulateRect(UIRect r, const Transform* t, std::vector<UIQuad>& out,
                        float alpha) const {
  const Font& font = Font::Default();
  if (!font.loaded()) return;
  std::vector<Line> lines = Layout(r.width);
  float total = 0;
  for (const Line& l : lines) total += l.height;
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total * 0.5f : r.yMin() + total;
  float y = top;
  // The outline of every letter goes first, so no outline covers a neighbour's fill.
  const bool outlined = outlineColor.a > 0 && outlineWidth > 0;
  std::vector<UIQuad> fills;
  std::vector<UIQuad>& letters = outlined ? fills : out;
  const float w = outlineWidth;
  const Vector2 diagonals[4] = {{w, w}, {w, -w}, {-w, w}, {-w, -w}};
  for (const Line& l : lines) {
    if (verticalOverflow == VerticalWrapMode::Truncate && y - l.height < r.yMin() - 0.5f &&
        &l != &lines.front())
      break;
    float baseline = y - l.ascent;
    float x0 = col == 0 ? r.xMin() : col == 1 ? r.center().x - l.width * 0.5f : r.xMax() - l.width;
    for (const Glyph& g : l.glyphs) {
      Font::GlyphQuad gq;
      if (!font.Glyph(g.cp, g.size, gq)) continue;
      Color c = g.hasColor ? g.color * tintColor : color * tintColor;
      c.a *= alpha;
      UIQuad q;
      Vector3 corners[4] = {{x0 + g.x + gq.min.x, baseline + gq.min.y, 0},
                            {x0 + g.x + gq.min.x, baseline + gq.max.y, 0},
                            {x0 + g.x + gq.max.x, baseline + gq.max.y, 0},
                            {x0 + g.x + gq.max.x, baseline + gq.min.y, 0}};
      Vector2 uvs[4] = {{gq.uvMin.x, gq.uvMin.y},
                        {gq.uvMin.x, gq.uvMax.y},
                        {gq.uvMax.x, gq.uvMax.y},
                        {gq.uvMax.x, gq.uvMin.y}};
      auto place = [&](Vector2 shift) {
        for (int k = 0; k < 4; ++k) {
          const Vector3 p{corners[k].x + shift.x, corners[k].y + shift.y, 0};
          q.pos[k] = t ? CanvasRenderer::ToQuadSpace(t->TransformPoint(p)) : Vector2{p.x, p.y};
          q.uv[k] = uvs[k];
        }
      };
      q.texture = font.atlas();
      if (outlined) {
        q.color = outlineColor;
        q.color.a *= c.a;
        for (const Vector2& d : diagonals) {
          place(d);
          out.push_back(q);
        }
      }
      place({0, 0});
      q.color = c;
      letters.push_back(q);
    }
    y -= l.height;
  }
  if (outlined) out.insert(out.end(), fills.begin(), fills.end());
}

}  // namespace platform
