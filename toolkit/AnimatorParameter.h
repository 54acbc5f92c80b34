#pragma once
// An animator parameter named in settings, with the animator's hash of that
// name cached so the per-frame calls never hash again.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/serial/Json.h"

namespace qv {

struct AnimatorParameter {
  std::string parameter;
  int parameterHash = 0;  // 0 until computed

  AnimatorParameter() = default;
  explicit AnimatorParameter(std::string param) : parameter(std::move(param)) { SetHash(); }

  const std::string& Parameter() const { return parameter; }
  void SetParameter(std::string value) {
    parameter = std::move(value);
    SetHash();
  }
  void SetHash() { parameterHash = platform::Animator::StringToHash(parameter); }
  // Names the parameter only while it has no hash yet.
  void Setup(std::string value) {
    if (parameterHash != 0) return;
    SetParameter(std::move(value));
  }

  template <class V>
  void Fields(V& v) {
    v("parameter", parameter);
    v("parameterHash", parameterHash);
  }
};

// Content gives the name ("Overview" or {"parameter": "Overview"}); the hash is
// always worked out from it, so a stale authored hash cannot point elsewhere.
inline void ToJson(const AnimatorParameter& p, platform::serial::Json& j) { j = p.parameter; }
inline bool FromJson(const platform::serial::Json& j, AnimatorParameter& p,
                     platform::serial::ReadContext& ctx) {
  if (j.is_string()) {
    p.SetParameter(j.get<std::string>());
    return true;
  }
  if (j.is_object() && j.contains("parameter") && j["parameter"].is_string()) {
    p.SetParameter(j["parameter"].get<std::string>());
    return true;
  }
  ctx.Error("expected a parameter name, got " + platform::serial::DescribeJson(j));
  return false;
}

// Parameter calls by the cached hash (the name itself is not used).
struct AnimatorExtension {
  static void SetFloat(platform::Animator* anim, const AnimatorParameter& param, float value) {
    if (anim) anim->SetFloat(param.parameterHash, value);
  }
  static void SetInteger(platform::Animator* anim, const AnimatorParameter& param, int value) {
    if (anim) anim->SetInteger(param.parameterHash, value);
  }
  static void SetBool(platform::Animator* anim, const AnimatorParameter& param, bool value) {
    if (anim) anim->SetBool(param.parameterHash, value);
  }
  static void SetTrigger(platform::Animator* anim, const AnimatorParameter& param) {
    if (anim) anim->SetTrigger(param.parameterHash);
  }
  static void ResetTrigger(platform::Animator* anim, const AnimatorParameter& param) {
    if (anim) anim->ResetTrigger(param.parameterHash);
  }
};

}  // namespace qv
