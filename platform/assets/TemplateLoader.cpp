/*
 * Turns a template's JSON into a tree of game objects in a scene. BuildNode makes one object per
 * JSON node, from scratch or as a copy of an included template, applies the written keys, attaches
 * components and recurses into the children. Component fields are only queued on the way down;
 * Build runs the queue once the whole tree stands, with a resolver for paths from the root.
 * Problems go to the read context, and many of them skip just the faulty part, so a tree can come
 * back with errors reported.
 */
#include "platform/assets/TemplateLoader.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/RefJson.h"
#include "platform/assets/Resources.h"

namespace platform {

namespace {

struct PendingFields {
  // The entry holds the reader, and the component is owned by its object. The fields pointer leads
  // into the caller's JSON, which must stay alive and unchanged until the queue has run.
  const ComponentRegistry::Entry* entry;
  Component* component;
  const serial::Json* fields;
  std::string where;
};

class TreeResolver : public RefResolver {
 public:
  GameObject* root = nullptr;
  GameObject* FindObject(const std::string& path) override {
    if (!root) return nullptr;
    // An empty path names the root itself; other paths are looked up from the root's transform.
    if (path.empty()) return root;
    Transform* t = root->transform().Find(path);
    return t ? t->gameObject() : nullptr;
  }
};

template <class T>
void ReadKey(const serial::Json& j, const char* key, T& out, serial::ReadContext& ctx) {
  auto it = j.find(key);
  // A missing key leaves `out` as the caller filled it, which is how defaults and inherited values
  // survive.
  if (it == j.end()) return;
  auto scope = ctx.EnterKey(key);
  serial::ReadJson(*it, out, ctx);
}

const std::vector<std::string> kObjectKeys = {"name",     "layer",      "active",   "tag",
                                              "position", "rotation",   "scale",    "components",
                                              "children", "template"};

// Each value starts from what the object already has, so a copy of a template on layer 12 stays on
// 12 unless the JSON writes "layer".
void ApplyObjectKeys(const serial::Json& j, GameObject* go, serial::ReadContext& ctx) {
  std::string name = go->name();
  ReadKey(j, "name", name, ctx);
  go->SetName(name);
  int layer = go->layer();
  ReadKey(j, "layer", layer, ctx);
  // Layers 0 and 31 pass; 32 or -1 is reported and the object keeps its former layer.
  if (layer < 0 || layer > 31) {
    auto scope = ctx.EnterKey("layer");
    ctx.Error("a layer is a number from 0 to 31");
  } else {
    go->SetLayer(layer);
  }
  std::string tag = go->tag();
  ReadKey(j, "tag", tag, ctx);
  go->SetTag(tag);
  Vector3 pos = go->transform().localPosition();
  ReadKey(j, "position", pos, ctx);
  go->transform().SetLocalPosition(pos);
  Vector3 euler;
  // The angles don't start from the object's current rotation, so without this test a copied
  // template would lose its own whenever the key is absent.
  if (j.contains("rotation")) {
    ReadKey(j, "rotation", euler, ctx);
    go->transform().SetLocalRotation(Quaternion::Euler(euler));
  }
  Vector3 scale = go->transform().localScale();
  ReadKey(j, "scale", scale, ctx);
  go->transform().SetLocalScale(scale);
  bool active = go->activeSelf();
  ReadKey(j, "active", active, ctx);
  go->SetActive(active);
}

GameObject* BuildNode(const serial::Json& j, Scene& scene, Transform* parent,
                      serial::ReadContext& ctx, std::vector<PendingFields>& pending,
                      const std::string& where) {
  if (!j.is_object()) {
    ctx.Error("a template object must be a JSON object");
    return nullptr;
  }
  // Children and included templates together; the count spans nested builds.
  static thread_local int depth = 0;
  // The destructor lowers the count on every way out, early returns included. The test below
  // accepts level 64 and refuses level 65.
  struct Nesting {
    Nesting() { ++depth; }
    ~Nesting() { --depth; }
  } nesting;
  if (depth > TemplateLoader::kMaxNesting) {
    ctx.Error("objects nested deeper than " + std::to_string(TemplateLoader::kMaxNesting) +
              " levels (included templates count too)");
    return nullptr;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const auto& k : kObjectKeys) known = known || it.key() == k;
    if (!known) {
      auto scope = ctx.EnterKey(it.key());
      ctx.Warning("unknown key");
    }
  }
  GameObject* go = nullptr;
  if (auto t = j.find("template"); t != j.end()) {
    auto scope = ctx.EnterKey("template");
    if (!t->is_string()) {
      ctx.Error("expected the path of a template");
      return nullptr;
    }
    const std::string included = t->get<std::string>();
    // Must come before LoadTemplate, so that a cycle is reported with its chain instead of being
    // followed.
    if (const std::string cycle = Resources::InclusionCycle(included); !cycle.empty()) {
      ctx.Error("template '" + included + "' includes itself: " + cycle);
      return nullptr;
    }
    GameObject* source = Resources::LoadTemplate(included);
    if (!source) {
      ctx.Error(Resources::Exists(included)
                    ? "template '" + included + "' could not be built (see its own file)"
                    : "no template '" + included + "'");
      return nullptr;
    }
    // A copy is placed in the scene, so the keys, components and children added below belong to
    // this instance and leave the source alone.
    go = scene.Instantiate(*source, parent);
  } else {
    go = scene.CreateGameObject("GameObject", parent);
  }
  ApplyObjectKeys(j, go, ctx);

