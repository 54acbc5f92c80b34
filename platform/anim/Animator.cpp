#include "platform/anim/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace platform {

namespace {
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

using PT = AnimatorControllerParameterType;

const char* TypeText(PT t) {
  switch (t) {
    case PT::Float:
      return "Float";
    case PT::Int:
      return "Int";
    case PT::Bool:
      return "Bool";
    case PT::Trigger:
      return "Trigger";
  }
  return "?";
}
}  // namespace

int Animator::StringToHash(std::string_view name) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : name) c = kCrcTable[(c ^ ch) & 0xFF] ^ (c >> 8);
  return static_cast<int>(c ^ 0xFFFFFFFFu);
}

bool AnimatorStateInfo::IsName(std::string_view n) const {
  return !name.empty() && Animator::StringToHash(n) == shortNameHash;
}
bool AnimatorStateInfo::IsTag(std::string_view t) const {
  return Animator::StringToHash(t) == tagHash;
}

Animator::~Animator() = default;

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  run_->built = nullptr;
  EnsureBuilt();
}

bool Animator::EnsureBuilt() const {
  if (!controller_) return false;
  if (run_->built == controller_.get()) return true;
  run_->built = controller_.get();
  const AnimatorController& c = *controller_;
  run_->params.clear();
  for (const auto& p : c.parameters) {
    Param param{p.type};
    param.f = p.defaultFloat;
    param.i = p.defaultInt;
    param.b = p.type == PT::Bool && p.defaultBool;
    run_->params[StringToHash(p.name)] = param;
  }
  run_->stateIndex.assign(c.layers.size(), {});
  run_->layers.assign(c.layers.size(), {});
  for (size_t l = 0; l < c.layers.size(); ++l) {
    const auto& layer = c.layers[l];
    for (size_t s = 0; s < layer.states.size(); ++s)
      run_->stateIndex[l][StringToHash(layer.states[s].name)] = static_cast<int>(s);
    auto checkTransitions = [&](const std::vector<AnimatorStateTransition>& list,
                                const std::string& from) {
      for (const auto& t : list)
        if (!run_->stateIndex[l].count(StringToHash(t.destination)))
          log::Write(LogLevel::Warning, "Animator '" + c.name + "': transition from '" + from +
                                            "' to unknown state '" + t.destination +
                                            "' is ignored");
    };
    checkTransitions(layer.anyStateTransitions, "Any State");
    for (const auto& s : layer.states) checkTransitions(s.transitions, s.name);
    LayerRun& run = run_->layers[l];
    run.weight = l == 0 ? 1.0f : layer.defaultWeight;
    if (!layer.states.empty()) {
      run.state = 0;
      if (!layer.defaultState.empty()) {
        auto it = run_->stateIndex[l].find(StringToHash(layer.defaultState));
        if (it != run_->stateIndex[l].end()) {
          run.state = it->second;
        } else {
          log::Write(LogLevel::Warning, "Animator '" + c.name + "': default state '" +
                                            layer.defaultState + "' not found; using '" +
                                            layer.states[0].name + "'");
        }
      }
    }
  }
  return true;
}

void Animator::Rebind() {
  run_->built = nullptr;
  EnsureBuilt();
}

void Animator::WarnOnce(int hash, const std::string& message) const {
  if (std::find(run_->warned.begin(), run_->warned.end(), hash) != run_->warned.end()) return;
  run_->warned.push_back(hash);
  log::Write(LogLevel::Warning, message, this);
}

Animator::Param* Animator::FindParam(int hash, PT type, const char* op) {
  if (!EnsureBuilt()) {
    WarnOnce(0, "Animator on '" + objectName() + "' has no controller");
    return nullptr;
  }
  auto it = run_->params.find(hash);
  if (it == run_->params.end()) {
    WarnOnce(hash, std::string("Animator.") + op + ": parameter " + std::to_string(hash) +
                       " does not exist on '" + objectName() + "'");
    return nullptr;
  }
  if (it->second.type != type) {
    WarnOnce(hash, std::string("Animator.") + op + ": parameter " + std::to_string(hash) + " on '" +
                       objectName() + "' is a " + TypeText(it->second.type));
    return nullptr;
  }
  return &it->second;
}

const Animator::Param* Animator::FindParamConst(int hash) const {
  if (!EnsureBuilt()) return nullptr;
  auto it = run_->params.find(hash);
  return it == run_->params.end() ? nullptr : &it->second;
}

