#include "platform/assets/RefJson.h"

namespace platform::detail {

Object* ResolveAuthoredRef(const serial::Json& j, serial::ReadContext& ctx,
                           const std::string& /*componentType*/,
                           Object* (*pick)(GameObject*, const std::string&), bool wantsObject,
                           bool wantsTransform, Object* (*loadAsset)(const std::string&)) {
  if (j.is_null()) return nullptr;
  if (!j.is_object()) {
    ctx.Error("a reference is null, {\"path\": ...} or {\"asset\": ...}");
    return nullptr;
  }
  std::string component;
  if (auto c = j.find("component"); c != j.end() && c->is_string()) component = c->get<std::string>();

  if (auto a = j.find("asset"); a != j.end()) {
    if (!a->is_string()) {
      ctx.Error("\"asset\" names a resource path");
      return nullptr;
    }
    std::string path = a->get<std::string>();
    Object* asset = loadAsset ? loadAsset(path) : nullptr;
    if (!asset && pick) {
      // A component reference to an asset means the component on a template's root.
      if (GameObject* root = Resources::LoadTemplate(path)) asset = pick(root, component);
    }
    if (!asset) ctx.Error("no resource '" + path + "' of the expected kind");
    return asset;
  }

  auto p = j.find("path");
  if (p == j.end() || !p->is_string()) {
    ctx.Error("a reference is null, {\"path\": ...} or {\"asset\": ...}");
    return nullptr;
  }
  auto* resolver = static_cast<RefResolver*>(ctx.UserData());
  if (!resolver) {
    ctx.Error("references by path only work inside a template");
    return nullptr;
  }
  std::string path = p->get<std::string>();
  GameObject* go = resolver->FindObject(path);
  if (!go) {
    ctx.Error("no object '" + path + "' in this template");
    return nullptr;
  }
  if (wantsObject) return go;
  if (wantsTransform) return &go->transform();
  Object* found = pick ? pick(go, component) : nullptr;
  if (!found)
    ctx.Error("object '" + path + "' has no " +
              (component.empty() ? std::string("component of the expected type") : "'" + component + "'"));
  return found;
}

}  // namespace platform::detail
