#pragma once
// Listeners authored in content: an event field holds calls to a method, by
// name, of a component on a target object, with an optional constant argument.
//   "onClick": {"calls": [{"target": {"path": "Panel/Bar"}, "method": "SetFillAmount",
//                          "argument": 0.5}]}
// "target" is an object of the same template (see RefJson.h); "scene" is a
// path of names from a root of the active scene, found when first called. The
// method is sent as a by-name message (Component::ReceiveMessage); numbers
// arrive as float, flags as bool, texts as std::string, no argument as empty.
// Authored calls run after the code listeners and are kept by copies.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/RefJson.h"
#include "platform/scene/Fresh.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Json.h"

namespace platform {

class GameObject;

struct AuthoredCall {
  Ref<GameObject> target;
  std::string scene;
  std::string method;
  serial::Json argument;

  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("scene", scene);
    v("method", method);
    v("argument", argument);
  }

  Fresh<bool> reported;  // a broken call is logged once
};

struct AuthoredCalls {
  std::vector<AuthoredCall> calls;

  template <class V>
  void Fields(V& v) {
    v("calls", calls);
  }

  bool empty() const { return calls.empty(); }
  void Invoke();
  // Reports calls whose target or method is missing (content-check, loading).
  void Check(serial::ReadContext& ctx) const;

  // Whether any component type answers a method. A tool that knows every type
  // (content-check) sets it, so a call into the scene, whose target only
  // exists once the game runs, still has its method checked.
  static inline std::function<bool(std::string_view)> anyTypeAnswers;
};

// Reads the calls and checks each target answers its method.
bool FromJson(const serial::Json& j, AuthoredCalls& out, serial::ReadContext& ctx);

}  // namespace platform
