#pragma once
// A node of the scene: name, layer, own and hierarchy active flag, a transform
// and an ordered list of components.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ComponentCast.h"
#include "platform/scene/Object.h"
#include "platform/scene/PhysicsInputs.h"
#include "platform/scene/Transform.h"

namespace platform {

class Scene;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if ((layer & 31) == layer_) return;
    layer_ = layer & 31;
    PhysicsInputs::Changed();
  }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  bool isDestroying() const { return destroying_; }

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponent(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Its place in its scene's object list: the order scans of the scene visit.
  size_t sceneIndex() const { return sceneIndex_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Self first, then children depth-first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_.children())
      child->gameObject()->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // Self first, then each ancestor.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      const GameObject* go = t->gameObject();
      if (!includeInactive && !go->activeInHierarchy_) continue;
      if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  // --- messages by name ---
  // Each component of this object; answers whether any handled it.
  bool SendMessage(std::string_view name, const std::any& arg = {});
  // This object, then every ancestor.
  bool SendMessageUpwards(std::string_view name, const std::any& arg = {});
  // This object and every descendant.
  bool BroadcastMessage(std::string_view name, const std::any& arg = {});

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  friend class Engine;

  // Called after the parent chain changed; runs enable/disable as needed.
  void HierarchyActiveChanged(bool wasActive);
  bool ComputeActiveInHierarchy() const;
  // Walks the subtree switching the cached flags, calling Awake/OnEnable/OnDisable.
  void PropagateActive();
  void Activate();
  void Deactivate();
  void SetScene(Scene* s);

  Transform transform_;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set once placed in a scene
  bool destroying_ = false;
  bool leaving_ = false;       // in the scene's current removal pass
  size_t sceneIndex_ = 0;      // slot in the scene's object list
};

}  // namespace platform
