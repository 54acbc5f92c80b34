#include "core/Core.h"

#include <map>

#include "core/CoreEventsProxy.h"
#include "core/SaveGameManagerStore.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
std::map<std::string, ServiceTypes::Factory>& ServiceTable() {
  static std::map<std::string, ServiceTypes::Factory> table;
  return table;
}
}  // namespace

bool ServiceTypes::Add(const std::string& name, Factory factory) {
  ServiceTable()[name] = std::move(factory);
  return true;
}

bool ServiceTypes::Remove(const std::string& name) { return ServiceTable().erase(name) > 0; }

const ServiceTypes::Factory* ServiceTypes::Find(const std::string& name) {
  auto it = ServiceTable().find(name);
  return it == ServiceTable().end() ? nullptr : &it->second;
}

std::vector<std::string> ServiceTypes::Names() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : ServiceTable()) names.push_back(name);
  return names;
}

void CoreEventsProxy::Awake() {
  if (platform::Engine* engine = platform::Engine::Current())
    engine->DontDestroyOnLoad(gameObject());
}

Core*& Core::InstanceSlot() {
  static Core* instance = nullptr;
  return instance;
}

Core::Core() : save_(std::make_unique<SaveGameManagerStore>()) {}

SaveGameManager* Core::SaveManager() const {
  auto* store = dynamic_cast<SaveGameManagerStore*>(save_.get());
  return store ? &store->manager : nullptr;
}

Core::~Core() {
  if (InstanceSlot() == this) InstanceSlot() = nullptr;
  // The proxy's delegates point at this asset.
  if (CoreEventsProxy* p = proxy_.get()) {
    p->ApplicationPause = nullptr;
    p->ApplicationUpdate = nullptr;
    p->ApplicationQuit = nullptr;
    if (platform::Scene* scene = p->gameObject()->scene()) scene->Destroy(p->gameObject());
  }
}

Core* Core::Loaded() { return InstanceSlot(); }

void Core::CheckInstance() {
  if (!InstanceSlot()) {
    DevLog::Log(nullptr, "[Core] Loading scriptable object asset from resources...");
    Game* loaded = platform::Resources::Load<Game>("Game");
    if (!loaded) throw std::logic_error("Core instance expected but is null.");
    loaded->OnEnable();
    DevLog::Log(nullptr, "[Core] Load from resources completed!");
  }
  Core* instance = InstanceSlot();
  if (instance->initializationState == InitializationState::NotInitialized) {
    DevLog::Log(nullptr, "[Core] Initializing Core instance");
    instance->Initialize();
  }
}

Core& Core::Instance() {
  CheckInstance();
  return *InstanceSlot();
}

platform::DateTime Core::CurrentTime() { return Instance().unbiasedTime_.Now(); }

void Core::OnEnable() {
  InstanceSlot() = this;
  if (initializationState == InitializationState::ShutDown)
    initializationState = InitializationState::NotInitialized;
}

void Core::AddService(IQuorvService* service) {
  if (service) services.push_back(service);
}

bool Core::EnableSaveGame() const { return save_ ? save_->EnableSaveGame() : saveEnabled_; }

void Core::SetEnableSaveGame(bool enable) {
  saveEnabled_ = enable;
  if (save_) save_->SetEnableSaveGame(enable);
}

void Core::Initialize() {
  initializationState = InitializationState::Initializing;
  if (!(autoSaveInterval >= kMinAutoSaveInterval)) {
    // A shorter period would write the store nearly every frame.
    DevLog::LogError(nullptr, "[Core] autoSaveInterval {0} is below {1} s; {1} s is used",
                     autoSaveInterval, kMinAutoSaveInterval);
    autoSaveInterval = kMinAutoSaveInterval;
  }
  unbiasedTime_.StartSession();

  if (platform::Engine* engine = platform::Engine::Current()) {
    platform::GameObject* go = engine->activeScene().CreateGameObject("CoreEventsProxy");
    CoreEventsProxy* events = go->AddComponent<CoreEventsProxy>();
    events->ApplicationPause = [this](bool paused) { HandleApplicationPause(paused); };
    events->ApplicationUpdate = [this] { HandleApplicationUpdate(); };
    events->ApplicationQuit = [this] { HandleApplicationQuit(); };
    proxy_.Reset(events);
  } else {
    DevLog::LogError(
        nullptr,
        "[Core] No engine is running: frame, pause and quit notifications will not arrive");
  }

  services.clear();
  ownedServices_.clear();
  for (std::size_t i = 0; i < serviceObjects.size(); ++i) {
    const std::string& typeName = serviceObjects[i];
    const ServiceTypes::Factory* factory =
        typeName.empty() ? nullptr : ServiceTypes::Find(typeName);
    if (typeName.empty()) {
      DevLog::LogError(
          nullptr,
          "Service object {0} is null, please remove it from the list or assign a valid value.",
          static_cast<int>(i));
      continue;
    }
    std::unique_ptr<IQuorvService> service = factory ? (*factory)() : nullptr;
    if (!service) {
      DevLog::LogError(nullptr,
                       "Service object (index: {0}, name: {1}) does not implement IQuorvService, "
                       "this is required!",
                       static_cast<int>(i), typeName);
      continue;
    }
    services.push_back(service.get());
    ownedServices_.push_back(std::move(service));
  }
  for (const auto& creator : serviceCreators) {
    if (!creator) continue;
    std::unique_ptr<IQuorvService> service = creator->CreateService();
    if (!service) continue;
    services.push_back(service.get());
    ownedServices_.push_back(std::move(service));
  }
  for (IQuorvService* service : services) service->Initialize();

  if (save_) save_->CreateOrLoadSaveData();
  initializationState = InitializationState::Initialized;
}

void Core::HandleApplicationUpdate() {
  const float now = platform::Time::time();
  if (now - lastAutoSave < autoSaveInterval) return;
  lastAutoSave = now;
  if (save_) save_->SaveGame();
}

void Core::HandleApplicationPause(bool pauseStatus) {
  DevLog::Log(nullptr, "[Core] OnApplicationPause ({0})", pauseStatus);
  if (pauseStatus) {
    if (save_) save_->SaveGame();
    unbiasedTime_.EndSession();
  } else {
    unbiasedTime_.StartSession();
  }
}

void Core::HandleApplicationQuit() {
  DevLog::Log(nullptr, "[Core] OnApplicationQuit");
  try {
    if (save_) save_->SaveGame();
  } catch (const std::exception& e) { DevLog::LogException(e); }
  Shutdown();
}

void Core::Shutdown() {
  DevLog::Log(nullptr, "[Core] Shutdown");
  initializationState = InitializationState::ShuttingDown;
  unbiasedTime_.EndSession();
  if (CoreEventsProxy* p = proxy_.get()) {
    p->ApplicationPause = nullptr;
    p->ApplicationUpdate = nullptr;
    p->ApplicationQuit = nullptr;
    if (platform::Scene* scene = p->gameObject()->scene()) scene->Destroy(p->gameObject());
  }
  proxy_.Reset();
  for (IQuorvService* service : services) service->Disable();
  initializationState = InitializationState::ShutDown;
}

}  // namespace qv
