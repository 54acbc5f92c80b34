#pragma once
// Field descriptions: a type lists its fields once and every serializer
// (JSON, XML, the prefab loader) walks that one list.
//
// Describing a type
//   struct EnergyState {
//     int currentEnergy = 0;
//     std::string lastRecharge;
//     template <class V> void Fields(V& v) {
//       v("currentEnergy", currentEnergy);
//       v("lastRecharge", lastRecharge);
//     }
//   };
//   struct Derived : Base {
//     float extra = 1;
//     template <class V> void Fields(V& v) { Base::Fields(v); v("extra", extra); }
//   };
//
// The visitor protocol
//   A visitor is any object callable as v(const char* name, T& field); it is
//   passed by lvalue reference, so a lambda needs a name first (or use
//   ForEachField). Fields() calls it once per field, in declaration order;
//   base fields come first when Fields() starts by calling Base::Fields(v).
//   Names are string literals (they outlive the visit) and are unique within
//   a type. Fields() must do nothing but call v: writers call it on objects
//   they only read (through const_cast), readers assign through the
//   references they receive.
//
// Field types every serializer handles
//   bool, integers, float, double, std::string, enums (by number, or by name
//   when they have a name table), described types, std::optional<T>,
//   std::shared_ptr<T> / std::unique_ptr<T> (null is "absent"), sequences
//   (std::vector, std::list, std::array) and maps (std::map,
//   std::unordered_map keyed by string, integer or enum).
//
// Customising a value type's form
//   A type may replace its form in one format with free functions in its own
//   namespace (found by argument-dependent lookup); a hook wins over Fields:
//     JSON: void ToJson(const T&, platform::serial::Json&);
//           bool FromJson(const platform::serial::Json&, T&, platform::serial::ReadContext&);
//     XML:  void ToXml(const T&, pugi::xml_node&);
//           bool FromXml(const pugi::xml_node&, T&, platform::serial::ReadContext&);
//   A reading hook reports problems through the context and returns false
//   when it rejected the value; the caller then keeps the previous value.
#include <array>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/log/Log.h"

namespace platform::serial {

namespace detail {
// Accepts any field; used only to ask whether T::Fields compiles.
struct AnyFieldVisitor {
  template <class F>
  void operator()(const char*, F&) {}
};

template <class T, template <class...> class Template>
struct IsInstanceOf : std::false_type {};
template <class... Args, template <class...> class Template>
struct IsInstanceOf<Template<Args...>, Template> : std::true_type {};

template <class T>
struct IsSingleOwner : std::false_type {};
template <class T>
struct IsSingleOwner<std::shared_ptr<T>> : std::bool_constant<!std::is_array_v<T>> {};
template <class T, class D>
struct IsSingleOwner<std::unique_ptr<T, D>> : std::bool_constant<!std::is_array_v<T>> {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
}  // namespace detail

// ---- traits -----------------------------------------------------------------

template <class T>
concept Described = std::is_class_v<std::remove_cvref_t<T>> &&
                    requires(std::remove_cvref_t<T>& t, detail::AnyFieldVisitor& v) { t.Fields(v); };

// Integers that read and write as JSON/XML numbers (bool is not one of them).
template <class T>
concept IsInteger = std::is_integral_v<T> && !std::is_same_v<std::remove_cv_t<T>, bool>;

// std::array: its length is part of the type, so readers cannot resize it.
template <class T>
concept IsFixedSequence = detail::IsStdArray<std::remove_cv_t<T>>::value;

template <class T>
concept IsSequence = detail::IsInstanceOf<std::remove_cv_t<T>, std::vector>::value ||
                     detail::IsInstanceOf<std::remove_cv_t<T>, std::list>::value || IsFixedSequence<T>;

template <class K>
concept IsMapKey = std::is_same_v<K, std::string> || IsInteger<K> || std::is_enum_v<K>;

template <class T>
concept IsMap = (detail::IsInstanceOf<std::remove_cv_t<T>, std::map>::value ||
                 detail::IsInstanceOf<std::remove_cv_t<T>, std::unordered_map>::value) &&
                IsMapKey<typename std::remove_cv_t<T>::key_type>;

template <class T>
concept IsOptional = detail::IsInstanceOf<std::remove_cv_t<T>, std::optional>::value;

// shared_ptr / unique_ptr to a single object; null is written as "absent".
// Readers create the pointee as its static type (no polymorphic loading).
template <class T>
concept IsOwningPointer = detail::IsSingleOwner<std::remove_cv_t<T>>::value;

template <class T>
void ForEachField(T& object, auto&& visitor) requires Described<T> {
  object.Fields(visitor);
}
// For writers: Fields() is non-const but only hands out references.
template <class T>
void ForEachField(const T& object, auto&& visitor) requires Described<T> {
  const_cast<T&>(object).Fields(visitor);
}

// ---- enum names -------------------------------------------------------------

template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
};

// Filled in by GATERUN_ENUM_NAMES; enums without a table are plain numbers.
template <class E>
struct EnumNames {};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  { std::size(EnumNames<E>::entries) } -> std::convertible_to<std::size_t>;
  { EnumNames<E>::entries[0].name } -> std::convertible_to<std::string_view>;
};

