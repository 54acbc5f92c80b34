#pragma once
// Base of every behaviour that sits on a game object. The engine calls the
// virtual callbacks; a component never calls its own lifecycle.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/ReferenceRemap.h"

namespace platform {

class GameObject;
class Transform;
class Scene;
class Engine;
class Collider;
class Collision;
class Routine;
class RoutineHandle;
class ReferenceRemap;

// Which of the per-frame callbacks a class overrides, so the frame loop calls
// only those. type: the class that answered; a subclass that does not answer
// for itself gets every callback.
struct FrameCallbacks {
  static constexpr std::uint8_t kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAll = 7;
  static constexpr std::uint8_t kEveryComponent = 0x80;  // set for all, for the application callbacks
  const std::type_info* type = nullptr;
  std::uint8_t mask = kAll;
};

class Component : public Object {
 public:
  Component() = default;
  // Copies carry the authored state, never the identity or life-cycle flags.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const { return transform_; }
  // The owning object's name (components have no name of their own).
  const std::string& objectName() const;
  // The engine running this component's scene; null in a template store.
  Engine* engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  // --- timed routines ---
  // Runs the routine to its first wait at once; it then belongs to this component.
  // Fails (logged, empty handle) when the object is switched off.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // --- messages by name ---
  // Answers true when the component handled the message.
  virtual bool ReceiveMessage(std::string_view /*name*/, const std::any& /*arg*/) { return false; }
  // Whether ReceiveMessage takes that name (content-check asks before any call).
  virtual bool AnswersMessage(std::string_view /*name*/) const { return false; }

  // --- copying for Instantiate ---
  virtual std::unique_ptr<Component> Clone() const;
  // Points references to objects of the copied tree at their copies.
  virtual void RemapReferences(ReferenceRemap& /*remap*/) {}
  virtual std::string_view TypeName() const { return "Component"; }
  virtual FrameCallbacks FrameCallbacksOverridden() const { return {}; }

  // --- callbacks ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Life-cycle state, for the engine and for tests.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool isDestroying() const { return destroying_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  friend class RoutineScheduler;

  // Set together when the component joins its object: transform() is asked
  // per frame by nearly every behaviour.
  void SetOwner(GameObject* go);
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool registered_ = false;  // OnEnable called and OnDisable not yet
  bool destroying_ = false;
  int updateIndex_ = -1;
  int routineCount_ = 0;
};

}  // namespace platform

// Declares the copy and type name of a component class. Components whose
// fields are described with Fields() get their references remapped for free.
#define PLATFORM_COMPONENT(Type)                                                         \
 public:                                                                                 \
  std::unique_ptr<::platform::Component> Clone() const override {                        \
    return std::make_unique<Type>(*this);                                                \
  }                                                                                      \
  std::string_view TypeName() const override { return #Type; }                           \
  /* Asked here, where the class's own callbacks are in reach whatever their access. */ \
  ::platform::FrameCallbacks FrameCallbacksOverridden() const override {                 \
    using Base_ = void (::platform::Component::*)();                                     \
    using Calls_ = ::platform::FrameCallbacks;                                           \
    return {&typeid(Type),                                                               \
            static_cast<std::uint8_t>(                                                   \
                (std::is_same_v<decltype(&Type::FixedUpdate), Base_> ? 0                  \
                                                                     : Calls_::kFixedUpdate) | \
                (std::is_same_v<decltype(&Type::Update), Base_> ? 0 : Calls_::kUpdate) |  \
                (std::is_same_v<decltype(&Type::LateUpdate), Base_> ? 0                   \
                                                                    : Calls_::kLateUpdate))}; \
  }                                                                                      \
  void RemapReferences(::platform::ReferenceRemap& remap) override {                     \
    ::platform::RemapDescribedReferences(*this, remap);                                  \
  }                                                                                      \
                                                                                         \
 private:
