#pragma once
// Named, typed values a tree's tasks share. A tree owns its variables through
// shared pointers, so one variable can be handed to several tasks (and to
// another tree) and outlives whoever made it. Variables that hold scene
// objects hold weak handles: a destroyed object reads as null.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/assets/RefJson.h"
#include "platform/audio/AudioSystem.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/serial/Json.h"

namespace platform::bt {

class Variable {
 public:
  virtual ~Variable() = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool IsShared() const { return shared_; }
  void SetShared(bool shared) { shared_ = shared; }
  // Marked none: the variable exists but stands for "no value" (a task
  // asked to store into it stores nothing).
  bool IsNone() const { return none_; }
  void SetNone(bool none) { none_ = none; }

  // The registered type name ("SharedFloat").
  virtual std::string_view TypeName() const = 0;
  // The text form; the value's own by default.
  virtual std::string ToString() const = 0;
  // A fresh variable of the same type holding the default value.
  virtual std::shared_ptr<Variable> MakeEmpty() const = 0;
  // Reads an authored value; false (reported through ctx) when it does not fit.
  virtual bool ReadValue(const serial::Json& j, serial::ReadContext& ctx) = 0;
  // Copies the value of a variable of the same type; false for another type.
  virtual bool CopyValueFrom(const Variable& other) = 0;

  // Called after every write of the value (not for writes of the same value
  // through a held reference; there is none).
  using ChangeListener = std::function<void(Variable&)>;
  void AddChangeListener(ChangeListener listener) { listeners_.push_back(std::move(listener)); }

  // An object variable authored by its path under the tree's holder
  // ({"path": "Gun/Muzzle"}). A tree file is shared by every object that
  // runs it, so it names nodes of whichever object carries it; the value is
  // found when the tree gets its holder.
  bool HasHolderPath() const { return !holderPath_.is_null(); }
  const serial::Json& HolderPath() const { return holderPath_; }
  // Finds the authored path under that holder; false (reported to ctx)
  // when it names nothing there. Variables without a path answer true.
  virtual bool ResolveHolderPath(GameObject& /*holder*/, serial::ReadContext& /*ctx*/) { return true; }

 protected:
  void NotifyChanged() {
    for (auto& l : listeners_) l(*this);
  }
  serial::Json holderPath_;

 private:
  std::string name_;
  bool shared_ = false;
  bool none_ = false;
  std::vector<ChangeListener> listeners_;
};

template <class T>
struct Authorable;

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {};

// The object text of a live handle: the object's name; "null" when gone.
template <class T>
std::string RefText(const Ref<T>& ref) {
  T* target = ref.get();
  if (!target) return "null";
  if constexpr (std::is_base_of_v<GameObject, T>) {
    return target->name();
  } else if constexpr (std::is_base_of_v<Component, T>) {
    return target->objectName();
  } else {
    return "object";
  }
}

// A reference authored by path: {"path": ...}, or a list holding one.
inline bool NamesHolderPath(const serial::Json& j) {
  if (j.is_object()) return j.contains("path");
  if (j.is_array())
    for (const auto& e : j)
      if (e.is_object() && e.contains("path")) return true;
  return false;
}

// Paths resolved under one object: "" is the object itself.
class HolderResolver final : public RefResolver {
 public:
  explicit HolderResolver(GameObject& holder) : holder_(holder) {}
  GameObject* FindObject(const std::string& path) override {
    if (path.empty()) return &holder_;
    Transform* t = holder_.transform().Find(path);
    return t ? t->gameObject() : nullptr;
  }

 private:
  GameObject& holder_;
};

// Reads a handle, or a list of them, as templates author references: null,
// {"asset": ...}, or {"path": ...} when ctx carries a resolver.
template <class T>
bool ReadRefs(const serial::Json& j, T& into, serial::ReadContext& ctx) {
  if constexpr (IsRef<T>::value) {
    return ::platform::FromJson(j, into, ctx);
  } else {
    into.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) {
      ctx.Error("a list of references is a list");
      return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx.EnterIndex(i);
      typename T::value_type ref;
      ok = ::platform::FromJson(j[i], ref, ctx) && ok;
      into.push_back(ref);
    }
    return ok;
  }
}

template <class T>
std::string ValueText(const T& value) {
  if constexpr (IsRef<T>::value) {
    return RefText(value);
  } else if constexpr (IsRefList<T>::value) {
    if (value.empty()) return "null";
    std::string text;
    for (const auto& r : value) text += (text.empty() ? "" : ", ") + RefText(r);
    return text;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<T>) {
    return serial::ToJson(value).dump();
  } else if constexpr (std::is_enum_v<T>) {
    std::string_view name = serial::EnumToName(value);
    return name.empty() ? std::to_string(+static_cast<std::underlying_type_t<T>>(value)) : std::string(name);
  } else if constexpr (Authorable<T>::value) {
    return serial::ToJson(value).dump();
  } else {
    return {};
  }
}

}  // namespace detail

