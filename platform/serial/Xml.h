#pragma once
// XML reading and writing for described types (see Fields.h), in the layout
// the save records use:
//   - UTF-8 with a byte-order mark, no declaration, no namespaces, one tab
//     per level, no new-line after the last line;
//   - the root is named after the type (XmlTypeName), each field becomes a
//     child element named after the field, in declaration order;
//   - absent optionals and null pointers are left out; bool is true/false;
//     floats are their shortest round-trip text with "." whatever the locale;
//     enums by member name;
//   - a sequence is an element holding one child per item named after the
//     item's type ("int", "string", a record's name); a map is one "item"
//     per entry holding "key" and "value", each with the typed element.
// Reading scans the document (a fragment is fine) for the first element
// named like the expected root, descending into anything else. Missing
// members keep their value. A value that does not parse sets aside the
// entry of a list or map that holds it (or, outside any entry, the root's
// field): the entry is left out, its text kept in the context's SetAsides(),
// and every other entry and field still reads.
//
// A type used as a root, list item or map key/value needs a name:
//   struct EnergyState { static constexpr std::string_view kXmlName = "EnergyState"; ... };
// or, for enums and types one cannot edit, GATERUN_XML_NAME(Type, "Name").
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <pugixml.hpp>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/serial/Fields.h"

