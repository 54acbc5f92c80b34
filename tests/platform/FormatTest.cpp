#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/text/Format.h"

namespace platform {
namespace {

struct Point {
  int x = 0;
  int y = 0;
  std::string ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};

struct Tile {
  int id = 0;
};
std::string ToString(const Tile& t) { return "tile#" + std::to_string(t.id); }

enum class Lane { Left = 1, Right = 2 };

struct CompositeCase {
  std::string name;
  const char* format;
  std::vector<FormatArg> args;
  std::string expected;
};

TEST(FormatTest, CompositeFormatting) {
  const FormatArg::Formatter echoFormat = [](std::string_view formatString) {
    return "<" + std::string(formatString) + ">";
  };
  const std::vector<CompositeCase> cases = {
      {"plain index", "{0}", {42}, "42"},
      {"float then text", "{0:F1}{1}", {2.5f, "s"}, "2.5s"},
      {"second arg custom format", "{1:0.00}", {1, 3.14159}, "3.14"},
      {"several args out of order", "{3:0}:{5:00} {0}", {"a", 0, 0, 7.4, 0, 5}, "7:05 a"},
      {"arg used twice", "{0}-{0}", {"x"}, "x-x"},
      {"right align", "{0,5}", {42}, "   42"},
      {"left align", "{0,-5}|", {42}, "42   |"},
      {"align with format", "[{0,7:F2}]", {3.14159}, "[   3.14]"},
      {"wider text not cut", "{0,2}", {"long"}, "long"},
      {"spaces after index and alignment", "{0 , -4 :D2}|", {5}, "05  |"},
      {"empty format after colon", "{0:}", {5}, "5"},
      {"brace escapes", "{{{0}}} }}{{", {7}, "{7} }{"},
      {"literal text only", "no holes", {}, "no holes"},
      {"bool", "{0} {1}", {true, false}, "True False"},
      {"null is empty", "[{0}]", {nullptr}, "[]"},
      {"null still padded", "[{0,3}]", {FormatArg()}, "[   ]"},
      {"null const char*", "[{0}]", {static_cast<const char*>(nullptr)}, "[]"},
      {"char is text", "{0}{1}", {'a', std::string("bc")}, "abc"},
      {"text ignores format", "{0:F2}", {"abc"}, "abc"},
      {"bool ignores format", "{0:D3}", {true}, "True"},
      {"member ToString", "{0}", {Point{1, 2}}, "(1, 2)"},
      {"ADL ToString ignores format", "{0:F2}", {Tile{7}}, "tile#7"},
      {"enum prints its number", "{0:D2}", {Lane::Right}, "02"},
      {"custom formatter gets format", "{0,7:abc}", {echoFormat}, "  <abc>"},
      {"padding counts characters", "[{0,3}]", {"\u00e9"}, "[  \u00e9]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Format(c.format, c.args), c.expected);
  }
}

TEST(FormatTest, VariadicHelpers) {
  EXPECT_EQ(Format("{0} {1}", 3, "x"), "3 x");
  EXPECT_EQ(Format(std::string("{1}{0}"), 1, 2u), "21");
  EXPECT_EQ(Fmt("{0:N0} pts", 1234567), "1,234,567 pts");
  EXPECT_EQ(Fmt("plain"), "plain");
}

struct ValueCase {
  std::string name;
  FormatArg arg;
  std::string formatString;
  std::string expected;
};

void ExpectValues(const std::vector<ValueCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " with '" + c.formatString + "'");
    EXPECT_EQ(FormatValue(c.arg, c.formatString), c.expected);
  }
}

// Rounding is half away from zero on the exact binary value, for standard and custom formats.
TEST(FormatTest, RoundsHalfAwayOnExactValue) {
  ExpectValues({
      {"exact tie rounds up", 2.25, "F1", "2.3"},
      {"exact tie 0.125", 0.125, "F2", "0.13"},
      {"ties are not to even", 2.5, "F0", "3"},
      {"negative tie away from zero", -2.5, "F0", "-3"},
      {"0.05 is just above the tie", 0.05, "F1", "0.1"},
      {"1.005 is just below the tie", 1.005, "F2", "1.00"},
      {"0.15 is just below the tie", 0.15, "F1", "0.1"},
      {"9.995 is just below the tie", 9.995, "F2", "9.99"},
      {"custom format uses the same rule", 1.005, "0.00", "1.00"},
      {"custom tie", 2.25, "0.0", "2.3"},
      {"float uses its own value", 2.5f, "F1", "2.5"},
      {"float exact value above tie", 0.15f, "F1", "0.2"},
      {"carry into new digit", 9.96, "F1", "10.0"},
      {"carry through grouping", 999.5, "N0", "1,000"},
      {"negative rounding to zero keeps sign", -0.04, "F1", "-0.0"},
      {"negative zero default", -0.0, "", "-0"},
      {"significant digits", 0.000123456, "G3", "0.000123"},
      {"E rounds mantissa", 1234567.0, "E2", "1.23E+006"},
      {"F shows exact digits", 0.1, "F20", "0.10000000000000000555"},
      {"custom stops at 15 significant digits", 0.1, "0.00000000000000000000",
       "0.10000000000000000000"},
      {"custom float stops at 7", 0.1f, "0.0000000000", "0.1000000000"},
  });
}

TEST(FormatTest, StandardFormats) {
  ExpectValues({
      {"N0", 1234567.5, "N0", "1,234,568"},
      {"N default precision", 1234.5, "N", "1,234.50"},
      {"N negative integer", -1234567, "N2", "-1,234,567.00"},
      {"n lower case", 1234.5, "n1", "1,234.5"},
      {"D2", 5, "D2", "05"},
      {"D2 negative", -5, "D2", "-05"},
      {"D wider than precision", 12345, "D2", "12345"},
      {"D int64 min", std::numeric_limits<std::int64_t>::min(), "D", "-9223372036854775808"},
      {"D uint64 max", std::numeric_limits<std::uint64_t>::max(), "d", "18446744073709551615"},
      {"F integer", 5, "F", "5.00"},
      {"F negative integer", -1, "F3", "-1.000"},
      {"F0 double", 1234.5678, "F0", "1235"},
      {"E default", 1234567.8, "E", "1.234568E+006"},
      {"e lower negative exponent", -0.00012345, "e2", "-1.23e-004"},
      {"E0 integer", 12345, "E0", "1E+004"},
      {"E zero", 0.0, "E", "0.000000E+000"},
      {"E big exponent", 1e300, "E1", "1.0E+300"},
      {"G3 integer", 12345, "G3", "1.23E+04"},
      {"G integer wide precision", 123, "G5", "123"},
      {"G double", 123456789.0, "G", "123456789"},
      {"G small", 0.0001, "G", "0.0001"},
      {"g switches below 1e-4", 1.5e-5, "g", "1.5e-05"},
      {"G precision past double", 0.1, "G17", "0.10000000000000001"},
      {"P default", 0.125, "P", "12.50 %"},
      {"P0 negative", -0.5, "P0", "-50 %"},
      {"P integer", 1, "P1", "100.0 %"},
      {"P groups", 12.3456, "P1", "1,234.6 %"},
      {"X", 255, "X", "FF"},
      {"x padded", 255, "x4", "00ff"},
      {"X negative int keeps int width", -1, "X", "FFFFFFFF"},
      {"X negative int64", std::int64_t{-1}, "X", "FFFFFFFFFFFFFFFF"},
      {"X negative int8", std::int8_t{-1}, "X", "FF"},
      {"X uint64 max", std::numeric_limits<std::uint64_t>::max(), "X", "FFFFFFFFFFFFFFFF"},
      {"B", 5, "B8", "00000101"},
      {"R", 0.30000000000000004, "R", "0.30000000000000004"},
      {"r lower exponent", 1e21, "r", "1e+21"},
      {"C", 1234.5, "C", "\u00a41,234.50"},
      {"C negative", -2.0, "C0", "(\u00a42)"},
      {"NaN ignores format", std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
  });
}

TEST(FormatTest, DefaultTexts) {
  ExpectValues({
      {"int", 42, "", "42"},
      {"negative int", -7, "", "-7"},
      {"uint64 max", std::numeric_limits<std::uint64_t>::max(), "", "18446744073709551615"},
      {"float shortest", 0.1f, "", "0.1"},
      {"double shortest", 0.1, "", "0.1"},
      {"float widened to double", static_cast<double>(0.1f), "", "0.10000000149011612"},
      {"float max", std::numeric_limits<float>::max(), "", "3.4028235E+38"},
      {"float exponent threshold", 1e7f, "", "1E+07"},
      {"float below threshold", 1234567.0f, "", "1234567"},
      {"double large", 1e21, "", "1E+21"},
      {"double small", 1.5e-5, "", "1.5E-05"},
      {"double whole", 100.0, "", "100"},
      {"few digits stay fixed", -60.0, "", "-60"},
      {"double max", std::numeric_limits<double>::max(), "", "1.7976931348623157E+308"},
      {"denormal min", std::numeric_limits<double>::denorm_min(), "", "5E-324"},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), "", "NaN"},
      {"Infinity", std::numeric_limits<float>::infinity(), "", "Infinity"},
      {"-Infinity", -std::numeric_limits<double>::infinity(), "", "-Infinity"},
      {"zero", 0.0, "", "0"},
      {"true", true, "", "True"},
      {"false", false, "", "False"},
      {"null", nullptr, "", ""},
  });
}

