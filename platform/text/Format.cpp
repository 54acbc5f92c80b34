#include "platform/text/Format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the "
    "argument list.";
constexpr const char* kNullFormat = "Value cannot be null. (Parameter 'format')";
constexpr const char* kBadSpecifier = "Format specifier was invalid.";

// Same limits as .NET, so absurd indices and widths fail instead of overflowing.
constexpr int kIndexLimit = 1000000;
constexpr int kWidthLimit = 1000000;
constexpr int kPrecisionLimit = 999999999;

// Significant digits custom formats show for double / float, as .NET does.
constexpr int kDoubleCustomDigits = 15;
constexpr int kFloatCustomDigits = 7;
// Shortest round-trip text switches to exponent notation past this many integer digits.
constexpr int kDoubleGeneralDigits = 15;
constexpr int kFloatGeneralDigits = 7;

[[noreturn]] void ThrowBadFormat() { throw FormatError(FormatError::Format, kBadFormat); }
[[noreturn]] void ThrowBadSpecifier() { throw FormatError(FormatError::Format, kBadSpecifier); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A decimal number as significant digits: value = 0.digits x 10^scale.
// No leading or trailing zeros in digits; zero is empty digits with scale 0.
struct DecimalDigits {
  std::string digits;
  int scale = 0;
  bool negative = false;
  // Doubles keep the sign of a value that rounds to zero ("-0.0"); integers don't.
  bool floating = false;

  bool IsZero() const { return digits.empty(); }
};

void TrimTrailingZeros(DecimalDigits& n) {
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  if (n.digits.empty()) {
    n.scale = 0;
    if (!n.floating) n.negative = false;
  }
}

// Parses to_chars text ("123.456" or "1.5e-05") into digits and scale.
DecimalDigits ParseCharsText(std::string_view text, bool negative) {
  DecimalDigits n;
  n.negative = negative;
  n.floating = true;
  int exponent = 0;
  int intDigits = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      intDigits = static_cast<int>(n.digits.size());
    } else if (c == 'e') {
      std::from_chars(text.data() + i + (text[i + 1] == '+' ? 2 : 1), text.data() + text.size(),
                      exponent);
      break;
    } else {
      n.digits.push_back(c);
    }
  }
  if (intDigits < 0) intDigits = static_cast<int>(n.digits.size());
  n.scale = intDigits + exponent;
  std::size_t lead = 0;
  while (lead < n.digits.size() && n.digits[lead] == '0') ++lead;
  n.digits.erase(0, lead);
  n.scale -= static_cast<int>(lead);
  TrimTrailingZeros(n);
  return n;
}

// Every digit of the binary value: a double m*2^-k has exactly k fraction digits.
DecimalDigits ExactDigits(double v) {
  const bool negative = std::signbit(v);
  const double a = std::fabs(v);
  if (a == 0) {
    DecimalDigits zero;
    zero.negative = negative;
    zero.floating = true;
    return zero;
  }
  int exp2 = 0;
  const double m = std::frexp(a, &exp2);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 53));
  const int lowBit = exp2 - 53 + std::countr_zero(mantissa);
  const int fraction = lowBit < 0 ? -lowBit : 0;
  // 309 integer digits or 1074 fraction digits at most.
  std::array<char, 1400> buf;
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, fraction);
  return ParseCharsText(std::string_view(buf.data(), r.ptr - buf.data()), negative);
}

template <class F>
DecimalDigits ShortestDigits(F v) {
  std::array<char, 64> buf;
  const F a = std::fabs(v);
  if (a == 0) return ExactDigits(static_cast<double>(v));
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::scientific);
  return ParseCharsText(std::string_view(buf.data(), r.ptr - buf.data()), std::signbit(v));
}

DecimalDigits IntegerDigits(std::uint64_t magnitude, bool negative) {
  DecimalDigits n;
  std::array<char, 24> buf;
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude);
  n.digits.assign(buf.data(), r.ptr);
  n.scale = static_cast<int>(n.digits.size());
  n.negative = negative;
  TrimTrailingZeros(n);
  return n;
}

