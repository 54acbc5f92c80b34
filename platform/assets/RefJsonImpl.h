#pragma once
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace detail {

template <class T>
Object* PickComponent(GameObject* go, const std::string& type) {
  for (auto& c : go->components()) {
    if (!type.empty() && c->TypeName() != type) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
Object* LoadAssetAs(const std::string& path) {
  if constexpr (std::is_same_v<T, GameObject> || std::is_base_of_v<Object, T>) {
    return Resources::Load<T>(path);
  }
  return nullptr;
}

}  // namespace detail

template <class T>
bool FromJson(const serial::Json& j, Ref<T>& ref, serial::ReadContext& ctx) {
  constexpr bool isObject = std::is_same_v<T, GameObject>;
  constexpr bool isTransform = std::is_same_v<T, Transform>;
  Object* (*pick)(GameObject*, const std::string&) = nullptr;
  if constexpr (std::is_base_of_v<Component, T>) pick = &detail::PickComponent<T>;
  Object* found = detail::ResolveAuthoredRef(j, ctx, std::string(), pick, isObject, isTransform,
                                             &detail::LoadAssetAs<T>);
  if (!found) {
    if (j.is_null()) {
      ref.Reset();
      return true;
    }
    return false;
  }
  T* typed = dynamic_cast<T*>(found);
  if (!typed) {
    ctx.Error("the reference does not point at the expected kind of object");
    return false;
  }
  ref.Reset(typed);
  return true;
}

}  // namespace platform