TEST(FormatTest, CustomFormats) {
  ExpectValues({
      {"fixed decimals", 3.14159, "0.00", "3.14"},
      {"grouping", 1234567.891, "#,##0.00", "1,234,567.89"},
      {"grouping between zeros", 1234, "0,0", "1,234"},
      {"trailing commas scale", 1234567890, "#,##0,,M", "1,235M"},
      {"zero with only #", 0, "#", ""},
      {"no leading zero", 0.5, "#.##", ".5"},
      {"optional decimals dropped", 2.0, "0.##", "2"},
      {"forced integer zeros", -42, "00000", "-00042"},
      {"excess digits before first placeholder", 12345, "#0", "12345"},
      {"percent", 0.256, "0%", "26%"},
      {"exponent", 12345, "0.00E+00", "1.23E+04"},
      {"exponent negative only", 0.000123456, "0.###e-0", "1.235e-4"},
      {"exponent of zero", 0, "0E0", "0E0"},
      {"single quotes", 5, "'#'0", "#5"},
      {"double quotes", 5, "\"x\"0", "x5"},
      {"backslash escape", 5, "\\#0", "#5"},
      {"other characters copied", 7, "[0] pts", "[7] pts"},
      {"E without digits is literal", 5, "0 E", "5 E"},
  });
}