  if (auto comps = j.find("components"); comps != j.end()) {
    auto scope = ctx.EnterKey("components");
    if (!comps->is_array()) {
      ctx.Error("expected a list of components");
    } else {
      for (size_t i = 0; i < comps->size(); ++i) {
        auto is = ctx.EnterIndex(i);
        const serial::Json& cj = (*comps)[i];
        auto type = cj.is_object() ? cj.find("type") : cj.end();
        if (type == cj.end() || !type->is_string()) {
          ctx.Error("a component needs its \"type\"");
          continue;
        }
        std::string typeName = type->get<std::string>();
        const ComponentRegistry::Entry* entry = ComponentRegistry::Templates().Find(typeName);
        if (!entry) {
          ctx.Error("unknown component type '" + typeName + "'");
          continue;
        }
        for (auto it = cj.begin(); it != cj.end(); ++it)
          if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields") {
            auto ks = ctx.EnterKey(it.key());
            ctx.Warning("unknown key (component fields go under \"fields\")");
          }
        std::unique_ptr<Component> c = entry->create();
        bool enabled = true;
        ReadKey(cj, "enabled", enabled, ctx);
        // Set before AddComponent, so the component is already in its authored state when the
        // object receives it.
        c->SetEnabled(enabled);
        Component* raw = go->AddComponent(std::move(c));
        if (auto f = cj.find("fields"); f != cj.end()) {
          if (!entry->read) {
            ctx.Warning("'" + typeName + "' has no authored fields; \"fields\" ignored");
          } else {
            // The path is stored as text because the scopes that make it up are closed by the time
            // the fields are read.
            pending.push_back({entry, raw, &*f, ctx.Path() + ".fields"});
          }
        }
      }
    }
  }
  if (auto kids = j.find("children"); kids != j.end()) {
    auto scope = ctx.EnterKey("children");
    if (!kids->is_array()) {
      ctx.Error("expected a list of children");
    } else {
      for (size_t i = 0; i < kids->size(); ++i) {
        auto is = ctx.EnterIndex(i);
        // A child's null result is ignored: its error is already in the context, and its siblings
        // are still built.
        BuildNode((*kids)[i], scene, &go->transform(), ctx, pending, where);
      }
    }
  }
  return go;
}

}  // namespace

GameObject* TemplateLoader::Build(const serial::Json& json, Scene& scene,
                                  serial::ReadContext& ctx) {
  std::vector<PendingFields> pending;
  GameObject* root = BuildNode(json, scene, nullptr, ctx, pending, "");
  if (!root) return nullptr;
  // Fields last, so references can point anywhere in the finished tree.
  TreeResolver resolver;
  resolver.root = root;
  void* previous = ctx.UserData();
  // Cast to the base first, because a void pointer must be turned back into the same type it was
  // made from.
  ctx.SetUserData(static_cast<RefResolver*>(&resolver));
  for (auto& p : pending) {
    // The context is back at the level Build was entered with, so the saved path goes on as a
    // single key to give messages their place.
    ctx.PushKey(p.where);
    p.entry->read(*p.fields, *p.component, ctx);
    ctx.Pop();
  }
  // The resolver lives on this stack frame, so the context must not keep pointing to it after the
  // return.
  ctx.SetUserData(previous);
  return root;
}

}  // namespace platform
