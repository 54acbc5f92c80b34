#pragma once
// Owns game objects. A scene that belongs to an engine runs the components'
// callbacks; a scene without one (a template store) only holds objects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/scene/GameObject.h"

namespace platform {

class Engine;

class Scene {
 public:
  explicit Scene(std::string name = "Scene", Engine* engine = nullptr);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  Engine* engine() const { return engine_; }
  bool runsCallbacks() const { return engine_ != nullptr; }

  GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);

  // Copies a template object tree. The copy keeps the template's local pose
  // under `parent` (or at the root); Awake and OnEnable run for active copies.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Same, placed at a world pose.
  GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  template <class T>
  T* Instantiate(const T& originalComponent, Transform* parent = nullptr) {
    GameObject* go = Instantiate(*originalComponent.gameObject(), parent);
    return go ? CorrespondingComponent(originalComponent, *go) : nullptr;
  }

  // Destroys a game object (with its children) or a component. Deferred: it is
  // switched off at once and removed at the end of the frame.
  void Destroy(Object* target, bool immediate = false);
  void DestroyAll();

  const std::vector<GameObject*>& roots() const { return roots_; }
  // Every object, in creation order.
  std::vector<GameObject*> AllObjects() const;
  size_t objectCount() const { return objects_.size() - holes_; }

  // Active components of type T on active objects, in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& go : objects_) {
      if (!go || go->isDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
      go->GetComponents(out);
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& go : objects_) {
      if (!go || go->isDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
      if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  // Active object by name, or by path of names from a root ("Canvas/Menu/Play").
  GameObject* Find(std::string_view nameOrPath) const;

  // Removes objects and components whose destruction was deferred.
  void FlushDestroyed();

 private:
  friend class Transform;
  friend class GameObject;
  friend class Engine;

  template <class T>
  static T* CorrespondingComponent(const T& original, GameObject& copy) {
    // Same position in the same relative object.
    const GameObject* src = original.gameObject();
    const auto& comps = src->components();
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i].get() == &original && i < copy.components().size())
        return dynamic_cast<T*>(copy.components()[i].get());
    return nullptr;
  }

  GameObject* CloneTree(const GameObject& src, Transform* parent, ReferenceRemap& remap,
                        std::vector<GameObject*>& created);
  int RootIndexOf(const GameObject* go) const;
  void SetRootIndex(GameObject* go, int index);
  void RemoveRoot(GameObject* go);
  void AddRoot(GameObject* go);
  // Moves ownership of a subtree from another scene into this one.
  void AdoptTree(GameObject* top, Scene* from);
  std::unique_ptr<GameObject> Release(GameObject* go);
  void Own(std::unique_ptr<GameObject> go);
  void CloseHoles();
  void DestroyNow(GameObject* go);
  // Destroys these trees together: callbacks first, then one pass over the
  // object and root lists, so the cost follows the objects destroyed.
  void DestroyTrees(const std::vector<GameObject*>& tops);
  void DestroyComponentNow(Component* c);
  void MarkDestroying(GameObject* go);

  std::string name_;
  Engine* engine_;
  // Creation order; a removed object leaves a null hole until the holes
  // outnumber the objects, so a removal costs nothing per object in the scene.
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t holes_ = 0;
  std::vector<GameObject*> roots_;
  std::vector<Ref<Object>> pendingDestroy_;
  bool tearingDown_ = false;
};

}  // namespace platform