// Whether a value type can be authored as a literal in a tree file. Scene
// objects and other run-time things (playing sounds) cannot: they are found
// or made while the tree runs. A value type of that kind specialises this.
template <class T>
struct Authorable : std::bool_constant<!detail::IsRef<T>::value && !detail::IsRefList<T>::value> {};
template <>
struct Authorable<AudioHandle> : std::false_type {};

// The variable over one value type. Concrete types derive from it through
// PLATFORM_BT_VARIABLE, which gives each its own name and C++ type, so two
// variables over the same value type (an enemy and a healer, say) are still
// told apart.
template <class T>
class SharedVariable : public Variable {
 public:
  using ValueType = T;

  const T& Value() const { return value_; }
  void SetValue(T value) {
    value_ = std::move(value);
    NotifyChanged();
  }
  std::string ToString() const override { return detail::ValueText(value_); }

  bool ReadValue(const serial::Json& j, serial::ReadContext& ctx) override {
    if constexpr (Authorable<T>::value) {
      T v = value_;
      if (!serial::ReadJson(j, v, ctx)) return false;
      value_ = std::move(v);
      return true;
    } else if constexpr (detail::IsRef<T>::value || detail::IsRefList<T>::value) {
      // Templates ({"asset": ...}) now; nodes of the holder ({"path": ...})
      // once the tree has one.
      if (detail::NamesHolderPath(j)) {
        holderPath_ = j;
        value_ = T{};
        return true;
      }
      T v{};
      if (!detail::ReadRefs(j, v, ctx)) return false;
      holderPath_ = nullptr;
      value_ = std::move(v);
      return true;
    } else {
      ctx.Error(std::string(TypeName()) + " holds scene objects and takes no authored value");
      return false;
    }
  }
  bool ResolveHolderPath(GameObject& holder, serial::ReadContext& ctx) override {
    if constexpr (detail::IsRef<T>::value || detail::IsRefList<T>::value) {
      if (holderPath_.is_null()) return true;
      detail::HolderResolver resolver(holder);
      void* before = ctx.UserData();
      ctx.SetUserData(&resolver);
      T v{};
      const bool ok = detail::ReadRefs(holderPath_, v, ctx);
      ctx.SetUserData(before);
      SetValue(std::move(v));
      return ok;
    } else {
      return true;
    }
  }
  bool CopyValueFrom(const Variable& other) override {
    auto* same = dynamic_cast<const SharedVariable<T>*>(&other);
    if (!same || same->TypeName() != TypeName()) return false;
    SetValue(same->value_);
    return true;
  }

 protected:
  T value_{};
};

}  // namespace platform::bt

// Declares a concrete variable type: class Name over Value, with its name, a
// fresh copy and the conversion from a value (Name::From(value)).
//   PLATFORM_BT_VARIABLE(SharedFloat, float);
// A type with members of its own (a text form) opens the body instead and
// closes it itself:
//   PLATFORM_BT_VARIABLE_OPEN(SharedSFXID, SFXID)
//     std::string ToString() const override { ... }
//   };
#define PLATFORM_BT_VARIABLE_OPEN(Name, Value)                                         \
  class Name : public ::platform::bt::SharedVariable<Value> {                          \
   public:                                                                             \
    static constexpr std::string_view kTypeName = #Name;                               \
    std::string_view TypeName() const override { return kTypeName; }                   \
    std::shared_ptr<::platform::bt::Variable> MakeEmpty() const override {             \
      return std::make_shared<Name>();                                                 \
    }                                                                                  \
    static std::shared_ptr<Name> From(Value value) {                                   \
      auto v = std::make_shared<Name>();                                               \
      v->SetValue(std::move(value));                                                   \
      return v;                                                                        \
    }

#define PLATFORM_BT_VARIABLE(Name, Value) PLATFORM_BT_VARIABLE_OPEN(Name, Value) }

namespace platform::bt {

// The runtime's own kinds.
PLATFORM_BT_VARIABLE(SharedBool, bool);
PLATFORM_BT_VARIABLE(SharedInt, int);
PLATFORM_BT_VARIABLE(SharedFloat, float);
PLATFORM_BT_VARIABLE(SharedString, std::string);
PLATFORM_BT_VARIABLE(SharedVector2, Vector2);
PLATFORM_BT_VARIABLE(SharedVector3, Vector3);
PLATFORM_BT_VARIABLE(SharedColor, Color);
PLATFORM_BT_VARIABLE(SharedAnimationCurve, AnimationCurve);
PLATFORM_BT_VARIABLE(SharedGameObject, Ref<GameObject>);
PLATFORM_BT_VARIABLE(SharedGameObjectList, std::vector<Ref<GameObject>>);
PLATFORM_BT_VARIABLE(SharedTransform, Ref<Transform>);

}  // namespace platform::bt
