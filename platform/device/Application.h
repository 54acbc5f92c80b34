#pragma once
// The application's outward links: a store or web address opened by the
// desktop through xdg-open, started with an argument vector, never a shell.
#include <functional>
#include <string>

namespace platform {

class Application {
 public:
  // False when the link is empty or could not be handed over.
  static bool OpenURL(const std::string& url);
  // Tests see the links instead of opening them; an empty function restores.
  static void SetOpenURLHandlerForTesting(std::function<bool(const std::string&)> handler);
  // The application identifier of the build.
  static std::string identifier();
  // Whether the application has the focus: true until the window loses it
  // (the engine's focus events keep it).
  static bool isFocused();
  static void SetFocused(bool focused);
};

}  // namespace platform