// Keeps the first `keep` significant digits, rounding half away from zero. The
// digits are exact, so a next digit of 5 or more means at or past halfway.
void RoundAt(DecimalDigits& n, int keep) {
  if (keep < 0) {
    n.digits.clear();
  } else if (keep < static_cast<int>(n.digits.size())) {
    const bool up = n.digits[keep] >= '5';
    n.digits.resize(keep);
    if (up) {
      int i = keep - 1;
      while (i >= 0 && n.digits[i] == '9') --i;
      if (i < 0) {
        n.digits = "1";
        ++n.scale;
      } else {
        ++n.digits[i];
        n.digits.resize(i + 1);
      }
    }
  }
  TrimTrailingZeros(n);
}

char DigitAt(const DecimalDigits& n, int index) {
  return (index >= 0 && index < static_cast<int>(n.digits.size())) ? n.digits[index] : '0';
}

void AppendExponent(std::string& out, char letter, int exponent, int minDigits, bool alwaysSign) {
  out += letter;
  if (exponent < 0) {
    out += '-';
  } else if (alwaysSign) {
    out += '+';
  }
  const std::string text = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(text.size()) < minDigits) out.append(minDigits - text.size(), '0');
  out += text;
}

// Integer part, then `decimals` fraction digits ("1,234.50").
void AppendFixed(std::string& out, const DecimalDigits& n, int decimals, bool grouped) {
  const int intDigits = std::max(n.scale, 0);
  if (intDigits == 0) out += '0';
  for (int i = 0; i < intDigits; ++i) {
    if (grouped && i > 0 && (intDigits - i) % 3 == 0) out += ',';
    out += DigitAt(n, i);
  }
  if (decimals > 0) {
    out += '.';
    for (int k = 0; k < decimals; ++k) out += DigitAt(n, n.scale + k);
  }
}

void AppendScientific(std::string& out, const DecimalDigits& n, int decimals, char letter) {
  out += DigitAt(n, 0);
  if (decimals > 0) {
    out += '.';
    for (int k = 1; k <= decimals; ++k) out += DigitAt(n, k);
  }
  AppendExponent(out, letter, n.IsZero() ? 0 : n.scale - 1, 3, true);
}

// "G": fixed notation unless the exponent is below -4 or reaches maxDigits.
void AppendGeneral(std::string& out, const DecimalDigits& n, int maxDigits, char letter) {
  const int size = static_cast<int>(n.digits.size());
  if (!n.IsZero() && (n.scale > maxDigits || n.scale < -3)) {
    out += n.digits[0];
    if (size > 1) {
      out += '.';
      out.append(n.digits, 1);
    }
    AppendExponent(out, letter, n.scale - 1, 2, true);
    return;
  }
  if (n.scale <= 0) {
    out += '0';
    if (size > 0) {
      out += '.';
      out.append(-n.scale, '0');
      out += n.digits;
    }
    return;
  }
  for (int i = 0; i < n.scale; ++i) out += DigitAt(n, i);
  if (size > n.scale) {
    out += '.';
    out.append(n.digits, n.scale);
  }
}

struct StandardFormat {
  char letter = 0;  // 0: custom format
  int precision = -1;
};

StandardFormat ParseStandard(std::string_view formatString) {
  if (formatString.empty()) return {'G', -1};
  if (!IsAsciiLetter(formatString[0])) return {};
  std::int64_t precision = -1;
  for (std::size_t i = 1; i < formatString.size(); ++i) {
    if (!IsDigit(formatString[i])) return {};
    precision = (precision < 0 ? 0 : precision) * 10 + (formatString[i] - '0');
    if (precision > kPrecisionLimit) ThrowBadSpecifier();
  }
  // A precision asks for that many digits; past the cap it only makes memory.
  return {formatString[0], static_cast<int>(std::min<std::int64_t>(precision, kMaxFormatPrecision))};
}

