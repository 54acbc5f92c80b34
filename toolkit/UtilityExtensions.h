#pragma once
// Helpers every component uses to show, hide, create, re-parent and destroy
// scene objects. Forms that take a component work on the object carrying it.
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace qv {

struct UtilityExtensions {
  static void Show(platform::Component* c) { Show(c, true); }
  static void Show(platform::GameObject* go) { Show(go, true); }
  static void Hide(platform::Component* c) { Show(c, false); }
  static void Hide(platform::GameObject* go) { Show(go, false); }
  static void Show(platform::Component* c, bool active);
  static void Show(platform::GameObject* go, bool active);
  static bool IsVisibleLocal(const platform::Component* c);
  static bool IsVisible(const platform::Component* c);

  // Copies the template and places it under `parent` on `layer` with its pose reset.
  static platform::GameObject* Instantiate(const platform::GameObject& templ,
                                           platform::Transform* parent, int layer);
  static platform::GameObject* Instantiate(const platform::GameObject& templ,
                                           platform::Transform* parent, int layer,
                                           platform::Vector3 localPosition);
  static platform::GameObject* Instantiate(const platform::GameObject& templ,
                                           platform::GameObject*& go,
                                           platform::Transform* parent, int layer);
  static platform::GameObject* Instantiate(const platform::GameObject& templ,
                                           platform::GameObject*& go,
                                           platform::Transform* parent, int layer,
                                           platform::Vector3 localPosition);
  // Under the parent component's node, on the layer of the parent's object.
  static platform::GameObject* InstantiateSmart(const platform::GameObject& templ,
                                                platform::Component* parent);
  static platform::GameObject* InstantiateSmart(const platform::GameObject& templ,
                                                platform::Component* parent,
                                                platform::Vector3 localPosition);

  // Attaches under `parent` (keeping the world pose while attaching), sets the
  // object's own layer (children keep theirs), then resets the local pose.
  static void SetParent(platform::Transform* node, platform::Transform* parent, int layer);
  static void SetParent(platform::GameObject* go, platform::Transform* parent, int layer) {
    SetParent(&go->transform(), parent, layer);
  }
  static void SetParent(platform::Component* c, platform::Transform* parent, int layer) {
    SetParent(c->transform(), parent, layer);
  }
  static void SetParent(platform::Transform* node, platform::Transform* parent, int layer,
                        platform::Vector3 localPosition);
  static void SetParent(platform::Component* c, platform::Transform* parent, int layer,
                        platform::Vector3 localPosition) {
    SetParent(c->transform(), parent, layer, localPosition);
  }

  static void ResetTransform(platform::Transform* node);
  static void ResetTransform(platform::Transform* node, platform::Vector3 localPosition,
                             platform::Quaternion localRotation, platform::Vector3 localScale);

  static void Destroy(platform::Object* target, bool immediate);
  static void DestroyChildren(platform::Component* c) { DestroyChildren(c, false); }
  // Last child first; each is switched off at once, so it vanishes even when
  // its destruction waits for the end of the frame.
  static void DestroyChildren(platform::Component* c, bool immediate);
  // The same for a handle that may have outlived its component.
  static void DestroyChildren(const platform::Ref<platform::Component>& c, bool immediate = false);

  template <class T>
  static std::vector<T*> GetComponentsInImmediateChildren(const platform::Transform* node) {
    std::vector<T*> out;
    for (platform::Transform* child : node->children())
      if (T* t = child->gameObject()->GetComponent<T>()) out.push_back(t);
    return out;
  }
  template <class T>
  static T* GetOrCreateComponent(platform::GameObject* go) {
    if (T* t = go->GetComponent<T>()) return t;
    return go->AddComponent<T>();
  }
  template <class T>
  static T* GetOrCreateComponent(platform::Component* c) {
    return GetOrCreateComponent<T>(c->gameObject());
  }
  // Answers `check` while it still points at a live component; otherwise looks
  // it up (adding one when asked), stores it in `check` and returns it.
  template <class T>
  static T* GetComponentSmart(platform::GameObject* go, platform::Ref<T>& check, bool create) {
    if (check) return check.get();
    T* found = go->GetComponent<T>();
    if (!found && create) found = go->AddComponent<T>();
    check = found;
    return found;
  }
  template <class T>
  static T* GetComponentSmart(platform::Component* c, platform::Ref<T>& check, bool create) {
    return GetComponentSmart<T>(c->gameObject(), check, create);
  }

  // Turns about the vertical axis only, to face the point at the node's own height.
  static void LookAtHorizontal(platform::Transform* node, const platform::Transform* other);
  static void LookAtHorizontal(platform::Transform* node, platform::Vector3 worldPos);
  // Turns about the world depth axis so that the node's up points at the point.
  static void LookAt2D(platform::Transform* node, platform::Vector3 worldPos);

  // The mask is tested as a signed number greater than 0, so layer 31 never counts.
  static bool IsInLayerMask(int32_t mask, int layer) {
    return static_cast<int32_t>(static_cast<uint32_t>(mask) & (1u << (layer & 31))) > 0;
  }
  static bool IsInLayerMask(int32_t mask, const platform::GameObject* go) {
    return IsInLayerMask(mask, go->layer());
  }
  template <class A>
  static void SaveAsset(A*) {}
};

struct ObjectExtensions {
  static void SetActive(platform::Component* c, bool active) { UtilityExtensions::Show(c, active); }
};

struct EngineExtensions {
  // Unit vector from origin to target; zero when they coincide.
  static platform::Vector3 GetDirectionTo(platform::Vector3 origin, platform::Vector3 target) {
    return (target - origin).normalized();
  }
  static platform::Vector3 GetDirectionTo(const platform::Transform* origin,
                                          const platform::Transform* target) {
    return GetDirectionTo(origin->position(), target->position());
  }
  static bool Contains(int32_t mask, int layer) {
    uint32_t m = static_cast<uint32_t>(mask);
    return m == (m | (1u << (layer & 31)));
  }
};

struct AssetExtensions {
  template <class A, class F>
  static void ApplyAssetChanges(A*, F&& yourChanges) {
    yourChanges();
  }
};

struct EditorDrawExt {
  template <class... A>
  static void DrawString(A&&...) {}
};

}  // namespace qv
