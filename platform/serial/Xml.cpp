/*
 * Turns floats and doubles into text and back, and wraps pugixml for the templates in Xml.h, which
 * do the per-type work. On writing, those templates format numbers here, check text with
 * IsXmlSafeText and hand the finished tree to SaveXmlDocument. On reading, ParseXmlText builds the
 * tree and FindFirstElement picks the element to read from it. Nothing is kept between calls;
 * parse errors go to the caller's context.
 */
#include "platform/serial/Xml.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace platform::serial {
namespace {

// Shortest round-trip digits laid out as .NET's "R" does: fixed notation
// unless the decimal point would sit more than `precision` places right of
// the first digit or more than three left of it ("1E+07", "1E-05").
template <class F>
std::string FormatShortest(F value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const bool negative = text.front() == '-';
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The exponent text carries its sign, as in "+03", which atoi accepts; the copy gives it the
  // terminating null it needs.
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  const int pointAt = exponent + 1;  // digits before the decimal point
  std::string out = negative ? "-" : "";
  // For a float (precision 7), 1234.5 has digits "12345" and pointAt 4, giving "1234.5". 1e7 has
  // pointAt 8 and becomes "1E+07". 0.0001 has pointAt -3 and stays "0.0001", while 0.00001 has -4
  // and becomes "1E-05".
  if (pointAt > precision || pointAt < -3) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
  } else if (pointAt <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
  } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
           digits.substr(static_cast<std::size_t>(pointAt));
  }
  return out;
}

// Writes out only on success, so a failed read leaves the caller's value as it was.
template <class F>
bool ParseNumber(std::string_view text, F& out) {
  text = TrimXmlSpace(text);
  // from_chars rejects a leading plus sign.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text == "INF" || text == "Infinity") {
    out = std::numeric_limits<F>::infinity();
    return true;
  }
  if (text == "-INF" || text == "-Infinity") {
    out = -std::numeric_limits<F>::infinity();
    return true;
  }
  if (text == "NaN") {
    out = std::numeric_limits<F>::quiet_NaN();
    return true;
  }
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) ||
                        text.front() == '-' || text.front() == '.')) {
    return false;
  }
  F value{};
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The whole text must be used up: "1.5x" stops early and fails, and so does a value out of range
  // for F.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  out = value;
  return true;
}

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

std::string FormatXmlFloat(float value) { return FormatShortest(value, 7); }
// The precision only picks the notation and never rounds: 0.1 + 0.2 still gives all of
// "0.30000000000000004".
std::string FormatXmlDouble(double value) { return FormatShortest(value, 15); }
bool ParseXmlFloat(std::string_view text, float& out) { return ParseNumber(text, out); }
bool ParseXmlDouble(std::string_view text, double& out) { return ParseNumber(text, out); }

// The result points into the caller's text, so it must not outlive it.
std::string_view TrimXmlSpace(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsXmlSafeText(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would fail the test below
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') return false;
  }
  return true;
}

std::string SaveXmlDocument(const pugi::xml_document& doc) {
  StringWriter writer;
  doc.save(writer, "\t", pugi::format_indent | pugi::format_write_bom | pugi::format_no_declaration,
           pugi::encoding_utf8);
  // pugixml ends indented output with a line feed, which the layout leaves out.
  if (!writer.text.empty() && writer.text.back() == '\n') writer.text.pop_back();
  return writer.text;
}

// parse_ws_pcdata_single keeps text made only of spaces when it is an element's sole content, so
// such a string survives a reload. load_buffer copies the text, so doc may outlive it.
bool ParseXmlText(std::string_view text, pugi::xml_document& doc, ReadContext& ctx) {
  // Line ends are kept as written: the writer leaves a carriage return in
  // text as it is, so folding it into a line feed here would change a value
  // between one save and the next.
  const pugi::xml_parse_result result = doc.load_buffer(
      text.data(), text.size(),
      (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single | pugi::parse_fragment,
      pugi::encoding_utf8);
  if (result) return true;
  ctx.Error(std::string("XML does not parse: ") + result.description() + " at offset " +
            std::to_string(result.offset));
  return false;
}

pugi::xml_node FindFirstElement(const pugi::xml_node& start, std::string_view name) {
  // Walks without recursion: a damaged document may nest very deep.
  pugi::xml_node node = start.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      if (name == node.name()) return node;
      if (node.first_child()) {
        node = node.first_child();
        continue;
      }
    }
    // With no children to enter, climbs to the nearest ancestor that has a next sibling. Meeting
    // start on the way means the subtree is used up; stopping there keeps the search off start's
    // own siblings.
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (node == start) return {};
    }
    if (node) node = node.next_sibling();
  }
  return {};
}

}  // namespace platform::serial

namespace platform::serial {

std::string XmlNodeText(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

}  // namespace platform::serial
