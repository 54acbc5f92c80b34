#pragma once
// The state-machine animator: parameters by name or hash, layers with
// weights, states with lengths and loop flags, transitions driven by the
// parameters, and key-time events that call a handler on the object.
//
// There are no meshes to pose, so a state is a timeline: its normalized time
// runs from 0 (start) through 1 (one length played) and keeps growing, on
// looping states as on the others. Animators are advanced after the
// per-frame updates and routines, before LateUpdate, by the animation system.
//
// Events: a handler registered with SetEventHandler(name) wins; otherwise the
// event is sent by name to the object's components (Component::ReceiveMessage
// with an AnimationEventRecord as the argument). An event nobody takes is
// logged as a warning.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimationEventRecord.h"
#include "platform/anim/AnimatorController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"

namespace platform {

struct AnimatorStateInfo {
  int shortNameHash = 0;
  int tagHash = 0;
  float length = 0;
  float speed = 1;
  float normalizedTime = 0;
  bool loop = false;
  std::string name;  // empty when the layer plays nothing
  bool IsName(std::string_view n) const;
  bool IsTag(std::string_view t) const;
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

class Animator : public Component {
  PLATFORM_COMPONENT(Animator)
 public:
  using EventHandler = std::function<void(const AnimationEventRecord&)>;

  Animator() = default;
  ~Animator() override;

  // Hash of a parameter or state name (CRC-32, so "" hashes to 0).
  static int StringToHash(std::string_view name);

  void SetController(std::shared_ptr<AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // --- parameters ---
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int hash, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int hash) const;
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int hash, int value);
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int hash) const;
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int hash, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int hash) const;
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int hash);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int hash);
  bool HasParameter(std::string_view name) const { return HasParameter(StringToHash(name)); }
  bool HasParameter(int hash) const;
  int parameterCount() const;
  std::vector<AnimatorControllerParameter> parameters() const;

  // --- layers ---
  int layerCount() const;
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // --- states ---
  // Jumps to a state. layer -1: the first layer that has it. Without a
  // normalized time the state starts at 0, unless it is already playing, in
  // which case it goes on where it is.
  void Play(std::string_view state, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  void Play(int stateHash, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  bool HasState(int layer, int stateHash) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  // Off (the default): switching the object off resets states and parameters.
  bool keepAnimatorStateOnDisable = false;

  // Back to the default states and parameter values.
  void Rebind();
  // Advances by dt seconds (the animation system calls this once per frame).
  void Step(float dt);

  // --- events ---
  void SetEventHandler(const std::string& functionName, EventHandler handler);
  void ClearEventHandlers() { run_->handlers.clear(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  template <class V>
  void Fields(V& v) {
    v("controller", controller_);
    v("speed", speed_);
    v("updateMode", updateMode);
    v("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
  }

 private:
  friend class AnimationSystem;
  struct Param {
    AnimatorControllerParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerRun {
    int state = -1;
    float normalized = 0;
    float weight = 1;
    bool fresh = true;  // just entered: events at time 0 are still due
    unsigned entries = 0;
  };

  bool EnsureBuilt() const;
  Param* FindParam(int hash, AnimatorControllerParameterType type, const char* op);
  const Param* FindParamConst(int hash) const;
  int StateIndex(int layer, int hash) const;
  void Enter(int layer, int state, float normalized);
  bool ConditionsHold(const std::vector<AnimatorCondition>& conditions) const;
  void ConsumeTriggers(const std::vector<AnimatorCondition>& conditions);
  void FireEvents(int layer, float from, float to, bool fresh);
  // Moves the named children by the keyed tracks of each layer's state, each
  // layer over the ones below by its weight.
  void ApplyTracks();
  void Deliver(AnimationEventRecord& record);
  void WarnOnce(int hash, const std::string& message) const;

  std::shared_ptr<AnimatorController> controller_;
  float speed_ = 1;

  // Run-time state, rebuilt whenever the controller changes. A copy starts
  // without it (and without the handlers, bound to the original's neighbours).
  struct Run {
    const AnimatorController* built = nullptr;
    std::unordered_map<int, Param> params;
    std::vector<std::unordered_map<int, int>> stateIndex;
    std::vector<LayerRun> layers;
    std::vector<int> warned;
    std::map<std::string, EventHandler, std::less<>> handlers;
    bool listed = false;  // in the animation system's list
  };
  mutable Fresh<Run> run_;
};

}  // namespace platform

GATERUN_ENUM_NAMES(platform::AnimatorUpdateMode, {Normal, "Normal"},
                   {UnscaledTime, "UnscaledTime"});