// C, E, F, G (with precision), N, P on exact digits; G without precision on
// the shortest round-trip digits with `generalDigits` as the exponent threshold.
std::string LayoutStandard(DecimalDigits n, StandardFormat standard, int generalDigits) {
  const char upper = ToUpper(standard.letter);
  const bool lower = standard.letter != upper;
  std::string out;
  switch (upper) {
    case 'F':
    case 'N': {
      const int decimals = standard.precision < 0 ? 2 : standard.precision;
      RoundAt(n, n.scale + decimals);
      if (n.negative) out += '-';
      AppendFixed(out, n, decimals, upper == 'N');
      break;
    }
    case 'P': {
      const int decimals = standard.precision < 0 ? 2 : standard.precision;
      if (!n.IsZero()) n.scale += 2;
      RoundAt(n, n.scale + decimals);
      if (n.negative) out += '-';
      AppendFixed(out, n, decimals, true);
      out += " %";
      break;
    }
    case 'C': {
      const int decimals = standard.precision < 0 ? 2 : standard.precision;
      RoundAt(n, n.scale + decimals);
      out += n.negative ? "(\u00A4" : "\u00A4";
      AppendFixed(out, n, decimals, true);
      if (n.negative) out += ')';
      break;
    }
    case 'E': {
      const int decimals = standard.precision < 0 ? 6 : standard.precision;
      RoundAt(n, decimals + 1);
      if (n.negative) out += '-';
      AppendScientific(out, n, decimals, lower ? 'e' : 'E');
      break;
    }
    case 'G': {
      int maxDigits = generalDigits;
      if (standard.precision > 0) {
        RoundAt(n, standard.precision);
        maxDigits = standard.precision;
      }
      if (n.negative) out += '-';
      AppendGeneral(out, n, maxDigits, lower ? 'e' : 'E');
      break;
    }
    default:
      ThrowBadSpecifier();
  }
  return out;
}

// --- custom formats ("#,##0.00;(#,##0.00);zero") ---------------------------

// Index just past a quoted literal or an escape starting at i (i points at the quote / '\').
std::size_t SkipLiteral(std::string_view f, std::size_t i) {
  const char c = f[i];
  if (c == '\\') return std::min(i + 2, f.size());
  const std::size_t close = f.find(c, i + 1);
  return close == std::string_view::npos ? f.size() : close + 1;
}

bool IsPerMille(std::string_view f, std::size_t i) { return f.substr(i, 3) == "\u2030"; }

// 'E' / 'e' starts an exponent when followed by 0, +0 or -0.
bool StartsExponent(std::string_view f, std::size_t i) {
  if (i + 1 < f.size() && f[i + 1] == '0') return true;
  return i + 2 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-') && f[i + 2] == '0';
}

std::array<std::string_view, 3> SplitSections(std::string_view f, int& count) {
  std::array<std::string_view, 3> sections;
  count = 0;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < f.size() && count < 2) {
    const char c = f[i];
    if (c == '\'' || c == '"' || c == '\\') {
      i = SkipLiteral(f, i);
    } else if (c == ';') {
      sections[count++] = f.substr(start, i - start);
      start = ++i;
    } else {
      ++i;
    }
  }
  // The third section ends at the next ';'; anything after it is ignored.
  std::size_t end = start;
  while (end < f.size() && f[end] != ';') {
    end = (f[end] == '\'' || f[end] == '"' || f[end] == '\\') ? SkipLiteral(f, end) : end + 1;
  }
  sections[count++] = f.substr(start, end - start);
  return sections;
}

struct CustomLayout {
  int placeholders = 0;  // '0' and '#' before the exponent
  int intPlaceholders = 0;
  int firstZero = -1;  // placeholder index of the first '0'
  int lastZero = 0;    // placeholder index just past the last '0'
  bool grouped = false;
  int scaleShift = 0;  // powers of ten from %, per mille and scaling commas
  bool scientific = false;
};

CustomLayout AnalyzeSection(std::string_view f) {
  CustomLayout layout;
  int decimalAt = -1;
  int commaAt = -1;  // placeholder count where the latest run of commas sits
  int commaRun = 0;
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    switch (c) {
      case '0':
        if (layout.firstZero < 0) layout.firstZero = layout.placeholders;
        layout.lastZero = ++layout.placeholders;
        break;
      case '#':
        ++layout.placeholders;
        break;
      case '.':
        if (decimalAt < 0) decimalAt = layout.placeholders;
        break;
      case ',':
        if (layout.placeholders > 0 && decimalAt < 0) {
          if (commaAt == layout.placeholders) {
            ++commaRun;
          } else {
            if (commaAt >= 0) layout.grouped = true;
            commaAt = layout.placeholders;
            commaRun = 1;
          }
        }
        break;
      case '%':
        layout.scaleShift += 2;
        break;
      case '\'':
      case '"':
      case '\\':
        i = SkipLiteral(f, i);
        continue;
      case 'E':
      case 'e':
        if (StartsExponent(f, i)) {
          layout.scientific = true;
          ++i;
          if (f[i] == '+' || f[i] == '-') ++i;
          while (i < f.size() && f[i] == '0') ++i;
          continue;
        }
        break;
      default:
        if (IsPerMille(f, i)) {
          layout.scaleShift += 3;
          i += 3;
          continue;
        }
        break;
    }
    ++i;
  }
  layout.intPlaceholders = decimalAt < 0 ? layout.placeholders : decimalAt;
  if (commaAt >= 0) {
    // Commas right before the decimal point divide by 1000 each; elsewhere they group.
    if (commaAt == layout.intPlaceholders) {
      layout.scaleShift -= 3 * commaRun;
    } else {
      layout.grouped = true;
    }
  }
  return layout;
}

