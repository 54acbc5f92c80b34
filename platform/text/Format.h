#pragma once
// .NET-style composite formatting ("{0,-6:F2}") with invariant-culture number
// formatting, so text carried over from the C# game renders the same here.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace platform {

struct FormatError : std::runtime_error {
  enum Kind { Format, ArgumentNull };
  FormatError(Kind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}
  Kind kind;
};

namespace format_detail {
// Hides any outer ToString so the call below only finds the type's own (member or ADL).
void ToString() = delete;

template <class T>
concept HasMemberToString = requires(const T& v) {
  { v.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasFreeToString = requires(const T& v) {
  { ToString(v) } -> std::convertible_to<std::string>;
};
template <class T>
concept HasToString = HasMemberToString<T> || HasFreeToString<T>;
// Values that honour a format string themselves (dates: "{0:yyyy-MM-dd}").
template <class T>
concept HasFormattedToString = requires(const T& v, std::string_view f) {
  { v.ToString(f) } -> std::convertible_to<std::string>;
};

template <class T>
concept CharType = std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
    std::same_as<T, char16_t> || std::same_as<T, char32_t>;

template <class T>
concept PlainInteger = std::integral<T> && !std::same_as<T, bool> && !CharType<T>;

template <class T>
std::string CallToString(const T& v) {
  if constexpr (HasMemberToString<T>) {
    return v.ToString();
  } else {
    return ToString(v);
  }
}
}  // namespace format_detail

// One argument of a composite format. Texts (including anything with a
// ToString) ignore format strings, as .NET strings do; numbers honour them.
class FormatArg {
 public:
  // For types that honour format strings themselves; receives the text after ':'.
  using Formatter = std::function<std::string(std::string_view formatString)>;
  enum class Kind { Null, Bool, Int, UInt, Float, Double, Text, Custom };

  FormatArg() = default;
  FormatArg(std::nullptr_t) {}
  template <class T>
  requires std::same_as<T, bool> FormatArg(T v) : value(v) {}
  FormatArg(char c) : value(std::string(1, c)) {}
  template <format_detail::PlainInteger T>
  FormatArg(T v) {
    if constexpr (std::is_signed_v<T>) {
      value = static_cast<std::int64_t>(v);
      intBytes = sizeof(T);
    } else {
      value = static_cast<std::uint64_t>(v);
    }
  }
  FormatArg(float v) : value(v) {}
  FormatArg(double v) : value(v) {}
  FormatArg(long double v) : value(static_cast<double>(v)) {}
  FormatArg(const char* s) {
    if (s != nullptr) value = std::string(s);
  }
  FormatArg(std::string_view s) : value(std::string(s)) {}
  FormatArg(const std::string& s) : value(s) {}
  FormatArg(std::string&& s) : value(std::move(s)) {}
  FormatArg(Formatter formatter) {
    if (formatter) value = std::move(formatter);
  }
  template <class T>
  requires(format_detail::HasToString<T> && !format_detail::HasFormattedToString<T>)
      FormatArg(const T& v)
      : value(format_detail::CallToString(v)) {}
  template <class T>
  requires format_detail::HasFormattedToString<T> FormatArg(const T& v)
      : value(Formatter([v](std::string_view f) {
          try {
            return std::string(v.ToString(f));
          } catch (const std::invalid_argument& e) {
            throw FormatError(FormatError::Format, e.what());
          }
        })) {}
  // Enums without a ToString print their number.
  template <class T>
  requires(std::is_enum_v<T> && !format_detail::HasToString<T>) FormatArg(T v)
      : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}

  Kind GetKind() const { return static_cast<Kind>(value.index()); }

 private:
  friend std::string FormatValue(const FormatArg& arg, std::string_view formatString);

  // Order matches Kind.
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string,
               Formatter>
      value;
  // Width of the original signed type; hex and binary print negatives in it.
  std::uint8_t intBytes = 8;
};

template <class T>
concept FormatArgument = std::constructible_from<FormatArg, const T&>;

// One value with one format string (empty = default text). Throws FormatError.
// Rounding rule, for every format of float and double: half away from zero on the
// exact binary value, as .NET Core does for standard formats: 2.25 "F1" -> "2.3",
// 0.125 "F2" -> "0.13", but 1.005 "F2" -> "1.00" (it is really 1.00499...).
// Custom formats follow the same rule (.NET pre-rounds them to 15 digits, which
// gives "1.01" there) and, like .NET, show at most 15 significant digits (7 for float).
std::string FormatValue(const FormatArg& arg, std::string_view formatString);

// Standard format precisions ("F2", "D8") above this are clamped to it.
inline constexpr int kMaxFormatPrecision = 100;
// The largest precision the composite format's items ask for ("{0:F250}" ->
// 250), -1 when none gives one; for content checks.
std::int64_t LargestFormatPrecision(std::string_view format);

// Composite format "{index[,alignment][:format]}". Throws FormatError; a null
// format is an ArgumentNull error.
std::string Format(const char* format, std::span<const FormatArg> args);
std::string Format(std::string_view format, std::span<const FormatArg> args);

template <FormatArgument... A>
requires(sizeof...(A) > 0) std::string Format(const char* format, const A&... a) {
  const std::array<FormatArg, sizeof...(A)> args{FormatArg(a)...};
  return Format(format, std::span<const FormatArg>(args));
}

template <FormatArgument... A>
requires(sizeof...(A) > 0) std::string Format(std::string_view format, const A&... a) {
  const std::array<FormatArg, sizeof...(A)> args{FormatArg(a)...};
  return Format(format, std::span<const FormatArg>(args));
}

template <FormatArgument... A>
std::string Fmt(const char* format, const A&... a) {
  const std::array<FormatArg, sizeof...(A)> args{FormatArg(a)...};
  return Format(format, std::span<const FormatArg>(args));
}

template <FormatArgument... A>
std::string Fmt(std::string_view format, const A&... a) {
  const std::array<FormatArg, sizeof...(A)> args{FormatArg(a)...};
  return Format(format, std::span<const FormatArg>(args));
}

}  // namespace platform
