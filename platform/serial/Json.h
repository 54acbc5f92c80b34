#pragma once
// JSON reading and writing for described types (see Fields.h).
//
// Everything uses nlohmann::ordered_json (platform::serial::Json) so that
// written files keep declaration order and re-saving a file keeps its order.
//
// Reading is forgiving per field and strict per value: a missing key keeps the
// value already in the object, an unknown key is a warning, a value of the
// wrong type or out of range is an error that leaves that one field as it was
// while the rest is still read. Every diagnostic names the source and the key
// path and goes to the engine log with the "[Content] " prefix.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/serial/Fields.h"

namespace platform::serial {

using Json = nlohmann::ordered_json;

struct WriteOptions {
  bool enumsAsNames = false;  // named enums as their names; unnamed values stay numbers
};

// Public API (defined below).
template <class T>
bool ReadJson(const Json& j, T& out, ReadContext& ctx);
template <class T>
bool ReadJson(const nlohmann::json& j, T& out, ReadContext& ctx);
template <class T>
bool ReadJsonText(std::string_view text, T& out, ReadContext& ctx);
template <class T>
bool ReadJsonFile(const std::filesystem::path& file, T& out, ReadContext& ctx);
template <class T>
Json ToJson(const T& value, const WriteOptions& options = {});
template <class T>
std::string ToJsonText(const T& value, int indent = 2, const WriteOptions& options = {});

// Parse helpers: report failures (parser message with line and column, or a
// missing file) to ctx and return false. ReadJsonFile names ctx after the file
// when it has no source yet. A number out of range for a double is an error
// at its key; so is nesting deeper than kMaxJsonDepth.
inline constexpr std::size_t kMaxJsonDepth = 256;
bool ParseJsonText(std::string_view text, Json& out, ReadContext& ctx);
bool LoadJsonFile(const std::filesystem::path& file, Json& out, ReadContext& ctx);

// The double whose shortest text is the float's shortest text, so 0.1f is
// written as 0.1 and still reads back as exactly 0.1f.
double ShortestFloat(float value);

// Short description of a JSON value for messages: `string "abc"`, `number 1.5`, `object`.
std::string DescribeJson(const Json& j);

namespace detail {

template <class>
inline constexpr bool kAlwaysFalse = false;

// Hook calls live here: the deleted declarations hide the public ToJson above
// from ordinary lookup, so only hooks found by ADL are considered.
namespace hooks {
void ToJson() = delete;
void FromJson() = delete;

template <class T>
concept HasToJson = requires(const T& value, Json& j) { ToJson(value, j); };
template <class T>
concept HasFromJson = requires(const Json& j, T& value, ReadContext& ctx) {
  { FromJson(j, value, ctx) } -> std::convertible_to<bool>;
};

template <class T>
void CallToJson(const T& value, Json& j) {
  ToJson(value, j);
}
template <class T>
bool CallFromJson(const Json& j, T& value, ReadContext& ctx) {
  return static_cast<bool>(FromJson(j, value, ctx));
}
}  // namespace hooks

// ---- writing ----------------------------------------------------------------

template <class T>
void WriteValue(const T& value, Json& out, const WriteOptions& options);

template <class K>
std::string MapKeyText(const K& key, const WriteOptions& options) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else if constexpr (std::is_enum_v<K>) {
    if (options.enumsAsNames) {
      if (std::string_view name = EnumToName(key); !name.empty()) return std::string(name);
    }
    return std::to_string(+static_cast<std::underlying_type_t<K>>(key));
  } else {
    return std::to_string(+key);
  }
}

struct FieldWriter {
  Json& object;
  const WriteOptions& options;
  template <class F>
  void operator()(const char* name, F& field) {
    WriteValue(static_cast<const F&>(field), object[name], options);
  }
};

template <class T>
void WriteValue(const T& value, Json& out, const WriteOptions& options) {
  if constexpr (hooks::HasToJson<T>) {
    hooks::CallToJson(value, out);
  } else if constexpr (std::is_same_v<T, Json>) {
    out = value;
  } else if constexpr (Described<T>) {
    out = Json::object();
    FieldWriter writer{out, options};
    ForEachField(value, writer);
  } else if constexpr (IsOptional<T> || IsOwningPointer<T>) {
    if (value) {
      WriteValue(*value, out, options);
    } else {
      out = nullptr;
    }
  } else if constexpr (IsSequence<T>) {
    out = Json::array();
    for (const auto& element : value) WriteValue(element, out.emplace_back(), options);
  } else if constexpr (IsMap<T>) {
    out = Json::object();
    if constexpr (detail::IsInstanceOf<T, std::unordered_map>::value) {
      // Hash order would change between runs; sort so saved files diff cleanly.
      std::vector<std::pair<std::string, const typename T::mapped_type*>> entries;
      for (const auto& [key, mapped] : value) entries.emplace_back(MapKeyText(key, options), &mapped);
      std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [key, mapped] : entries) WriteValue(*mapped, out[key], options);
    } else {
      for (const auto& [key, mapped] : value) WriteValue(mapped, out[MapKeyText(key, options)], options);
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    out = value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = value;
  } else if constexpr (std::is_enum_v<T>) {
    if (options.enumsAsNames) {
      if (std::string_view name = EnumToName(value); !name.empty()) {
        out = std::string(name);
        return;
      }
    }
    WriteValue(static_cast<std::underlying_type_t<T>>(value), out, options);
  } else if constexpr (IsInteger<T>) {
    if constexpr (std::is_signed_v<T>) {
      out = static_cast<std::int64_t>(value);
    } else {
      out = static_cast<std::uint64_t>(value);
    }
  } else if constexpr (std::is_same_v<T, float>) {
    out = ShortestFloat(value);
  } else if constexpr (std::is_same_v<T, double>) {
    out = value;  // nlohmann already writes doubles as their shortest round-trip text
  } else {
    static_assert(kAlwaysFalse<T>, "no JSON form for this type: describe it with Fields or add ToJson/FromJson hooks");
  }
}

// ---- reading ----------------------------------------------------------------

template <class T>
bool ReadValue(const Json& j, T& out, ReadContext& ctx);

inline bool WrongType(const Json& j, const char* expected, ReadContext& ctx) {
  ctx.Error(std::string("expected ") + expected + ", got " + DescribeJson(j));
  return false;
}

template <class I>
bool ReadInteger(const Json& j, I& out, ReadContext& ctx) {
  using Limits = std::numeric_limits<I>;
  auto outOfRange = [&] {
    ctx.Error(DescribeJson(j) + " is out of range (" + std::to_string(+Limits::min()) + " to " +
              std::to_string(+Limits::max()) + ")");
    return false;
  };
  if (j.is_number_unsigned()) {
    const auto value = j.get<std::uint64_t>();
    if (!std::in_range<I>(value)) return outOfRange();
    out = static_cast<I>(value);
  } else if (j.is_number_integer()) {
    const auto value = j.get<std::int64_t>();
    if (!std::in_range<I>(value)) return outOfRange();
    out = static_cast<I>(value);
  } else if (j.is_number_float()) {
    // 3.0 is an integer written loosely; 3.5 is a mistake.
    const double value = j.get<double>();
    if (std::trunc(value) != value) return WrongType(j, "an integer", ctx);
    const double upper = std::ldexp(1.0, Limits::digits);  // exclusive, exact in a double
    if (value < static_cast<double>(Limits::min()) || value >= upper) return outOfRange();
    out = static_cast<I>(value);
  } else {
    return WrongType(j, "an integer", ctx);
  }
  return true;
}

template <class F>
bool ReadFloating(const Json& j, F& out, ReadContext& ctx) {
  if (!j.is_number()) return WrongType(j, "a number", ctx);
  const double value = j.get<double>();
  if constexpr (std::is_same_v<F, float>) {
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
      ctx.Error(DescribeJson(j) + " is out of range for a float");
      return false;
    }
  }
  out = static_cast<F>(value);
  return true;
}

