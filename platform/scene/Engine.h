#pragma once
// The running application: the clock, frame time, the scenes, the component
// update lists, the routine scheduler and the systems (physics, animation,
// rendering, ...) that plug into the frame.
//
// One frame:
//   fixed steps (each: FixedUpdate, systems' fixed step with physics and contacts,
//   routines waiting for the fixed step), then Update, routines, systems' update,
//   LateUpdate, systems' late update, end-of-frame routines, deferred destroys,
//   and rendering.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/ActiveSet.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/routine/Routine.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Notification.h"
#include "platform/scene/Scene.h"
#include "platform/time/Clock.h"
#include "platform/time/Time.h"

namespace platform {

namespace detail {
size_t NextSystemSlot();
// A small dense index per system type, so lookups are one vector read.
template <class T>
size_t SystemSlot() {
  static const size_t slot = NextSystemSlot();
  return slot;
}
}  // namespace detail

struct EngineConfig {
  // When set, every frame lasts exactly this long (headless runs: 1/60 s), so a
  // run with a given seed plays the same way every time.
  std::optional<double> fixedFrameTime;
  // Real time source when fixedFrameTime is not set; the engine keeps its own
  // steady clock when null.
  const Clock* clock = nullptr;
  float fixedDeltaTime = 0.02f;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The engine game code runs in (the latest one constructed and not destroyed).
  static Engine* Current();

  TimeState& time() { return time_; }
  RoutineScheduler& routines() { return routines_; }
  Scene& activeScene() { return *active_; }
  // Objects kept across scene loads.
  Scene& persistentScene() { return *persistent_; }
  void DontDestroyOnLoad(GameObject* go);

  // --- frames ---
  void Frame();
  void RunFrames(int count);
  // Frame with an explicit frame time (ignores the clock).
  void Frame(double frameSeconds);

  // --- scenes ---
  using SceneBuilder = std::function<void(Scene&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  // Scenes in the order they were first registered (their build index); empty
  // for an index out of range.
  std::string SceneNameAt(int buildIndex) const;
  // -1 for a scene that is not registered.
  int BuildIndexOf(const std::string& name) const;
  // Replaces the active scene at the end of the current frame (or now, when no
  // frame is running). Answers false for an unknown name.
  bool LoadScene(const std::string& name);
  bool sceneLoadPending() const { return pendingScene_.has_value(); }
  // Loads a scene in the background: its progress rises to 0.9 over the next
  // frames and holds there while allowSceneActivation is false; once allowed,
  // the scene replaces the active one at the end of a frame and the operation
  // completes. An unknown name is logged and answers a finished operation
  // whose progress stays 0.
  AsyncOperation LoadSceneAsync(const std::string& name);
  const std::string& activeSceneName() const { return active_->name(); }

  // --- systems ---
  // Engine systems (physics, navigation, animation, particles, audio, tweens,
  // rendering) are made once when the engine starts (StartEngineSystems), owned
  // by the engine and reached through it by type. One of a type per engine.
  // A system added during a phase joins from the next phase on; one removed
  // during a phase is not called again and is freed after the phase.
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    if (T* existing = GetSystem<T>()) return *existing;
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *made;
    Attach(detail::SystemSlot<T>(), std::move(made));
    return ref;
  }
  // The engine's system of type T; null when it has none.
  template <class T>
  T* GetSystem() const {
    size_t slot = detail::SystemSlot<T>();
    return slot < bySlot_.size() ? static_cast<T*>(bySlot_[slot]) : nullptr;
  }
  template <class T>
  void RemoveSystem() {
    Detach(detail::SystemSlot<T>());
  }
  // The current engine's system of type T; null without an engine or system.
  template <class T>
  static T* CurrentSystem() {
    Engine* e = Current();
    return e ? e->GetSystem<T>() : nullptr;
  }

  // --- active sets ---
  // The enabled components of a kind (cameras, renderers, canvases), which add
  // and remove themselves in OnEnable/OnDisable. One set per type per engine.
  template <class T>
  ActiveSet<T>& Active() {
    size_t slot = detail::SystemSlot<ActiveSet<T>>();
    if (activeSets_.size() <= slot) activeSets_.resize(slot + 1);
    if (!activeSets_[slot]) activeSets_[slot] = std::make_unique<ActiveSet<T>>();
    return static_cast<ActiveSet<T>&>(*activeSets_[slot]);
  }

  // --- application events ---
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  // The device runs short of memory (SDL's low-memory event in window mode).
  void SendLowMemory() { lowMemory.Raise(); }
  Notification<> lowMemory;
  // After a scene replaced the active one and its builder ran; the scene's name.
  Notification<const std::string&> sceneLoaded;
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  bool inFrame() const { return inFrame_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Scene;

  void Register(Component* c);
  void Unregister(Component* c);
  void RunPendingStarts();
  // callbacks: the FrameCallbacks bits a component's class must override to be called.
  template <class F>
  void ForEachRegistered(std::uint8_t callbacks, F&& f);
  template <class F>
  void ForEachSystem(F&& f);
  void CompactLists();
  void AddToCallLists(size_t index);
  const std::vector<std::uint32_t>* CallList(std::uint8_t callbacks) const;
  void Attach(size_t slot, std::unique_ptr<EngineSystem> system);
  void Detach(size_t slot);
  void DoSceneLoad();
  void AdvanceSceneLoads();
  void StepFrame(double unscaledDelta);

  EngineConfig config_;
  // Before the scenes, so components still find their sets while they go.
  std::vector<std::unique_ptr<ActiveSetBase>> activeSets_;
  std::unique_ptr<SteadyClock> ownClock_;
  const Clock* clock_;
  double lastClock_ = 0;
  double startClock_ = 0;
  TimeState time_;
  RoutineScheduler routines_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::map<std::string, SceneBuilder> builders_;
  std::vector<std::string> buildOrder_;
  std::optional<std::string> pendingScene_;
  struct BackgroundLoad {
    std::string name;
    std::shared_ptr<AsyncOperation::State> state;
  };
  std::vector<BackgroundLoad> backgroundLoads_;
  std::vector<Component*> registered_;  // null entries are removed between phases
  std::vector<std::uint8_t> registeredCallbacks_;  // each one's FrameCallbacks mask
  // Per frame callback (fixed, update, late), the indices into registered_ of the
  // components that override it, ascending: the frame walks only those.
  std::vector<std::uint32_t> callList_[3];
  std::vector<Ref<Component>> pendingStart_;
  std::vector<EngineSystem*> systems_;  // phase order
  std::vector<EngineSystem*> bySlot_;   // by type
  std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;  // creation order
  std::vector<std::unique_ptr<EngineSystem>> retiredSystems_;  // removed mid-phase
  int walkingSystems_ = 0;
  // Each phase walks a copy of systems_; one buffer per nesting depth is kept
  // so the copies allocate nothing (a deque, so deeper ones never move them).
  std::deque<std::vector<EngineSystem*>> systemSnapshots_;
  std::uint64_t systemsRemoved_ = 0;  // a walk checks membership only after one
  Engine* previous_ = nullptr;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  bool loadingScene_ = false;
  int iterating_ = 0;
  size_t registeredHoles_ = 0;
};

}  // namespace platform