std::string EmitSection(std::string_view f, const CustomLayout& layout, const DecimalDigits& n) {
  // Scientific layouts put intPlaceholders digits before the point and move the rest into
  // the exponent; fixed layouts show the whole integer part.
  const int pointAt = layout.scientific ? layout.intPlaceholders : std::max(n.scale, 0);
  const int digitsScale = layout.scientific ? layout.intPlaceholders : n.scale;
  std::string intText;
  for (int i = 0; i < pointAt; ++i) intText += DigitAt(n, i);
  if (layout.firstZero >= 0 && layout.firstZero < layout.intPlaceholders) {
    const std::size_t forced = layout.intPlaceholders - layout.firstZero;
    if (intText.size() < forced) intText.insert(0, forced - intText.size(), '0');
  }
  const int fracPlaceholders = layout.placeholders - layout.intPlaceholders;
  const int forcedFrac = std::max(layout.lastZero - layout.intPlaceholders, 0);
  const int availableFrac = std::max(static_cast<int>(n.digits.size()) - digitsScale, 0);
  const int fracShown = std::max(forcedFrac, std::min(fracPlaceholders, availableFrac));

  std::string out;
  const int intLen = static_cast<int>(intText.size());
  int intIndex = 0;     // next character of intText
  int placeholder = 0;  // placeholders seen so far
  bool leadWritten = false;
  bool pointWritten = false;
  bool exponentWritten = false;
  // Next integer digit, plus a separator when a whole group of three follows it.
  auto putIntDigit = [&] {
    out += intText[intIndex++];
    const int remaining = intLen - intIndex;
    if (layout.grouped && remaining > 0 && remaining % 3 == 0) out += ',';
  };
  // Digits beyond the placeholders go before the first one.
  auto writeLead = [&] {
    if (leadWritten) return;
    leadWritten = true;
    while (intLen - intIndex > layout.intPlaceholders) putIntDigit();
  };

  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    switch (c) {
      case '0':
      case '#':
        writeLead();
        if (placeholder < layout.intPlaceholders) {
          // Placeholder p stands for the digit (intPlaceholders - p) places left of the point.
          if (intLen - intIndex >= layout.intPlaceholders - placeholder) putIntDigit();
        } else {
          const int k = placeholder - layout.intPlaceholders;
          if (k < fracShown) out += DigitAt(n, digitsScale + k);
        }
        ++placeholder;
        break;
      case '.':
        writeLead();
        if (!pointWritten && placeholder == layout.intPlaceholders) {
          pointWritten = true;
          if (fracShown > 0) out += '.';
        }
        break;
      case ',':
        break;
      case '\'':
      case '"': {
        // An unclosed quote runs to the end of the section.
        const std::size_t close = f.find(c, i + 1);
        const std::size_t stop = close == std::string_view::npos ? f.size() : close;
        out.append(f.substr(i + 1, stop - i - 1));
        i = close == std::string_view::npos ? f.size() : close + 1;
        continue;
      }
      case '\\':
        if (i + 1 < f.size()) out += f[i + 1];
        i += 2;
        continue;
      case 'E':
      case 'e':
        if (layout.scientific && !exponentWritten && StartsExponent(f, i)) {
          exponentWritten = true;
          std::size_t j = i + 1;
          bool alwaysSign = false;
          if (f[j] == '+' || f[j] == '-') alwaysSign = f[j++] == '+';
          int zeros = 0;
          while (j < f.size() && f[j] == '0') ++zeros, ++j;
          AppendExponent(out, c, n.IsZero() ? 0 : n.scale - layout.intPlaceholders,
                         std::min(zeros, 10), alwaysSign);
          i = j;
        } else {
          // Not an exponent: the letter, its sign and zeros are literal text.
          out += c;
          ++i;
          if (i < f.size() && (f[i] == '+' || f[i] == '-')) out += f[i++];
          while (i < f.size() && f[i] == '0') out += f[i++];
        }
        continue;
      default:
        out += c;
        break;
    }
    ++i;
  }
  return out;
}

