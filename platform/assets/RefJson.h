#pragma once
// How a Ref<T> field is authored in JSON:
//   null                                  no target
//   {"path": "Gun/Barrel"}                an object of the same template, by its
//                                         path of names from the template's root
//                                         ("" is the root); for a component type,
//                                         its first component of that type
//   {"path": "Gun", "component": "Light"} a component named by type on that object
//   {"asset": "Enemies/Enemy1"}           an asset from the built-in resources
// References are resolved while a template is being loaded; anywhere else only
// assets can be named.
#include <string>
#include <type_traits>

#include "platform/scene/Ref.h"
#include "platform/serial/Json.h"

namespace platform {

class GameObject;
class Transform;
class Component;

// Set as the ReadContext's user data by whoever can resolve paths.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // The object at `path` of the tree being built, or null.
  virtual GameObject* FindObject(const std::string& path) = 0;
};

namespace detail {
Object* ResolveAuthoredRef(const serial::Json& j, serial::ReadContext& ctx,
                           const std::string& componentType,
                           Object* (*pick)(GameObject*, const std::string&), bool wantsObject,
                           bool wantsTransform, Object* (*loadAsset)(const std::string&));
template <class T>
Object* PickComponent(GameObject* go, const std::string& type);
template <class T>
Object* LoadAssetAs(const std::string& path);
}  // namespace detail

template <class T>
bool FromJson(const serial::Json& j, Ref<T>& ref, serial::ReadContext& ctx);

template <class T>
void ToJson(const Ref<T>& ref, serial::Json& j) {
  // References are written by name only for assets; others cannot be named here.
  j = nullptr;
  (void)ref;
}

}  // namespace platform

#include "platform/assets/RefJsonImpl.h"