// Empty when the value has no name (or the enum has no table).
template <class E>
constexpr std::string_view EnumToName(E value) {
  if constexpr (NamedEnum<E>) {
    for (const auto& entry : EnumNames<E>::entries)
      if (entry.value == value) return entry.name;
  }
  return {};
}

// Exact, case-sensitive match; leaves out untouched when the name is unknown.
template <class E>
constexpr bool EnumFromName(std::string_view name, E& out) {
  if constexpr (NamedEnum<E>) {
    for (const auto& entry : EnumNames<E>::entries) {
      if (entry.name == name) {
        out = entry.value;
        return true;
      }
    }
  }
  return false;
}

// "Common, Rare, Epic": for messages that list what would have been accepted.
template <class E>
std::string EnumNameList() {
  std::string list;
  if constexpr (NamedEnum<E>) {
    for (const auto& entry : EnumNames<E>::entries) {
      if (!list.empty()) list += ", ";
      list += entry.name;
    }
  }
  return list;
}

// ---- read diagnostics -------------------------------------------------------

enum class Severity { Warning, Error };

struct Diagnostic {
  Severity severity = Severity::Error;
  std::string source;   // file or other origin, e.g. "content/settings/Energy.json"
  std::string path;     // key path, e.g. "energy.costPerRun" or "waves[2].count"
  std::string message;

  // "content/settings/Energy.json: energy.costPerRun: expected an integer, got string"
  std::string Text() const {
    std::string text = source;
    if (!path.empty()) text += (text.empty() ? "" : ": ") + path;
    if (!text.empty()) text += ": ";
    return text + message;
  }
};

// An entry of a list or map (or a field of the root record) that did not
// read: the reader leaves it out of what it returns and keeps it here with
// its own text, so the caller can store it instead of losing it.
struct SetAsideEntry {
  std::string entry;  // path of the entry, e.g. "items[Gun][3]"
  std::string field;  // path of the value that did not read, e.g. "items[Gun][3].levelReq"
  std::string error;  // why it did not read
  std::string key;    // a map entry's key as text, when the key itself read
  std::string text;   // the entry's own text as it was stored
};

// Shared by every reader: where the data came from, where in it we are, and
// what went wrong. One context may serve several reads (e.g. all components
// of a prefab); each read's result only reflects its own errors.
class ReadContext {
 public:
  explicit ReadContext(std::string source = {}) : source_(std::move(source)) {}