std::string FormatCustom(DecimalDigits n, std::string_view format, int significantCap) {
  int count = 0;
  const auto sections = SplitSections(format, count);
  // An empty or missing section falls back to the first one.
  auto pick = [&](int wanted) {
    return (wanted < count && !sections[wanted].empty()) ? wanted : 0;
  };

  int section = pick(n.IsZero() ? 2 : (n.negative ? 1 : 0));
  CustomLayout layout = AnalyzeSection(sections[section]);
  if (!n.IsZero()) {
    n.scale += layout.scaleShift;
    int keep = layout.scientific ? layout.placeholders
                                 : n.scale + layout.placeholders - layout.intPlaceholders;
    if (significantCap > 0) keep = std::min(keep, significantCap);
    RoundAt(n, keep);
    if (n.IsZero()) {
      // Rounded away to nothing: the zero section applies.
      const int zeroSection = pick(2);
      if (zeroSection != section) {
        section = zeroSection;
        layout = AnalyzeSection(sections[section]);
      }
    }
  }
  std::string out = EmitSection(sections[section], layout, n);
  // Only the first section carries an automatic sign; the others spell their own.
  if (n.negative && section == 0 && (!out.empty() || n.scale != 0)) out.insert(0, 1, '-');
  return out;
}

// --- per type ------------------------------------------------------------------

std::string RadixText(std::uint64_t bits, int precision, int shift, bool lower) {
  const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
  std::string out;
  do {
    out += digits[bits & mask];
    bits >>= shift;
  } while (bits != 0);
  if (static_cast<int>(out.size()) < precision) out.append(precision - out.size(), '0');
  std::reverse(out.begin(), out.end());
  return out;
}

std::string FormatInteger(std::uint64_t magnitude, bool negative, std::uint64_t bits,
                          std::string_view formatString) {
  const StandardFormat s = ParseStandard(formatString);
  DecimalDigits n = IntegerDigits(magnitude, negative);
  if (s.letter == 0) return FormatCustom(std::move(n), formatString, 0);
  const char upper = ToUpper(s.letter);
  if ((upper == 'G' && s.precision < 1) || upper == 'D') {
    std::string text = std::to_string(magnitude);
    if (static_cast<int>(text.size()) < s.precision) text.insert(0, s.precision - text.size(), '0');
    return negative ? "-" + text : text;
  }
  if (upper == 'X') return RadixText(bits, s.precision, 4, s.letter == 'x');
  if (upper == 'B') return RadixText(bits, s.precision, 1, false);
  if (upper == 'R') ThrowBadSpecifier();
  return LayoutStandard(std::move(n), s, s.precision);
}

template <class F>
std::string FormatFloating(F v, std::string_view formatString) {
  constexpr bool isFloat = std::is_same_v<F, float>;
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  StandardFormat s = ParseStandard(formatString);
  if (s.letter == 0) {
    return FormatCustom(ExactDigits(static_cast<double>(v)), formatString,
                        isFloat ? kFloatCustomDigits : kDoubleCustomDigits);
  }
  const char upper = ToUpper(s.letter);
  if (upper == 'R' || (upper == 'G' && s.precision <= 0)) {
    DecimalDigits n = ShortestDigits(v);
    const int general = std::max(static_cast<int>(n.digits.size()),
                                 isFloat ? kFloatGeneralDigits : kDoubleGeneralDigits);
    s.letter = s.letter == 'r' ? 'g' : (s.letter == 'R' ? 'G' : s.letter);
    s.precision = -1;
    return LayoutStandard(std::move(n), s, general);
  }
  if (upper == 'D' || upper == 'X' || upper == 'B') ThrowBadSpecifier();
  return LayoutStandard(ExactDigits(static_cast<double>(v)), s, s.precision);
}

// Display width in code points, which is what a reader counts.
std::size_t TextWidth(std::string_view text) {
  std::size_t width = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

// Reads digits at format[pos]; the first must be a digit.
int ReadNumber(std::string_view format, std::size_t& pos, int limit) {
  if (pos >= format.size() || !IsDigit(format[pos])) ThrowBadFormat();
  int value = 0;
  while (pos < format.size() && IsDigit(format[pos])) {
    value = value * 10 + (format[pos++] - '0');
    if (value >= limit) ThrowBadFormat();
  }
  return value;
}

void SkipSpaces(std::string_view format, std::size_t& pos) {
  while (pos < format.size() && format[pos] == ' ') ++pos;
}

}  // namespace

