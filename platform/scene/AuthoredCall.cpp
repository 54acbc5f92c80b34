/*
 * Reads method calls authored in content, checks them and later sends them as messages by name.
 * FromJson fills the list and runs Check only when reading added no errors. Invoke walks the calls
 * in order, finding each target by its reference or else by its path in the active scene. A call
 * that can't be delivered is logged once, and the rest still run.
 */
#include "platform/scene/AuthoredCall.h"

#include <any>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {

// Numbers narrow to float, so 3 arrives as 3.0f; arrays and objects arrive empty, like no
// argument.
std::any ArgumentOf(const serial::Json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number()) return j.get<float>();
  if (j.is_string()) return j.get<std::string>();
  return {};
}

bool AnyAnswers(const GameObject& go, const std::string& method) {
  for (Component* c : go.GetComponents<Component>())
    if (c->AnswersMessage(method)) return true;
  return false;
}

// Both failures share the flag, so a call once logged for a missing target stays silent if its
// method later goes unanswered.
void ReportOnce(AuthoredCall& call, const std::string& text) {
  if (*call.reported) return;
  *call.reported = true;
  log::Write(LogLevel::Error, "[Event] " + text);
}

}  // namespace

void AuthoredCalls::Invoke() {
  for (AuthoredCall& call : calls) {
    GameObject* go = call.target.get();
    // The path is looked up on each Invoke and not stored in target, so the call follows a change
    // of scene.
    if (!go && !call.scene.empty())
      if (Engine* engine = Engine::Current()) go = engine->activeScene().Find(call.scene);
    if (!go) {
      ReportOnce(call, "the target of a call to \"" + call.method + "\" is missing" +
                           (call.scene.empty() ? std::string() : " ('" + call.scene + "')"));
      continue;
    }
    if (!go->SendMessage(call.method, ArgumentOf(call.argument)))
      ReportOnce(call, "no component on '" + go->name() + "' answers \"" + call.method + "\"");
  }
}

void AuthoredCalls::Check(serial::ReadContext& ctx) const {
  auto scope = ctx.EnterKey("calls");
  for (std::size_t i = 0; i < calls.size(); ++i) {
    auto index = ctx.EnterIndex(i);
    const AuthoredCall& call = calls[i];
    if (call.method.empty()) {
      auto key = ctx.EnterKey("method");
      ctx.Error("a call needs the name of the method");
    } else if (const GameObject* go = call.target.get(); go && !AnyAnswers(*go, call.method)) {
      auto key = ctx.EnterKey("method");
      ctx.Error("no component on '" + go->name() + "' answers \"" + call.method + "\"");
    } else if (!call.target && !call.scene.empty() && anyTypeAnswers &&
               !anyTypeAnswers(call.method)) {
      auto key = ctx.EnterKey("method");
      ctx.Error("no component type answers \"" + call.method + "\" (called on '" + call.scene +
                "')");
    }
    // Asked apart from the method checks, so one call can give two errors.
    if (!call.target && call.scene.empty()) {
      auto key = ctx.EnterKey("target");
      ctx.Error("a call needs its \"target\" (or a \"scene\" path)");
    }
  }
}

bool FromJson(const serial::Json& j, AuthoredCalls& out, serial::ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected {\"calls\": [...]}, found " + serial::DescribeJson(j));
    return false;
  }
  for (const auto& [key, value] : j.items())
    if (key != "calls") {
      auto scope = ctx.EnterKey(key);
      ctx.Warning("unknown key \"" + key + "\" (ignored)");
    }
  auto it = j.find("calls");
  if (it == j.end()) return true;
  // Compared with the count on entry, so errors from earlier fields don't fail this one.
  const std::size_t before = ctx.ErrorCount();
  {
    auto scope = ctx.EnterKey("calls");
    serial::ReadJson(*it, out.calls, ctx);
  }
  if (ctx.ErrorCount() == before) out.Check(ctx);
  return ctx.ErrorCount() == before;
}

}  // namespace platform