namespace platform::serial {

template <class T>
struct XmlName {};  // specialise with `static constexpr std::string_view value`

#define GATERUN_XML_NAME(Type, Name)                \
  template <>                                       \
  struct platform::serial::XmlName<Type> {          \
    static constexpr std::string_view value = Name; \
  }

// ---- number text, invariant -------------------------------------------------

std::string FormatXmlFloat(float value);
std::string FormatXmlDouble(double value);
bool ParseXmlFloat(std::string_view text, float& out);
bool ParseXmlDouble(std::string_view text, double& out);
std::string_view TrimXmlSpace(std::string_view text);

// Text XML 1.0 cannot carry (control characters other than tab, LF, CR).
bool IsXmlSafeText(std::string_view text);

// The document text of `root` under `rootName` (BOM, tabs, no declaration).
std::string SaveXmlDocument(const pugi::xml_document& doc);
// Parses text (with or without BOM) as a fragment; errors go to ctx.
bool ParseXmlText(std::string_view text, pugi::xml_document& doc, ReadContext& ctx);

// First element named `name` in document order (depth first), or an empty node.
pugi::xml_node FindFirstElement(const pugi::xml_node& start, std::string_view name);

// The element as it stands in the document, without added indentation.
std::string XmlNodeText(const pugi::xml_node& node);

namespace detail {

template <class>
inline constexpr bool kXmlAlwaysFalse = false;

namespace xmlhooks {
void ToXml() = delete;
void FromXml() = delete;

template <class T>
concept HasToXml = requires(const T& value, pugi::xml_node& node) {
  ToXml(value, node);
};
template <class T>
concept HasFromXml = requires(const pugi::xml_node& node, T& value, ReadContext& ctx) {
  { FromXml(node, value, ctx) } -> std::convertible_to<bool>;
};
template <class T>
void CallToXml(const T& value, pugi::xml_node& node) {
  ToXml(value, node);
}
template <class T>
bool CallFromXml(const pugi::xml_node& node, T& value, ReadContext& ctx) {
  return static_cast<bool>(FromXml(node, value, ctx));
}
}  // namespace xmlhooks

template <class T>
concept HasMemberXmlName = requires {
  { T::kXmlName } -> std::convertible_to<std::string_view>;
};
template <class T>
concept HasTraitXmlName = requires {
  { XmlName<T>::value } -> std::convertible_to<std::string_view>;
};

}  // namespace detail

// The element name of a type as a root or an item.
template <class T>
std::string XmlTypeName() {
  using U = std::remove_cv_t<T>;
  if constexpr (detail::HasTraitXmlName<U>) {
    return std::string(XmlName<U>::value);
  } else if constexpr (detail::HasMemberXmlName<U>) {
    return std::string(U::kXmlName);
  } else if constexpr (std::is_same_v<U, std::string>) {
    return "string";
  } else if constexpr (std::is_same_v<U, bool>) {
    return "boolean";
  } else if constexpr (std::is_same_v<U, float>) {
    return "float";
  } else if constexpr (std::is_same_v<U, double>) {
    return "double";
  } else if constexpr (std::is_same_v<U, std::int8_t>) {
    return "byte";
  } else if constexpr (std::is_same_v<U, std::uint8_t>) {
    return "unsignedByte";
  } else if constexpr (std::is_same_v<U, std::int16_t>) {
    return "short";
  } else if constexpr (std::is_same_v<U, std::uint16_t>) {
    return "unsignedShort";
  } else if constexpr (std::is_same_v<U, std::int32_t>) {
    return "int";
  } else if constexpr (std::is_same_v<U, std::uint32_t>) {
    return "unsignedInt";
  } else if constexpr (std::is_same_v<U, std::int64_t>) {
    return "long";
  } else if constexpr (std::is_same_v<U, std::uint64_t>) {
    return "unsignedLong";
  } else if constexpr (IsOptional<U> || IsOwningPointer<U>) {
    return XmlTypeName<std::remove_cvref_t<decltype(*std::declval<U&>())>>();
  } else if constexpr (IsSequence<U>) {
    std::string item = XmlTypeName<typename U::value_type>();
    if (!item.empty() && item[0] >= 'a' && item[0] <= 'z')
      item[0] = static_cast<char>(item[0] - 'a' + 'A');
    return "ArrayOf" + item;
  } else {
    static_assert(detail::kXmlAlwaysFalse<U>,
                  "this type needs an XML name: add `static constexpr std::string_view kXmlName` "
                  "or GATERUN_XML_NAME");
  }
}

namespace detail {

// ---- writing ----------------------------------------------------------------

template <class T>
void WriteXmlContent(const T& value, pugi::xml_node& element);

inline void SetXmlText(pugi::xml_node& element, std::string_view text) {
  if (!IsXmlSafeText(text)) throw std::invalid_argument("text holds a character XML cannot carry");
  if (!text.empty()) element.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

template <class T>
constexpr bool IsAbsent(const T& value) {
  if constexpr (IsOptional<T> || IsOwningPointer<T>) {
    return !value;
  } else {
    return false;
  }
}

// Appends <name>value</name> unless the value is absent.
template <class T>
void AppendXmlElement(pugi::xml_node& parent, std::string_view name, const T& value) {
  if (IsAbsent(value)) return;
  pugi::xml_node element = parent.append_child(std::string(name).c_str());
  WriteXmlContent(value, element);
}

template <class T>
void AppendTypedElement(pugi::xml_node& parent, const T& value) {
  AppendXmlElement(parent, XmlTypeName<T>(), value);
}

struct XmlFieldWriter {
  pugi::xml_node& element;
  template <class F>
  void operator()(const char* name, F& field) {
    AppendXmlElement(element, name, static_cast<const F&>(field));
  }
};

template <class Map>
void WriteXmlEntries(const Map& map, pugi::xml_node& element) {
  for (const auto& [key, mapped] : map) {
    pugi::xml_node item = element.append_child("item");
    pugi::xml_node keyNode = item.append_child("key");
    AppendTypedElement(keyNode, key);
    pugi::xml_node valueNode = item.append_child("value");
    AppendTypedElement(valueNode, mapped);
  }
}

template <class I>
std::string IntegerText(I value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

template <class T>
void WriteXmlContent(const T& value, pugi::xml_node& element) {
  if constexpr (xmlhooks::HasToXml<T>) {
    xmlhooks::CallToXml(value, element);
  } else if constexpr (Described<T>) {
    XmlFieldWriter writer{element};
    ForEachField(value, writer);
  } else if constexpr (IsOptional<T> || IsOwningPointer<T>) {
    if (value) WriteXmlContent(*value, element);
  } else if constexpr (IsSequence<T>) {
    for (const auto& item : value) {
      if constexpr (IsOptional<typename T::value_type> || IsOwningPointer<typename T::value_type>) {
        // A null item keeps its place as an empty element.
        if (!item) {
          element.append_child(XmlTypeName<typename T::value_type>().c_str());
          continue;
        }
      }
      AppendTypedElement(element, item);
    }
  } else if constexpr (IsMap<T>) {
    WriteXmlEntries(value, element);
  } else if constexpr (std::is_same_v<T, std::string>) {
    SetXmlText(element, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    SetXmlText(element, value ? "true" : "false");
  } else if constexpr (std::is_enum_v<T>) {
    const std::string_view name = EnumToName(value);
    if (!name.empty()) {
      SetXmlText(element, name);
    } else {
      SetXmlText(element, IntegerText(+static_cast<std::underlying_type_t<T>>(value)));
    }
  } else if constexpr (IsInteger<T>) {
    SetXmlText(element, IntegerText(value));
  } else if constexpr (std::is_same_v<T, float>) {
    SetXmlText(element, FormatXmlFloat(value));
  } else if constexpr (std::is_same_v<T, double>) {
    SetXmlText(element, FormatXmlDouble(value));
  } else {
    static_assert(kXmlAlwaysFalse<T>,
                  "no XML form for this type: describe it with Fields or add ToXml/FromXml hooks");
  }
}

// ---- reading ----------------------------------------------------------------

template <class T>
bool ReadXmlContent(const pugi::xml_node& element, T& out, ReadContext& ctx);

inline std::string_view XmlText(const pugi::xml_node& element) { return element.text().get(); }

inline bool XmlWrongValue(const pugi::xml_node& element, const char* expected, ReadContext& ctx) {
  ctx.Error(std::string("expected ") + expected + ", got \"" + std::string(XmlText(element)) +
            "\"");
  return false;
}

// Keeps an entry that did not read (its first error names the field).
inline void SetAsideXml(const pugi::xml_node& node, const ReadContext& branch, ReadContext& ctx,
                        std::string key) {
  SetAsideEntry entry;
  entry.entry = ctx.Path();
  for (const Diagnostic& d : branch.Diagnostics()) {
    if (d.severity != Severity::Error) continue;
    entry.field = d.path;
    entry.error = d.message;
    break;
  }
  entry.key = std::move(key);
  entry.text = XmlNodeText(node);
  ctx.SetAside(std::move(entry));
}

// Reads one entry on a branch of ctx. An entry with an error is set aside
// and false returned: `out` may then be partly read and must not be kept.
template <class T>
bool ReadXmlEntry(const pugi::xml_node& node, T& out, ReadContext& ctx, std::string key = {}) {
  ReadContext branch = ctx.Branch();
  ReadXmlContent(node, out, branch);
  if (!branch.HasErrors()) {
    ctx.Adopt(branch);
    return true;
  }
  SetAsideXml(node, branch, ctx, std::move(key));
  return false;
}

// The fields of a record's element. At the root each field reads on its
// own: one that does not read keeps the record's default and is set aside,
// and the fields after it still read.
struct XmlFieldReader {
  const pugi::xml_node& element;
  ReadContext& ctx;
  bool root = false;
  template <class F>
  void operator()(const char* name, F& field) {
    const pugi::xml_node child = element.child(name);
    if (!child) return;  // keep the default
    auto scope = ctx.EnterKey(name);
    if constexpr (std::is_copy_constructible_v<F>) {
      if (root) {
        F value = field;
        if (ReadXmlEntry(child, value, ctx)) field = std::move(value);
        return;
      }
    }
    ReadXmlContent(child, field, ctx);
  }
};

// Reads the typed element inside `holder` (e.g. <key><int>3</int></key>).
// A null pointer is written as an empty holder: it reads back as none.
template <class T>
bool ReadTypedChild(const pugi::xml_node& holder, T& out, ReadContext& ctx) {
  const std::string name = XmlTypeName<T>();
  const pugi::xml_node child = holder ? holder.child(name.c_str()) : pugi::xml_node();
  if constexpr (IsOwningPointer<T>) {
    if (!child && holder && !holder.first_child()) {
      out = nullptr;
      return true;
    }
  }
  if (!child) {
    ctx.Error("expected <" + std::string(holder ? holder.name() : "key/value") + "><" + name + ">");
    return false;
  }
  return ReadXmlContent(child, out, ctx);
}

// One <item> of a map, named in paths by its key ("[Gun]") when the key
// reads. `add(key, value)` stores the pair and answers false when the key is
// already present; an item that does not read, or repeats a key, is set
// aside and false returned.
template <class K, class V, class Add>
bool ReadXmlMapItem(const pugi::xml_node& item, std::size_t index, ReadContext& ctx, Add&& add) {
  std::string label;
  {
    ReadContext probe = ctx.Branch();
    K key{};
    if (ReadTypedChild(item.child("key"), key, probe)) {
      const pugi::xml_node typed = item.child("key").first_child();
      label = std::string(TrimXmlSpace(typed.text().get()));
    }
  }
  const bool keyRead = !label.empty();
  auto scope = ctx.EnterEntry(keyRead ? label : std::to_string(index));
  ReadContext branch = ctx.Branch();
  K key{};
  V value{};
  if (ReadTypedChild(item.child("key"), key, branch) &&
      ReadTypedChild(item.child("value"), value, branch) &&
      !add(std::move(key), std::move(value))) {
    branch.Error("an item with the same key has already been added");
  }
  if (!branch.HasErrors()) {
    ctx.Adopt(branch);
    return true;
  }
  SetAsideXml(item, branch, ctx, keyRead ? label : std::string());
  return false;
}

template <class T>
bool ReadXmlContent(const pugi::xml_node& element, T& out, ReadContext& ctx) {
  const std::size_t errorsBefore = ctx.ErrorCount();
  if constexpr (xmlhooks::HasFromXml<T>) {
    if (!xmlhooks::CallFromXml(element, out, ctx) && ctx.ErrorCount() == errorsBefore) {
      ctx.Error("invalid value in <" + std::string(element.name()) + ">");
    }
  } else if constexpr (Described<T>) {
    XmlFieldReader reader{element, ctx, false};
    ForEachField(out, reader);
  } else if constexpr (IsOptional<T> || IsOwningPointer<T>) {
    using Element = std::remove_cvref_t<decltype(*out)>;
    if constexpr (IsOptional<T>) {
      Element value{};
      if (ReadXmlContent(element, value, ctx)) out = std::move(value);
    } else if constexpr (IsInstanceOf<T, std::shared_ptr>::value) {
      auto value = std::make_shared<Element>();
      if (ReadXmlContent(element, *value, ctx)) out = std::move(value);
    } else {
      auto value = std::make_unique<Element>();
      if (ReadXmlContent(element, *value, ctx)) out = std::move(value);
    }
  } else if constexpr (IsFixedSequence<T>) {
    const std::string itemName = XmlTypeName<typename T::value_type>();
    std::size_t index = 0;
    for (pugi::xml_node item = element.child(itemName.c_str()); item && index < out.size();
         item = item.next_sibling(itemName.c_str()), ++index) {
      auto scope = ctx.EnterIndex(index);
      typename T::value_type value = out[index];
      if (ReadXmlEntry(item, value, ctx)) out[index] = std::move(value);
    }
  } else if constexpr (IsSequence<T>) {
    using Item = typename T::value_type;
    const std::string itemName = XmlTypeName<Item>();
    T values;
    std::size_t index = 0;
    for (pugi::xml_node item = element.child(itemName.c_str()); item;
         item = item.next_sibling(itemName.c_str())) {
      auto scope = ctx.EnterIndex(index++);
      Item value{};
      if constexpr (IsOptional<Item> || IsOwningPointer<Item>) {
        if (!item.first_child()) {
          values.push_back(std::move(value));  // a null item
          continue;
        }
      }
      if (ReadXmlEntry(item, value, ctx)) values.push_back(std::move(value));
    }
    out = std::move(values);
  } else if constexpr (IsMap<T>) {
    T values;
    std::size_t index = 0;
    for (pugi::xml_node item = element.child("item"); item; item = item.next_sibling("item")) {
      ReadXmlMapItem<typename T::key_type, typename T::mapped_type>(
          item, index++, ctx, [&values](auto&& key, auto&& mapped) {
            return values.emplace(std::move(key), std::move(mapped)).second;
          });
    }
    out = std::move(values);
  } else if constexpr (std::is_same_v<T, std::string>) {
    // The writer's rule on reading too, so whatever reads can be written again.
    if (!IsXmlSafeText(XmlText(element))) {
      ctx.Error("text holds a character XML cannot carry");
      return false;
    }
    out = std::string(XmlText(element));
  } else if constexpr (std::is_same_v<T, bool>) {
    const std::string_view text = TrimXmlSpace(XmlText(element));
    if (text == "true" || text == "1") {
      out = true;
    } else if (text == "false" || text == "0") {
      out = false;
    } else {
      return XmlWrongValue(element, "true or false", ctx);
    }
  } else if constexpr (std::is_enum_v<T>) {
    const std::string_view text = TrimXmlSpace(XmlText(element));
    if (!EnumFromName(text, out)) {
      std::underlying_type_t<T> number{};
      const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
      if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return XmlWrongValue(element, NamedEnum<T> ? "a member name" : "a number", ctx);
      }
      out = static_cast<T>(number);
    }
  } else if constexpr (IsInteger<T>) {
    std::string_view text = TrimXmlSpace(XmlText(element));
    if (text.starts_with('+')) text.remove_prefix(1);
    T number{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
      return XmlWrongValue(element, "an integer in range", ctx);
    }
    out = number;
  } else if constexpr (std::is_same_v<T, float>) {
    if (!ParseXmlFloat(XmlText(element), out)) return XmlWrongValue(element, "a number", ctx);
  } else if constexpr (std::is_same_v<T, double>) {
    if (!ParseXmlDouble(XmlText(element), out)) return XmlWrongValue(element, "a number", ctx);
  } else {
    static_assert(kXmlAlwaysFalse<T>,
                  "no XML form for this type: describe it with Fields or add ToXml/FromXml hooks");
  }
  return ctx.ErrorCount() == errorsBefore;
}

}  // namespace detail

// ---- public API -------------------------------------------------------------

// Writes value's members into an existing element (for hooks of container types).
template <class T>
void WriteXml(const T& value, pugi::xml_node& element) {
  detail::WriteXmlContent(value, element);
}
// Appends <Type>...</Type> (the type's own element) to parent.
template <class T>
void AppendXml(pugi::xml_node& parent, const T& value) {
  detail::AppendTypedElement(parent, value);
}
// Reads value's members from an element; false when this read reported an error.
template <class T>
bool ReadXml(const pugi::xml_node& element, T& out, ReadContext& ctx) {
  return detail::ReadXmlContent(element, out, ctx);
}

// The whole document of a value; throws std::invalid_argument for text XML
// cannot carry.
template <class T>
std::string ToXmlText(const T& value) {
  pugi::xml_document doc;
  detail::AppendTypedElement(doc, value);
  return SaveXmlDocument(doc);
}

enum class XmlReadResult { Read, NotFound, Failed };

// Parses text and reads the first element named like T's root into out.
// NotFound (no such element) leaves out untouched; Failed means the text did
// not parse or a value outside any entry was rejected (out may then be partly
// read). Entries and root fields that did not read are in ctx.SetAsides().
template <class T>
XmlReadResult ReadXmlText(std::string_view text, T& out, ReadContext& ctx) {
  pugi::xml_document doc;
  if (!ParseXmlText(text, doc, ctx)) return XmlReadResult::Failed;
  const pugi::xml_node root = FindFirstElement(doc, XmlTypeName<T>());
  if (!root) return XmlReadResult::NotFound;
  if constexpr (Described<T> && !detail::xmlhooks::HasFromXml<T>) {
    const std::size_t errorsBefore = ctx.ErrorCount();
    detail::XmlFieldReader reader{root, ctx, true};
    ForEachField(out, reader);
    return ctx.ErrorCount() == errorsBefore ? XmlReadResult::Read : XmlReadResult::Failed;
  } else {
    return detail::ReadXmlContent(root, out, ctx) ? XmlReadResult::Read : XmlReadResult::Failed;
  }
}

}  // namespace platform::serial

// The engine's value types as list items and roots.
GATERUN_XML_NAME(platform::Vector2, "Vector2");
GATERUN_XML_NAME(platform::Vector3, "Vector3");
GATERUN_XML_NAME(platform::Vector4, "Vector4");
GATERUN_XML_NAME(platform::Quaternion, "Quaternion");
GATERUN_XML_NAME(platform::Color, "Color");
