#pragma once
// A big number: a double mantissa times 10 to a 64-bit exponent. Values of 1
// and more normalise to a mantissa in [1, 1000) and an exponent that is a
// non-negative multiple of 3; smaller and negative values keep exponent 0.
// Every normalising or aligning loop stops after 100 steps (logged once), so
// an infinite or far-apart operand cannot hang a frame.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

struct ExponentName {
  int digits = 0;
  std::string abbr;
  std::string name;
};

// The suffix table: entry i stands for 10^(3i).
class Exponent {
 public:
  static const std::array<ExponentName, 104>& Exponents();
  static const ExponentName& Infinity();
  // <= 0: entry 0; 1 to 308: entry exponent / 3; 309 and more: Infinity.
  static const ExponentName& GetExponent(int exponent);
};

struct BigValue {
  static constexpr std::string_view kXmlName = "BigValue";

  double coreValue = 0;
  std::int64_t coreExponent = 0;
  // Step counter of the current loop, shared by every value.
  static int _safety;

  BigValue() = default;
  // The normalising store of `value` (the implicit conversion from a number).
  BigValue(double value);  // NOLINT(google-explicit-constructor)
  // Mantissa and exponent exactly as given, not normalised.
  static BigValue Raw(double mantissa, std::int64_t exponent);

  double CoreValue() const { return coreValue; }
  std::int64_t CoreExponent() const { return coreExponent; }
  // Regenerate(), then the mantissa (the mantissa only, not the whole amount).
  double Value();
  // Mantissa = value with the exponent kept, then normalised.
  void SetValue(double value);
  void Regenerate();

  void AddValue(BigValue v);
  void SubtractValue(BigValue v);
  void MultiplyValue(BigValue v);
  // Division by a zero mantissa leaves the value as it is.
  void DivideValue(BigValue v);

  friend BigValue operator+(BigValue a, const BigValue& b) { return a.AddValue(b), a; }
  friend BigValue operator-(BigValue a, const BigValue& b) { return a.SubtractValue(b), a; }
  friend BigValue operator*(BigValue a, const BigValue& b) { return a.MultiplyValue(b), a; }
  friend BigValue operator/(BigValue a, const BigValue& b) { return a.DivideValue(b), a; }

  // Exact fields, no normalising: 1 x 10^3 is not 1000 x 10^0.
  friend bool operator==(const BigValue& a, const BigValue& b) {
    return a.coreExponent == b.coreExponent && a.coreValue == b.coreValue;
  }
  friend bool operator!=(const BigValue& a, const BigValue& b) { return !(a == b); }
  friend bool operator>(const BigValue& a, const BigValue& b);
  friend bool operator<(const BigValue& a, const BigValue& b);
  friend bool operator<=(const BigValue& a, const BigValue& b) { return a < b || a == b; }
  friend bool operator>=(const BigValue& a, const BigValue& b) { return a > b || a == b; }

  bool Equals(const BigValue& other) const { return *this == other; }
  int CompareTo(const BigValue& other) const;
  int GetHashCode() const;

  float ToFloat() const;
  double ToDouble() const;
  // Truncated toward zero and clamped to the 32-bit range (NaN gives 0).
  int ToInt() const;

  static BigValue Lerp(BigValue a, BigValue b, float t);

  // "1.23K", "45.60M"; below 10^3 the whole number with group separators.
  std::string ValueString() const;
  std::string ValueStringNonTruncated(int numbersBeforeTruncating) const;

  template <class V>
  void Fields(V& v) {
    v("coreValue", coreValue);
    v("coreExponent", coreExponent);
  }

 private:
  void Normalise();
};

}  // namespace qv
