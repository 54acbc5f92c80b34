#pragma once
// The application-level object that exists before and apart from any scene:
// the core asset "Game" in the built-in resources. It owns the named services,
// the JSON store with its autosave and its pause and quit saves, and the
// trusted clock behind Core::CurrentTime.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ICoreSaveStore.h"
#include "core/IQuorvService.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"
#include "platform/time/TrustedClock.h"

namespace platform {
class GameObject;
}

namespace qv {

class CoreEventsProxy;
class SaveGameManager;

enum class InitializationState {
  NotInitialized = 0,
  Initializing = 1,
  Initialized = 2,
  ShuttingDown = 3,
  ShutDown = 4
};

enum class StackTraceLogType { None = 0, ScriptOnly = 1, Full = 2 };

// Authored per platform; the engine log writes no stack traces, so the
// values are kept for the content but change nothing on this platform.
struct StackTraceVerbosity {
  StackTraceLogType log = StackTraceLogType::ScriptOnly;
  StackTraceLogType warning = StackTraceLogType::ScriptOnly;
  StackTraceLogType error = StackTraceLogType::ScriptOnly;
  StackTraceLogType assertion = StackTraceLogType::ScriptOnly;
  StackTraceLogType exception = StackTraceLogType::ScriptOnly;

  template <class V>
  void Fields(V& v) {
    v("log", log);
    v("warning", warning);
    v("error", error);
    v("assert", assertion);
    v("exception", exception);
  }
};

class Core : public platform::Object {
 public:
  // Authored: names of service types (see ServiceTypes), in initialisation order.
  std::vector<std::string> serviceObjects;
  // Seconds between autosaves; a shorter period is raised to the minimum.
  static constexpr float kMinAutoSaveInterval = 1;
  float autoSaveInterval = 20;
  StackTraceVerbosity editorStackTraceVerbosity;
  StackTraceVerbosity androidStackTraceVerbosity;
  StackTraceVerbosity iosStackTraceVerbosity;

  template <class V>
  void Fields(V& v) {
    v("serviceObjects", serviceObjects);
    v("autoSaveInterval", autoSaveInterval);
    v("editorStackTraceVerbosity", editorStackTraceVerbosity);
    v("androidStackTraceVerbosity", androidStackTraceVerbosity);
    v("iosStackTraceVerbosity", iosStackTraceVerbosity);
  }

  Core();
  ~Core() override;
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // Loads and initialises the asset on first use. Throws std::logic_error
  // "Core instance expected but is null." when the resource is missing.
  static Core& Instance();
  static void CheckInstance();
  // The trusted clock, in UTC.
  static platform::DateTime CurrentTime();
  // The asset currently set, without loading it (none before the first check).
  static Core* Loaded();

  // The first service that is a T named serviceName; throws std::logic_error
  // when there is none.
  template <class T>
  T& GetService(const std::string& serviceName) {
    for (IQuorvService* service : services)
      if (auto* typed = dynamic_cast<T*>(service); typed && service->Name() == serviceName)
        return *typed;
    throw std::logic_error("No service named \"" + serviceName +
                           "\" of the requested type is registered.");
  }
  void AddService(IQuorvService* service);
  void AddServiceCreator(std::shared_ptr<ServiceCreator> creator) {
    serviceCreators.push_back(std::move(creator));
  }

  // The JSON store (SaveGameManager on the device preferences unless replaced).
  ICoreSaveStore* save() const { return save_.get(); }
  void SetSaveStore(std::unique_ptr<ICoreSaveStore> store) { save_ = std::move(store); }
  // Where services register their handlers; none when the store was replaced
  // by one of another kind.
  SaveGameManager* SaveManager() const;
  // The store's switch; kept here while there is no store, so blocking works either way.
  bool EnableSaveGame() const;
  void SetEnableSaveGame(bool enable);

  InitializationState initializationState = InitializationState::NotInitialized;
  std::vector<IQuorvService*> services;
  std::vector<std::shared_ptr<ServiceCreator>> serviceCreators;
  float lastAutoSave = 0;

  // The asset was (re)loaded: it becomes the instance and, after a shutdown,
  // may initialise again.
  void OnEnable();
  void Initialize();
  void Shutdown();

  void HandleApplicationPause(bool pauseStatus);
  void HandleApplicationUpdate();
  void HandleApplicationQuit();

  const platform::TrustedClock& unbiasedTime() const { return unbiasedTime_; }
  platform::TrustedClock& unbiasedTime() { return unbiasedTime_; }
  CoreEventsProxy* proxy() const { return proxy_.get(); }

 private:
  static Core*& InstanceSlot();

  platform::TrustedClock unbiasedTime_;
  std::unique_ptr<ICoreSaveStore> save_;
  std::vector<std::unique_ptr<IQuorvService>> ownedServices_;
  platform::Ref<CoreEventsProxy> proxy_;
  bool saveEnabled_ = true;
};

// The concrete type of the resource "Game".
class Game : public Core {};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::StackTraceLogType, {None, "None"}, {ScriptOnly, "ScriptOnly"},
                   {Full, "Full"});