void Animator::SetFloat(int hash, float value) {
  if (Param* p = FindParam(hash, PT::Float, "SetFloat")) p->f = value;
}
float Animator::GetFloat(int hash) const {
  const Param* p = FindParamConst(hash);
  return p && p->type == PT::Float ? p->f : 0.0f;
}
void Animator::SetInteger(int hash, int value) {
  if (Param* p = FindParam(hash, PT::Int, "SetInteger")) p->i = value;
}
int Animator::GetInteger(int hash) const {
  const Param* p = FindParamConst(hash);
  return p && p->type == PT::Int ? p->i : 0;
}
void Animator::SetBool(int hash, bool value) {
  if (Param* p = FindParam(hash, PT::Bool, "SetBool")) p->b = value;
}
bool Animator::GetBool(int hash) const {
  const Param* p = FindParamConst(hash);
  return p && (p->type == PT::Bool || p->type == PT::Trigger) ? p->b : false;
}
void Animator::SetTrigger(int hash) {
  if (Param* p = FindParam(hash, PT::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(int hash) {
  if (Param* p = FindParam(hash, PT::Trigger, "ResetTrigger")) p->b = false;
}
bool Animator::HasParameter(int hash) const { return FindParamConst(hash) != nullptr; }

int Animator::parameterCount() const {
  return controller_ ? static_cast<int>(controller_->parameters.size()) : 0;
}
std::vector<AnimatorControllerParameter> Animator::parameters() const {
  return controller_ ? controller_->parameters : std::vector<AnimatorControllerParameter>{};
}

int Animator::layerCount() const { return EnsureBuilt() ? static_cast<int>(run_->layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view name) const {
  if (!controller_) return -1;
  for (size_t i = 0; i < controller_->layers.size(); ++i)
    if (controller_->layers[i].name == name) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0.0f;
  return run_->layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= layerCount()) return;  // the base layer always weighs 1
  run_->layers[static_cast<size_t>(layer)].weight = std::isnan(weight) ? 0.0f : Mathf::Clamp01(weight);
}

int Animator::StateIndex(int layer, int hash) const {
  if (layer < 0 || layer >= static_cast<int>(run_->stateIndex.size())) return -1;
  auto it = run_->stateIndex[static_cast<size_t>(layer)].find(hash);
  return it == run_->stateIndex[static_cast<size_t>(layer)].end() ? -1 : it->second;
}

bool Animator::HasState(int layer, int stateHash) const {
  return EnsureBuilt() && StateIndex(layer, stateHash) >= 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  Play(StringToHash(state), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  if (!EnsureBuilt()) return;
  int found = -1;
  if (layer < 0) {
    for (int l = 0; l < layerCount() && found < 0; ++l)
      if (StateIndex(l, stateHash) >= 0) found = l;
  } else if (StateIndex(layer, stateHash) >= 0) {
    found = layer;
  }
  if (found < 0) {
    log::Write(LogLevel::Warning,
               "Animator.Play: state " + std::to_string(stateHash) + " could not be found on '" +
                   objectName() + "'",
               this);
    return;
  }
  int s = StateIndex(found, stateHash);
  LayerRun& run = run_->layers[static_cast<size_t>(found)];
  bool unset = std::isinf(normalizedTime) && normalizedTime < 0;
  if (unset && run.state == s) return;
  Enter(found, s, unset || std::isnan(normalizedTime) ? 0.0f : normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!EnsureBuilt() || layer < 0 || layer >= layerCount()) return info;
  const LayerRun& run = run_->layers[static_cast<size_t>(layer)];
  if (run.state < 0) return info;
  const AnimatorState& st =
      controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
  info.name = st.name;
  info.shortNameHash = StringToHash(st.name);
  info.tagHash = StringToHash(st.tag);
  info.length = st.length;
  info.loop = st.loop;
  info.speed = st.speed;
  info.normalizedTime = run.normalized;
  return info;
}

void Animator::Enter(int layer, int state, float normalized) {
  LayerRun& run = run_->layers[static_cast<size_t>(layer)];
  run.state = state;
  run.normalized = normalized;
  run.fresh = true;
  ++run.entries;
}

bool Animator::ConditionsHold(const std::vector<AnimatorCondition>& conditions) const {
  for (const auto& c : conditions) {
    const Param* p = FindParamConst(StringToHash(c.parameter));
    if (!p) return false;
    float value = p->type == PT::Float ? p->f : static_cast<float>(p->i);
    bool flag = p->b;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = flag;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !flag;
        break;
      case AnimatorConditionMode::Greater:
        ok = value > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = value < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = value == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = value != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::ConsumeTriggers(const std::vector<AnimatorCondition>& conditions) {
  for (const auto& c : conditions) {
    auto it = run_->params.find(StringToHash(c.parameter));
    if (it != run_->params.end() && it->second.type == PT::Trigger) it->second.b = false;
  }
}

void Animator::Step(float dt) {
  if (!EnsureBuilt()) return;
  std::shared_ptr<AnimatorController> keep = controller_;  // handlers may swap it
  const AnimatorController& c = *keep;
  for (size_t l = 0; l < c.layers.size() && run_->built == keep.get(); ++l) {
    LayerRun& run = run_->layers[l];
    if (run.state < 0) continue;
    const AnimatorControllerLayer& layer = c.layers[l];
    const AnimatorState& st = layer.states[static_cast<size_t>(run.state)];
    float rate = speed_ * st.speed;
    if (!st.speedParameter.empty()) {
      const Param* p = FindParamConst(StringToHash(st.speedParameter));
      if (p && p->type == PT::Float) rate *= p->f;
    }
    float length = std::max(st.length, 1e-4f);
    float from = run.normalized;
    float to = from + dt * rate / length;
    bool fresh = run.fresh;
    run.normalized = to;
    run.fresh = false;
    unsigned entries = run.entries;
    if (to >= from) FireEvents(static_cast<int>(l), from, to, fresh);
    if (run_->built != keep.get() || run_->layers[l].entries != entries) continue;  // a handler moved it

    // Every check before the triggers are consumed only reads, so the cheap
    // ones and the conditions go first: most frames most transitions fail
    // there, before their destination is looked up by name.
    auto take = [&](const AnimatorStateTransition& t, bool anyState) {
      if (t.conditions.empty() && !t.hasExitTime) return false;  // would fire every frame
      if (t.hasExitTime && run.normalized < t.exitTime) return false;
      if (!ConditionsHold(t.conditions)) return false;
      int dest = StateIndex(static_cast<int>(l), StringToHash(t.destination));
      if (dest < 0) return false;
      if (anyState && !t.canTransitionToSelf && dest == run.state) return false;
      ConsumeTriggers(t.conditions);
      Enter(static_cast<int>(l), dest, 0.0f);
      return true;
    };
    bool moved = false;
    for (const auto& t : layer.anyStateTransitions)
      if ((moved = take(t, true))) break;
    if (!moved)
      for (const auto& t : st.transitions)
        if (take(t, false)) break;
  }
  if (run_->built == keep.get()) ApplyTracks();
}

void Animator::ApplyTracks() {
  const AnimatorController& c = *controller_;
  for (size_t l = 0; l < c.layers.size() && l < run_->layers.size(); ++l) {
    const LayerRun& run = run_->layers[l];
    if (run.state < 0) continue;
    const AnimatorState& st = c.layers[l].states[static_cast<size_t>(run.state)];
    if (st.tracks.empty()) continue;
    float w = l == 0 ? 1.0f : run.weight;
    if (w <= 0) continue;
    float length = std::max(st.length, 1e-4f);
    float n = st.loop ? run.normalized - std::floor(run.normalized) : Mathf::Clamp01(run.normalized);
    float time = n * length;
    auto value = [time](const AnimationCurve& curve, float own) {
      return curve.keys().empty() ? own : curve.Evaluate(time);
    };
    for (const AnimationTrack& track : st.tracks) {
      Transform* t = track.path.empty() ? transform() : transform()->Find(track.path);
      if (!t) {
        WarnOnce(StringToHash("track:" + track.path), "Animator: no child '" + track.path + "' for a track");
        continue;
      }
      switch (track.property) {
        case AnimatedProperty::Position: {
          Vector3 p = t->localPosition();
          Vector3 k{value(track.x, p.x), value(track.y, p.y), value(track.z, p.z)};
          t->SetLocalPosition(Vector3::Lerp(p, k, w));
          break;
        }
        case AnimatedProperty::Scale: {
          Vector3 s = t->localScale();
          Vector3 k{value(track.x, s.x), value(track.y, s.y), value(track.z, s.z)};
          t->SetLocalScale(Vector3::Lerp(s, k, w));
          break;
        }
        case AnimatedProperty::Rotation: {
          Quaternion q = t->localRotation();
          Vector3 e = q.eulerAngles();
          Quaternion k =
              Quaternion::Euler(value(track.x, e.x), value(track.y, e.y), value(track.z, e.z));
          t->SetLocalRotation(Quaternion::Slerp(q, k, w));
          break;
        }
        case AnimatedProperty::Color: {
          auto* r = t->gameObject()->GetComponent<Renderer>();
          if (!r) {
            // A UI element: its graphic's colour.
            if (auto* g = t->gameObject()->GetComponent<Graphic>()) {
              Color own = g->color;
              Color k(value(track.x, own.r), value(track.y, own.g), value(track.z, own.b),
                      value(track.w, own.a));
              g->color = Color::Lerp(own, k, w);
            }
            break;
          }
          auto* sprite = dynamic_cast<SpriteRenderer*>(r);
          MaterialPropertyBlock block;
          r->GetPropertyBlock(block);
          Color own = sprite ? sprite->color
                             : block.properties().FindColor(Material::kColorId())
                                   ? *block.properties().FindColor(Material::kColorId())
                                   : (r->sharedMaterial() ? r->sharedMaterial()->color()
                                                          : Color::white());
          Color k(value(track.x, own.r), value(track.y, own.g), value(track.z, own.b),
                  value(track.w, own.a));
          Color out = Color::Lerp(own, k, w);
          if (sprite) {
            sprite->color = out;
          } else {
            block.SetColor("_Color", out);
            r->SetPropertyBlock(block);
          }
          break;
        }
        case AnimatedProperty::Active:
          if (w >= 0.5f && !track.x.keys().empty())
            t->gameObject()->SetActive(track.x.Evaluate(time) > 0.5f);
          break;
      }
    }
  }
}

void Animator::FireEvents(int layer, float from, float to, bool fresh) {
  const AnimatorState& st =
      controller_->layers[static_cast<size_t>(layer)]
          .states[static_cast<size_t>(run_->layers[static_cast<size_t>(layer)].state)];
  if (st.events.empty()) return;
  float length = std::max(st.length, 1e-4f);
  // Every pass over a key time in (from, to] (or [from, to] right after entry), in time order.
  struct Due {
    double at;
    size_t index;
  };
  std::vector<Due> due;
  double lo = fresh ? static_cast<double>(from) - 1e-6 : static_cast<double>(from);
  for (size_t i = 0; i < st.events.size(); ++i) {
    double e = Mathf::Clamp(st.events[i].time, 0.0f, length) / length;
    if (!st.loop) {
      if (lo < e && e <= to) due.push_back({e, i});
      continue;
    }
    double first = std::max(std::floor(lo - e) + 1.0, 0.0);
    for (double k = first; e + k <= to && due.size() < 10000; k += 1.0) due.push_back({e + k, i});
  }
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
  unsigned entries = run_->layers[static_cast<size_t>(layer)].entries;
  const AnimatorController* controller = run_->built;
  for (const Due& d : due) {
    const AnimationEventKey& key = st.events[d.index];
    AnimationEventRecord record;
    record.functionName = key.functionName;
    record.stringParameter = key.stringParameter;
    record.floatParameter = key.floatParameter;
    record.intParameter = key.intParameter;
    record.time = key.time;
    record.stateName = st.name;
    record.layerIndex = layer;
    record.clipWeight = run_->layers[static_cast<size_t>(layer)].weight;
    record.source = this;
    Deliver(record);
    // A handler that changed state, controller or object ends this pass.
    if (run_->built != controller || run_->layers[static_cast<size_t>(layer)].entries != entries ||
        !isActiveAndEnabled())
      return;
  }
}

void Animator::Deliver(AnimationEventRecord& record) {
  auto it = run_->handlers.find(record.functionName);
  if (it != run_->handlers.end() && it->second) {
    EventHandler handler = it->second;  // may be replaced while it runs
    try {
      handler(record);
    } catch (const std::exception& e) {
      log::Write(LogLevel::Error, "AnimationEvent '" + record.functionName + "' threw: " + e.what(),
                 this);
    }
    return;
  }
  if (gameObject() && gameObject()->SendMessage(record.functionName, record)) return;
  log::Write(LogLevel::Warning,
             "AnimationEvent '" + record.functionName + "' on state '" + record.stateName +
                 "' of '" + objectName() + "' has no receiver",
             this);
}

void Animator::SetEventHandler(const std::string& functionName, EventHandler handler) {
  if (handler) {
    run_->handlers[functionName] = std::move(handler);
  } else {
    run_->handlers.erase(functionName);
  }
}

void Animator::Awake() { EnsureBuilt(); }

void Animator::OnEnable() {
  if (run_->listed) return;
  if (Engine* e = engine())
    if (auto* animation = e->GetSystem<AnimationSystem>()) {
      animation->Add(this);
      run_->listed = true;
    }
}

void Animator::OnDisable() {
  if (!keepAnimatorStateOnDisable && gameObject() && !gameObject()->activeInHierarchy()) Rebind();
}

}  // namespace platform