template <class E>
bool ReadEnum(const Json& j, E& out, ReadContext& ctx) {
  if (j.is_string()) {
    if constexpr (NamedEnum<E>) {
      if (EnumFromName(j.get_ref<const std::string&>(), out)) return true;
      ctx.Error("unknown name " + j.dump() + ", expected one of " + EnumNameList<E>() + " or a number");
      return false;
    } else {
      return WrongType(j, "a number", ctx);
    }
  }
  if (!j.is_number()) return WrongType(j, NamedEnum<E> ? "a name or a number" : "a number", ctx);
  std::underlying_type_t<E> number{};
  if (!ReadInteger(j, number, ctx)) return false;
  out = static_cast<E>(number);
  return true;
}

template <class K>
bool ParseMapKey(const std::string& text, K& out, ReadContext& ctx) {
  if constexpr (std::is_same_v<K, std::string>) {
    out = text;
    return true;
  } else {
    // Object keys are always strings, so numbers arrive as text.
    if constexpr (std::is_enum_v<K>) {
      if (EnumFromName(text, out)) return true;
    }
    using Number = typename std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>, std::type_identity<K>>::type;
    Number number{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error == std::errc::result_out_of_range) {
      ctx.Error("key \"" + text + "\" is out of range (" + std::to_string(+std::numeric_limits<Number>::min()) +
                " to " + std::to_string(+std::numeric_limits<Number>::max()) + ")");
      return false;
    }
    if (error != std::errc() || stop != end) {
      ctx.Error("key \"" + text + "\" is not " + (NamedEnum<K> ? "a known name or a number" : "an integer"));
      return false;
    }
    out = static_cast<K>(number);
    return true;
  }
}