TEST(FormatTest, CustomSections) {
  const std::string threeSections = "0.0;(0.0);zero";
  ExpectValues({
      {"positive", 1.25, threeSections, "1.3"},
      {"negative uses second without sign", -1.25, threeSections, "(1.3)"},
      {"zero", 0, threeSections, "zero"},
      {"rounds into zero section", -0.01, threeSections, "zero"},
      {"two sections zero uses first", 0, "0;neg", "0"},
      {"two sections negative", -5, "0;neg", "neg"},
      {"empty negative section uses first with sign", -5, "0;;z", "-5"},
      {"explicit signs", 5, "+0;-0", "+5"},
      {"explicit negative sign", -5, "+0;-0", "-5"},
      {"quoted semicolon is not a section", 5, "0';'x", "5;x"},
      {"integer rounding to zero has no sign", -4, "0,", "0"},
  });
}

struct ErrorCase {
  std::string name;
  const char* format;
  std::vector<FormatArg> args;
  FormatError::Kind kind;
  std::string message;
};

TEST(FormatTest, Errors) {
  const std::string badFormat = "Input string was not in a correct format.";
  const std::string badSpecifier = "Format specifier was invalid.";
  const std::vector<ErrorCase> cases = {
      {"index past args",
       "{0}",
       {},
       FormatError::Format,
       "Index (zero based) must be greater than or equal to zero and less than the size of the "
       "argument list."},
      {"lone open brace", "{", {1}, FormatError::Format, badFormat},
      {"lone close brace", "a}b", {1}, FormatError::Format, badFormat},
      {"not an index", "{x}", {1}, FormatError::Format, badFormat},
      {"space before index", "{ 0}", {1}, FormatError::Format, badFormat},
      {"unclosed hole", "{0", {1}, FormatError::Format, badFormat},
      {"unclosed format", "{0:F2", {1}, FormatError::Format, badFormat},
      {"missing alignment", "{0,}", {1}, FormatError::Format, badFormat},
      {"brace inside format", "{0:{}", {1}, FormatError::Format, badFormat},
      {"huge index", "{1000000}", {1}, FormatError::Format, badFormat},
      {"D on double", "{0:D}", {2.5}, FormatError::Format, badSpecifier},
      {"X on float", "{0:X}", {2.5f}, FormatError::Format, badSpecifier},
      {"unknown letter", "{0:Q}", {5}, FormatError::Format, badSpecifier},
      {"R on integer", "{0:R}", {5}, FormatError::Format, badSpecifier},
      {"null format",
       nullptr,
       {1},
       FormatError::ArgumentNull,
       "Value cannot be null. (Parameter 'format')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Format(c.format, c.args);
      ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.kind, c.kind);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A huge precision is clamped, not honoured with a gigabyte of digits.
TEST(FormatTest, PrecisionIsCappedAndReported) {
  EXPECT_EQ(Format("{0:F999999999}", 1.5).size(), 2u + kMaxFormatPrecision);
  EXPECT_EQ(Format("{0:D500}", 7).size(), static_cast<std::size_t>(kMaxFormatPrecision));
  EXPECT_EQ(Format("{0:X200}", 255).size(), static_cast<std::size_t>(kMaxFormatPrecision));
  EXPECT_EQ(Format("{0:F100}", 0.5).size(), 102u);
  struct Case {
    const char* format;
    std::int64_t largest;
  };
  const Case cases[] = {{"{0} and {1:F2}", 2},         {"{{0:F900}} {0:N101}", 101},
                        {"{0,8:0.00}", -1},            {"plain", -1},
                        {"{0:E3} {1:D999999999}", 999999999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(LargestFormatPrecision(c.format), c.largest);
  }
}

}  // namespace
}  // namespace platform