std::string FormatValue(const FormatArg& arg, std::string_view formatString) {
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          const std::uint64_t magnitude = v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v)
                                                : static_cast<std::uint64_t>(v);
          std::uint64_t bits = static_cast<std::uint64_t>(v);
          if (arg.intBytes < 8) bits &= (std::uint64_t{1} << (8 * arg.intBytes)) - 1;
          return FormatInteger(magnitude, v < 0, bits, formatString);
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
          return FormatInteger(v, false, v, formatString);
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          return FormatFloating(v, formatString);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else {
          return v(formatString);
        }
      },
      arg.value);
}

std::string Format(const char* format, std::span<const FormatArg> args) {
  if (format == nullptr) throw FormatError(FormatError::ArgumentNull, kNullFormat);
  return Format(std::string_view(format), args);
}

std::string Format(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 8 * args.size());
  std::size_t pos = 0;
  while (pos < format.size()) {
    const char c = format[pos];
    if (c == '}') {
      if (pos + 1 < format.size() && format[pos + 1] == '}') {
        out += '}';
        pos += 2;
        continue;
      }
      ThrowBadFormat();
    }
    if (c != '{') {
      const std::size_t next = std::min(format.find('{', pos), format.find('}', pos));
      const std::size_t end = next == std::string_view::npos ? format.size() : next;
      out.append(format.substr(pos, end - pos));
      pos = end;
      continue;
    }
    if (pos + 1 < format.size() && format[pos + 1] == '{') {
      out += '{';
      pos += 2;
      continue;
    }

    // {index[,alignment][:format]}
    ++pos;
    const int index = ReadNumber(format, pos, kIndexLimit);
    SkipSpaces(format, pos);
    int width = 0;
    bool leftAlign = false;
    if (pos < format.size() && format[pos] == ',') {
      ++pos;
      SkipSpaces(format, pos);
      if (pos < format.size() && format[pos] == '-') {
        leftAlign = true;
        ++pos;
      }
      width = ReadNumber(format, pos, kWidthLimit);
      SkipSpaces(format, pos);
    }
    std::string_view formatString;
    if (pos < format.size() && format[pos] == ':') {
      const std::size_t start = ++pos;
      while (pos < format.size() && format[pos] != '}') {
        // Braces can't be escaped inside a format string.
        if (format[pos] == '{') ThrowBadFormat();
        ++pos;
      }
      formatString = format.substr(start, pos - start);
    }
    if (pos >= format.size() || format[pos] != '}') ThrowBadFormat();
    ++pos;
    if (static_cast<std::size_t>(index) >= args.size()) {
      throw FormatError(FormatError::Format, kBadIndex);
    }

    const std::string text = FormatValue(args[index], formatString);
    const std::size_t textWidth = TextWidth(text);
    const std::size_t pad = textWidth < static_cast<std::size_t>(width)
                                ? static_cast<std::size_t>(width) - textWidth
                                : 0;
    if (!leftAlign) out.append(pad, ' ');
    out += text;
    if (leftAlign) out.append(pad, ' ');
  }
  return out;
}

std::int64_t LargestFormatPrecision(std::string_view format) {
  std::int64_t largest = -1;
  for (std::size_t pos = 0; pos < format.size(); ++pos) {
    if (format[pos] != '{') continue;
    if (pos + 1 < format.size() && format[pos + 1] == '{') {
      ++pos;
      continue;
    }
    const std::size_t close = format.find('}', pos);
    if (close == std::string_view::npos) break;
    const std::string_view item = format.substr(pos + 1, close - pos - 1);
    pos = close;
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view formatText = item.substr(colon + 1);
    if (formatText.size() < 2 || !IsAsciiLetter(formatText[0])) continue;
    std::int64_t precision = 0;
    bool digits = true;
    for (const char c : formatText.substr(1)) {
      if (!IsDigit(c)) {
        digits = false;
        break;
      }
      precision = std::min<std::int64_t>(precision * 10 + (c - '0'), std::int64_t{1} << 40);
    }
    if (digits) largest = std::max(largest, precision);
  }
  return largest;
}

}  // namespace platform