// Values whose read can half succeed (some fields or elements were good).
template <class T>
bool IsPartialRead(const Json& j) {
  if constexpr (hooks::HasFromJson<T>) {
    return false;
  } else if constexpr (Described<T> || IsMap<T>) {
    return j.is_object();
  } else if constexpr (IsSequence<T>) {
    return j.is_array();
  } else {
    return false;
  }
}

struct FieldReader {
  const Json& object;
  ReadContext& ctx;
  std::vector<std::string_view> seen;

  template <class F>
  void operator()(const char* name, F& field) {
    seen.emplace_back(name);
    const auto it = object.find(name);
    if (it == object.end()) return;  // keep the default
    auto scope = ctx.EnterKey(name);
    ReadValue(*it, field, ctx);
  }
};

template <class T>
bool ReadValue(const Json& j, T& out, ReadContext& ctx) {
  if constexpr (hooks::HasFromJson<T>) {
    const std::size_t errorsBefore = ctx.ErrorCount();
    bool ok;
    if constexpr (std::is_copy_constructible_v<T> && std::is_move_assignable_v<T>) {
      T value = out;  // a rejected value must not leave a half-written field
      ok = hooks::CallFromJson(j, value, ctx);
      if (ok) out = std::move(value);
    } else {
      ok = hooks::CallFromJson(j, out, ctx);
    }
    if (!ok && ctx.ErrorCount() == errorsBefore) ctx.Error("invalid value " + DescribeJson(j));
    return ok;
  } else if constexpr (std::is_same_v<T, Json>) {
    out = j;
    return true;
  } else if constexpr (Described<T>) {
    if (!j.is_object()) return WrongType(j, "an object", ctx);
    FieldReader reader{j, ctx, {}};
    const std::size_t errorsBefore = ctx.ErrorCount();
    ForEachField(out, reader);
    for (const auto& [key, unused] : j.items()) {
      bool known = false;
      for (std::string_view name : reader.seen) known = known || name == key;
      if (!known) {
        auto scope = ctx.EnterKey(key);
        ctx.Warning("unknown key \"" + key + "\" (ignored)");
      }
    }
    return ctx.ErrorCount() == errorsBefore;
  } else if constexpr (IsOptional<T> || IsOwningPointer<T>) {
    using Element = std::remove_cvref_t<decltype(*out)>;
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if constexpr (IsOwningPointer<T> && !std::is_copy_constructible_v<Element>) {
      if (!out) out = T(new Element());
      return ReadValue(j, *out, ctx);
    } else {
      // Read into a copy: a shared pointee may belong to someone else (e.g. a
      // template), and a rejected value must leave the field as it was.
      Element value = out ? Element(*out) : Element{};
      const bool ok = ReadValue(j, value, ctx);
      if (ok || IsPartialRead<Element>(j)) {
        if constexpr (IsOptional<T>) {
          out = std::move(value);
        } else if constexpr (IsInstanceOf<T, std::shared_ptr>::value) {
          out = std::make_shared<Element>(std::move(value));
        } else {
          out = std::make_unique<Element>(std::move(value));
        }
      }
      return ok;
    }
  } else if constexpr (IsSequence<T>) {
    if (!j.is_array()) return WrongType(j, "an array", ctx);
    const std::size_t errorsBefore = ctx.ErrorCount();
    if constexpr (IsFixedSequence<T>) {
      if (j.size() != std::tuple_size_v<T>) {
        ctx.Error("expected an array of " + std::to_string(std::tuple_size_v<T>) + " values, got " +
                  std::to_string(j.size()));
        return false;
      }
      T values = out;
      for (std::size_t i = 0; i < values.size(); ++i) {
        auto scope = ctx.EnterIndex(i);
        ReadValue(j[i], values[i], ctx);
      }
      out = std::move(values);
    } else {
      // Replaces the contents; a bad element stays default-constructed so the
      // indices in later messages still match the file.
      T values;
      for (std::size_t i = 0; i < j.size(); ++i) {
        typename T::value_type element{};
        auto scope = ctx.EnterIndex(i);
        ReadValue(j[i], element, ctx);
        values.push_back(std::move(element));
      }
      out = std::move(values);
    }
    return ctx.ErrorCount() == errorsBefore;
  } else if constexpr (IsMap<T>) {
    if (!j.is_object()) return WrongType(j, "an object", ctx);
    const std::size_t errorsBefore = ctx.ErrorCount();
    T values;
    for (const auto& [keyText, item] : j.items()) {
      auto scope = ctx.EnterKey(keyText);
      typename T::key_type key{};
      if (!ParseMapKey(keyText, key, ctx)) continue;
      typename T::mapped_type mapped{};
      ReadValue(item, mapped, ctx);
      values.insert_or_assign(std::move(key), std::move(mapped));
    }
    out = std::move(values);
    return ctx.ErrorCount() == errorsBefore;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return WrongType(j, "true or false", ctx);
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return WrongType(j, "a string", ctx);
    out = j.get_ref<const std::string&>();
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    return ReadEnum(j, out, ctx);
  } else if constexpr (IsInteger<T>) {
    return ReadInteger(j, out, ctx);
  } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
    return ReadFloating(j, out, ctx);
  } else {
    static_assert(kAlwaysFalse<T>, "no JSON form for this type: describe it with Fields or add ToJson/FromJson hooks");
  }
}

}  // namespace detail

