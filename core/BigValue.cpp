#include "core/BigValue.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "toolkit/DevLog.h"

namespace qv {

int BigValue::_safety = 0;

namespace {

constexpr int kStepBudget = 100;

void ResetBudget() { BigValue::_safety = 0; }

// True when one more step may run; counts it and warns once at the limit.
bool Step() {
  if (BigValue::_safety >= kStepBudget) return false;
  if (++BigValue::_safety >= kStepBudget) DevLog::LogWarning(nullptr, "BigValue Safety triggered!");
  return true;
}

// Remainder with the sign of the dividend, as the exponent rules expect.
bool NotMultipleOf3(std::int64_t e) { return e % 3 != 0; }

std::array<ExponentName, 104> BuildTable() {
  static constexpr std::array<const char*, 103> kAbbr = {
      "K",   "M",   "B",   "T",   "Qn",  "Qt",  "Sx",  "Sp",  "Oc",  "No",  "Dc",   "Und", "Dud",
      "Trd", "Qtd", "Qnd", "Sxd", "Spd", "Ocd", "Nod", "Vig", "Unv", "Duv", "Trv",  "Qtv", "Qnv",
      "Sxv", "Spv", "Ocv", "Nov", "Trg", "Unt", "Dut", "Trt", "Qtt", "Qnt", "Sxt",  "Spt", "Oct",
      "Nvt", "Qug", "Unq", "Duq", "Trq", "Qtq", "Qnq", "Sxq", "Spq", "Ocq", "Nvq",  "Qng", "Unu",
      "Duu", "Tru", "Qtu", "Qnu", "Sxu", "Spu", "Ocu", "Nvu", "Sxg", "Uns", "Dus",  "Trs", "Qts",
      "Qns", "Sxs", "Sps", "Ocs", "Nvs", "Seg", "Unp", "Dup", "Trp", "Qtp", "Qnp",  "Sxp", "Spp",
      "Ocp", "Nvp", "Ocg", "Uno", "Duo", "Tro", "Qto", "Qno", "Sxo", "Spo", "Oco",  "Nvo", "Nog",
      "Unn", "Dun", "Trn", "Qtn", "Qnn", "Sxn", "Spn", "Ocn", "Nvn", "Cen", "Uncn", "Ducn"};
  static constexpr std::array<const char*, 10> kFirst = {
      "Thousand",    "Million",    "Billion",    "Trillion",  "Quadrillion",
      "Quintillion", "Sextillion", "Septillion", "Octillion", "Nonillion"};
  static constexpr std::array<const char*, 9> kTens = {
      "decillion",        "vigintillion",      "trigintillion",
      "quadragintillion", "quinquagintillion", "sexagintillion",
      "septuagintillion", "octogintillion",    "nonagintillion"};
  static constexpr std::array<const char*, 9> kUnits = {"Un",  "Duo",    "Tre",  "Quattuor", "Quin",
                                                        "Sex", "Septen", "Octo", "Novem"};
  std::array<ExponentName, 104> table;
  for (int i = 0; i < 104; ++i) table[i].digits = 3 * i;
  for (int i = 1; i < 104; ++i) table[i].abbr = kAbbr[i - 1];
  for (int i = 1; i <= 10; ++i) table[i].name = kFirst[i - 1];
  for (int t = 0; t < 9; ++t) {
    std::string base = kTens[t];
    base[0] = static_cast<char>(base[0] - 'a' + 'A');
    table[11 + 10 * t].name = base;
    for (int u = 0; u < 9; ++u) table[12 + 10 * t + u].name = std::string(kUnits[u]) + kTens[t];
  }
  table[101].name = "Centillion";
  table[102].name = "Uncentillion";
  table[103].name = "Duocentillion";
  return table;
}

// "N0": whole number, halves away from zero, "," between groups of three.
std::string FormatN0(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  const double rounded = std::round(value);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(rounded));
  const std::string digits = buffer;
  std::string out = rounded < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The mantissa cut (not rounded) to two decimals, always showing two. Works
// on the shortest decimal text so 1.15 stays 1.15 rather than 1.14999...
std::string TruncateF2(double value) {
  if (!std::isfinite(value)) return FormatN0(value);
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return text + ".00";
  text = text.substr(0, std::min(text.size(), dot + 3));
  while (text.size() < dot + 3) text += '0';
  if (text == "-0.00") text = "0.00";
  return text;
}

int DotNetHash(std::int64_t bits) {
  return static_cast<int>(static_cast<std::uint32_t>(bits) ^
                          static_cast<std::uint32_t>(bits >> 32));
}

// Brings a copy to a one-digit mantissa for comparing magnitudes.
BigValue OneDigit(BigValue v) {
  ResetBudget();
  while (v.coreValue >= 10 && Step()) {
    v.coreValue /= 10;
    v.coreExponent += 1;
  }
  return v;
}

}  // namespace

const std::array<ExponentName, 104>& Exponent::Exponents() {
  static const std::array<ExponentName, 104> table = BuildTable();
  return table;
}

const ExponentName& Exponent::Infinity() {
  static const ExponentName infinity{999, ".INF", "Infinity"};
  return infinity;
}

const ExponentName& Exponent::GetExponent(int exponent) {
  if (exponent <= 0) return Exponents()[0];
  if (exponent >= 309) return Infinity();
  return Exponents()[static_cast<std::size_t>(exponent / 3)];
}

BigValue::BigValue(double value) { SetValue(value); }

BigValue BigValue::Raw(double mantissa, std::int64_t exponent) {
  BigValue v;
  v.coreValue = mantissa;
  v.coreExponent = exponent;
  return v;
}

double BigValue::Value() {
  Regenerate();
  return coreValue;
}

void BigValue::SetValue(double value) {
  coreValue = value;
  Normalise();
}

void BigValue::Normalise() {
  ResetBudget();
  while (coreValue >= 1000 && Step()) {
    coreValue /= 1000;
    coreExponent += 3;
  }
  while (coreValue < 1 && coreExponent >= 3 && Step()) {
    coreValue *= 1000;
    coreExponent -= 3;
  }
  while (NotMultipleOf3(coreExponent) && Step()) {
    coreValue *= 10;
    coreExponent -= 1;
  }
  while (coreExponent < 0 && Step()) {
    coreValue /= 10;
    coreExponent += 1;
  }
}

void BigValue::Regenerate() {
  ResetBudget();
  while (NotMultipleOf3(coreExponent) && Step()) {
    coreValue *= 10;
    coreExponent -= 1;
  }
}

void BigValue::AddValue(BigValue v) {
  ResetBudget();
  BigValue* high = coreExponent > v.coreExponent ? this : &v;
  const std::int64_t low = coreExponent > v.coreExponent ? v.coreExponent : coreExponent;
  while (high->coreExponent > low && Step()) {
    high->coreValue *= 10;
    high->coreExponent -= 1;
  }
  const std::int64_t exponent = high->coreExponent;
  const double sum = coreValue + v.coreValue;
  coreExponent = exponent;
  SetValue(sum);
  Regenerate();
}

void BigValue::SubtractValue(BigValue v) {
  ResetBudget();
  while (v.coreExponent != coreExponent && Step()) {
    if (v.coreExponent > coreExponent) {
      v.coreValue *= 10;
      v.coreExponent -= 1;
    } else {
      v.coreValue /= 10;
      v.coreExponent += 1;
    }
  }
  coreValue -= v.coreValue;
  Regenerate();
  SetValue(coreValue);
}

void BigValue::MultiplyValue(BigValue v) {
  coreValue *= v.coreValue;
  coreExponent += v.coreExponent;
  Regenerate();
  SetValue(coreValue);
}

void BigValue::DivideValue(BigValue v) {
  if (v.coreValue != 0) {
    coreValue /= v.coreValue;
    coreExponent -= v.coreExponent;
  }
  Regenerate();
  SetValue(coreValue);
}

bool operator>(const BigValue& a, const BigValue& b) {
  if (a.coreExponent == b.coreExponent) return a.coreValue > b.coreValue;
  const BigValue x = OneDigit(a);
  const BigValue y = OneDigit(b);
  if (x.coreExponent != y.coreExponent) return x.coreExponent > y.coreExponent;
  return x.coreValue > y.coreValue;
}

bool operator<(const BigValue& a, const BigValue& b) {
  if (a.coreExponent == b.coreExponent) return a.coreValue < b.coreValue;
  const BigValue x = OneDigit(a);
  const BigValue y = OneDigit(b);
  if (x.coreExponent != y.coreExponent) return x.coreExponent < y.coreExponent;
  return x.coreValue < y.coreValue;
}

int BigValue::CompareTo(const BigValue& other) const {
  if (*this < other) return -1;
  if (coreValue == other.coreValue && coreExponent == other.coreExponent) return 0;
  return 1;
}

int BigValue::GetHashCode() const {
  double m = coreValue;
  if (m == 0) m = 0;  // -0 and 0 hash alike
  std::int64_t bits = std::bit_cast<std::int64_t>(m);
  if (std::isnan(m)) bits = std::bit_cast<std::int64_t>(std::numeric_limits<double>::quiet_NaN());
  const auto hash =
      static_cast<std::uint32_t>(7u * static_cast<std::uint32_t>(DotNetHash(bits)) + 637u +
                                 static_cast<std::uint32_t>(DotNetHash(coreExponent)));
  return static_cast<int>(hash);
}

float BigValue::ToFloat() const {
  return static_cast<float>(coreValue) * std::pow(10.0f, static_cast<float>(coreExponent));
}

double BigValue::ToDouble() const {
  return coreValue * std::pow(10.0, static_cast<double>(coreExponent));
}

int BigValue::ToInt() const {
  const double whole = std::trunc(ToDouble());
  if (std::isnan(whole)) return 0;
  if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(whole);
}

BigValue BigValue::Lerp(BigValue a, BigValue b, float t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  BigValue d = b;
  d.SubtractValue(a);
  d.MultiplyValue(BigValue(static_cast<double>(t)));
  a.AddValue(d);
  return a;
}

std::string BigValue::ValueString() const {
  if (coreExponent <= 0) return FormatN0(coreValue);
  const int exponent = coreExponent > 100000 ? 100000 : static_cast<int>(coreExponent);
  return TruncateF2(coreValue) + Exponent::GetExponent(exponent).abbr;
}

std::string BigValue::ValueStringNonTruncated(int numbersBeforeTruncating) const {
  if (coreExponent >= numbersBeforeTruncating && coreExponent > 0) return ValueString();
  if (coreExponent > 0) {
    const float power = std::pow(10.0f, static_cast<float>(coreExponent));
    return FormatN0(coreValue * static_cast<double>(power));
  }
  return FormatN0(coreValue);
}

}  // namespace qv
