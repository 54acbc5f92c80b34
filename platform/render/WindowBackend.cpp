/*
 * Finds the window module on disk, loads it and checks that it fits this build. LoadWindowBackend
 * runs the search on its first call and keeps the outcome, good or bad, for the life of the
 * process, so a failure is not retried.
 */
#include "platform/render/WindowBackend.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {

namespace {

std::vector<std::filesystem::path> Candidates() {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  // The error_code form does not throw when the link cannot be read; that candidate is then left
  // out.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) out.push_back(self.parent_path() / kWindowBackendFile);
#ifdef GATERUN_BACKEND_DIR
  // Tests and benchmarks run from folders below the build folder.
  out.push_back(std::filesystem::path(GATERUN_BACKEND_DIR) / kWindowBackendFile);
#endif
  return out;
}

struct Loaded {
  const WindowBackend* backend = nullptr;
  std::string error;
};

// The first candidate that exists decides: if it fails to load or does not match, the search ends
// with that error instead of trying the next path.
Loaded Load() {
  Loaded result;
  for (const std::filesystem::path& path : Candidates()) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    // Never closed: SDL and the GL driver keep threads and handlers of their own.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      result.error = why ? why : ("cannot load " + path.string());
      return result;
    }
    using Entry = const WindowBackend* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kWindowBackendEntry));
    const WindowBackend* backend = entry ? entry() : nullptr;
    // The version is tested before the function pointers are handed out, since a module with
    // another struct layout would put them elsewhere.
    if (!backend || backend->abiVersion != kWindowBackendAbi) {
      result.error = path.string() + " is not this build's window back-end";
      return result;
    }
    result.backend = backend;
    return result;
  }
  result.error = std::string("no ") + kWindowBackendFile + " beside the executable";
  return result;
}

}  // namespace

const WindowBackend* LoadWindowBackend(std::string* error) {
  static const Loaded loaded = Load();
  if (!loaded.backend && error) *error = loaded.error;
  return loaded.backend;
}

}  // namespace platform