  const std::string& Source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }

  // Off: diagnostics are only collected, not written to the engine log.
  void SetLogging(bool enabled) { logging_ = enabled; }

  void PushKey(std::string_view key) { segments_.emplace_back(key); }
  void PushIndex(std::size_t index) { segments_.push_back("[" + std::to_string(index) + "]"); }
  // A map entry named by its key: "[Gun]".
  void PushEntry(std::string_view label) { segments_.push_back("[" + std::string(label) + "]"); }
  void Pop() {
    if (!segments_.empty()) segments_.pop_back();
  }

  class PathScope {
   public:
    explicit PathScope(ReadContext& ctx) : ctx_(&ctx) {}
    PathScope(PathScope&& other) noexcept : ctx_(std::exchange(other.ctx_, nullptr)) {}
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;
    PathScope& operator=(PathScope&&) = delete;
    ~PathScope() {
      if (ctx_) ctx_->Pop();
    }

   private:
    ReadContext* ctx_;
  };
  [[nodiscard]] PathScope EnterKey(std::string_view key) {
    PushKey(key);
    return PathScope(*this);
  }
  [[nodiscard]] PathScope EnterIndex(std::size_t index) {
    PushIndex(index);
    return PathScope(*this);
  }
  [[nodiscard]] PathScope EnterEntry(std::string_view label) {
    PushEntry(label);
    return PathScope(*this);
  }

  // A context for reading one entry on its own: same source, path and user
  // data, nothing collected yet, and silent, so a failed entry can be set
  // aside without failing the read around it. Adopt() takes back what a
  // branch found.
  ReadContext Branch() const {
    ReadContext branch(source_);
    branch.segments_ = segments_;
    branch.userData_ = userData_;
    branch.logging_ = false;
    return branch;
  }
  void Adopt(const ReadContext& branch) {
    for (const Diagnostic& d : branch.diagnostics_) {
      diagnostics_.push_back(d);
      if (d.severity == Severity::Error) ++errorCount_;
      if (logging_) Log(d);
    }
    setAside_.insert(setAside_.end(), branch.setAside_.begin(), branch.setAside_.end());
  }
  void SetAside(SetAsideEntry entry) { setAside_.push_back(std::move(entry)); }
  const std::vector<SetAsideEntry>& SetAsides() const { return setAside_; }

  std::string Path() const {
    std::string path;
    for (const std::string& segment : segments_) {
      if (!path.empty() && segment.front() != '[') path += '.';
      path += segment;
    }
    return path;
  }

  // Whatever the caller needs its hooks to see (the template loader puts the
  // object tree being built here, so references can be resolved).
  void SetUserData(void* data) { userData_ = data; }
  void* UserData() const { return userData_; }

  void Warning(std::string message) { Report(Severity::Warning, std::move(message)); }
  void Error(std::string message) { Report(Severity::Error, std::move(message)); }

  const std::vector<Diagnostic>& Diagnostics() const { return diagnostics_; }
  std::size_t ErrorCount() const { return errorCount_; }
  std::size_t WarningCount() const { return diagnostics_.size() - errorCount_; }
  bool HasErrors() const { return errorCount_ > 0; }

 private:
  void* userData_ = nullptr;
  void Report(Severity severity, std::string message) {
    Diagnostic& d = diagnostics_.emplace_back(Diagnostic{severity, source_, Path(), std::move(message)});
    if (severity == Severity::Error) ++errorCount_;
    if (logging_) Log(d);
  }
  static void Log(const Diagnostic& d) {
    log::Write(d.severity == Severity::Error ? LogLevel::Error : LogLevel::Warning, "[Content] " + d.Text());
  }

  std::string source_;
  std::vector<std::string> segments_;
  std::vector<Diagnostic> diagnostics_;
  std::vector<SetAsideEntry> setAside_;
  std::size_t errorCount_ = 0;
  bool logging_ = true;
};

}  // namespace platform::serial

// Gives an enum its names. Use at global scope (or inside namespace platform),
// right after the enum and before anything serialises it; the enumerators are
// in scope, so both {Rarity::Common, "Common"} and {Common, "Common"} work:
//   GATERUN_ENUM_NAMES(game::ItemRarity, {Common, "Common"}, {Rare, "Rare"});
#define GATERUN_ENUM_NAMES(EnumType, ...)                                             \
  template <>                                                                         \
  struct platform::serial::EnumNames<EnumType> {                                      \
    using enum EnumType;                                                              \
    static constexpr ::platform::serial::EnumEntry<EnumType> entries[] = {__VA_ARGS__}; \
  }