// ---- public API -------------------------------------------------------------

// Reads j into out (any supported type, described or not); keys missing from
// j keep what out already holds. The key path continues from ctx's current
// path, so callers can nest reads (ctx.EnterKey("components")). Returns false
// when this read reported an error.
template <class T>
bool ReadJson(const Json& j, T& out, ReadContext& ctx) {
  const std::size_t errorsBefore = ctx.ErrorCount();
  detail::ReadValue(j, out, ctx);
  return ctx.ErrorCount() == errorsBefore;
}

// Convenience for callers holding a plain nlohmann::json (copied once).
template <class T>
bool ReadJson(const nlohmann::json& j, T& out, ReadContext& ctx) {
  return ReadJson(Json(j), out, ctx);
}

template <class T>
bool ReadJsonText(std::string_view text, T& out, ReadContext& ctx) {
  Json j;
  if (!ParseJsonText(text, j, ctx)) return false;
  return ReadJson(j, out, ctx);
}

template <class T>
bool ReadJsonFile(const std::filesystem::path& file, T& out, ReadContext& ctx) {
  Json j;
  if (!LoadJsonFile(file, j, ctx)) return false;
  return ReadJson(j, out, ctx);
}

// Enums are numbers unless options.enumsAsNames; floats are written as their
// shortest text; non-finite floats become null (and will not read back).
template <class T>
Json ToJson(const T& value, const WriteOptions& options) {
  Json j;
  detail::WriteValue(value, j, options);
  return j;
}

// indent -1: one line.
template <class T>
std::string ToJsonText(const T& value, int indent, const WriteOptions& options) {
  return ToJson(value, options).dump(indent, ' ', false, Json::error_handler_t::replace);
}

// ---- ready-made forms for math types ----------------------------------------

// For 3-component types with public x, y, z: written as [x, y, z]; read from
// [x, y, z] or {"x": .., "y": .., "z": ..} (missing components keep their
// value). A math type opts in with two one-line hooks in its namespace:
//   inline void ToJson(const Vector3& v, serial::Json& j) { serial::WriteXyz(v, j); }
//   inline bool FromJson(const serial::Json& j, Vector3& v, serial::ReadContext& c) { return serial::ReadXyz(j, v, c); }
template <class V>
void WriteXyz(const V& v, Json& out) {
  out = Json::array();
  for (const auto* component : {&v.x, &v.y, &v.z}) detail::WriteValue(*component, out.emplace_back(), WriteOptions{});
}

template <class V>
bool ReadXyz(const Json& j, V& out, ReadContext& ctx) {
  const std::size_t errorsBefore = ctx.ErrorCount();
  if (j.is_array()) {
    if (j.size() != 3) {
      ctx.Error("expected [x, y, z], got an array of " + std::to_string(j.size()) + " values");
      return false;
    }
    const std::array components{&out.x, &out.y, &out.z};
    for (std::size_t i = 0; i < 3; ++i) {
      auto scope = ctx.EnterIndex(i);
      detail::ReadValue(j[i], *components[i], ctx);
    }
  } else if (j.is_object()) {
    for (const auto& [key, item] : j.items()) {
      auto scope = ctx.EnterKey(key);
      if (key == "x") detail::ReadValue(item, out.x, ctx);
      else if (key == "y") detail::ReadValue(item, out.y, ctx);
      else if (key == "z") detail::ReadValue(item, out.z, ctx);
      else ctx.Warning("unknown key \"" + key + "\" (ignored)");
    }
  } else {
    return detail::WrongType(j, "[x, y, z]", ctx);
  }
  return ctx.ErrorCount() == errorsBefore;
}

}  // namespace platform::serial

// Vectors read and write as [x, y, z] (objects with x, y, z are read too).
#include "platform/math/Vector3.h"
namespace platform {
inline void ToJson(const Vector3& v, serial::Json& j) { serial::WriteXyz(v, j); }
inline bool FromJson(const serial::Json& j, Vector3& v, serial::ReadContext& c) {
  return serial::ReadXyz(j, v, c);
}
}  // namespace platform
