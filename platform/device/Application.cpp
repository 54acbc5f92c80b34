#include "platform/device/Application.h"

#include <atomic>

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>

#include "platform/log/Log.h"

extern char** environ;

#ifndef GATERUN_APP_ID
#define GATERUN_APP_ID "com.quorvane.gaterun"
#endif

namespace platform {

namespace {
std::mutex gMutex;
std::function<bool(const std::string&)> gHandler;
}  // namespace

bool Application::OpenURL(const std::string& url) {
  if (url.empty()) return false;
  {
    std::lock_guard lock(gMutex);
    if (gHandler) return gHandler(url);
  }
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    log::Write(LogLevel::Warning, "Could not start xdg-open for " + url, nullptr);
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);  // xdg-open hands the link over and returns
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Application::SetOpenURLHandlerForTesting(std::function<bool(const std::string&)> handler) {
  std::lock_guard lock(gMutex);
  gHandler = std::move(handler);
}

std::string Application::identifier() { return GATERUN_APP_ID; }

namespace {
std::atomic<bool> gFocused{true};
}  // namespace

bool Application::isFocused() { return gFocused.load(); }
void Application::SetFocused(bool focused) { gFocused.store(focused); }

}  // namespace platform
