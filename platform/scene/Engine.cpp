#include "platform/scene/Engine.h"
#include "platform/scene/FreeMemory.h"

#include <malloc.h>

#include <algorithm>

#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/scene/Guarded.h"
#include "platform/scene/Object.h"
#include "platform/scene/RegisterWatch.h"

namespace platform {

using detail::Guarded;

namespace {
Engine* gCurrent = nullptr;

// Objects torn down free memory the allocator keeps resident in the holes
// between live blocks, so a long session of floors built and cleared would
// hold every page it ever touched. After this many objects have gone, the
// free pages go back to the system (a couple of times a run; well under a
// millisecond each).
constexpr size_t kObjectsGoneBetweenTrims = 20000;
size_t gObjectsGoneSinceTrim = 0;
bool gTrimAfterFrame = false;

// Puts a counter or flag back however the scope is left.
template <class T>
struct Restore {
  T& value;
  T saved;
  explicit Restore(T& v) : value(v), saved(v) {}
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
  ~Restore() { value = saved; }
};
}  // namespace

void ReturnFreeMemoryAfterFrame() { gTrimAfterFrame = true; }

Engine* Engine::Current() { return gCurrent; }

Engine::Engine(EngineConfig config) : config_(config) {
  if (!config_.clock) ownClock_ = std::make_unique<SteadyClock>();
  clock_ = config_.clock ? config_.clock : ownClock_.get();
  lastClock_ = startClock_ = clock_->Now();
  time_.fixedDeltaTime = config_.fixedDeltaTime;
  previous_ = gCurrent;
  gCurrent = this;
  Application::SetFocused(true);  // a new application starts in front
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", this);
  active_ = std::make_unique<Scene>("Untitled", this);
}

Engine::~Engine() {
  Engine* outer = gCurrent;
  gCurrent = this;  // callbacks during teardown still see this engine
  active_.reset();
  persistent_.reset();
  // Systems go after every component (which may still tell them goodbye), the
  // last made first.
  systems_.clear();
  bySlot_.clear();
  while (!ownedSystems_.empty()) ownedSystems_.pop_back();
  retiredSystems_.clear();
  gCurrent = outer == this ? previous_ : outer;
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  Transform* root = go->transform().root();
  GameObject* top = root->gameObject();
  Scene* from = top->scene();
  if (from == persistent_.get()) return;
  if (from) from->RemoveRoot(top);
  persistent_->AdoptTree(top, from);
  persistent_->AddRoot(top);
}

void Engine::Frame() {
  double delta;
  if (config_.fixedFrameTime) {
    delta = *config_.fixedFrameTime;
  } else {
    double now = clock_->Now();
    delta = std::max(0.0, now - lastClock_);
    lastClock_ = now;
  }
  StepFrame(delta);
}

void Engine::Frame(double frameSeconds) { StepFrame(std::max(0.0, frameSeconds)); }

void Engine::RunFrames(int count) {
  for (int i = 0; i < count && !quitRequested_; ++i) Frame();
}

template <class F>
void Engine::ForEachRegistered(std::uint8_t callbacks, F&& f) {
  {
    Restore<int> walking(iterating_);
    ++iterating_;
    const std::vector<std::uint32_t>* list = CallList(callbacks);
    if (list) {
      // Most components (the UI's above all) have no frame callback: only those
      // that override this one are walked. Components registered during the walk
      // wait for the next phase, as with the whole list.
      size_t n = list->size();
      for (size_t j = 0; j < n; ++j) {
        Component* c = registered_[(*list)[j]];
        if (c && c->started_) f(c);
      }
    } else {
      size_t n = registered_.size();
      for (size_t i = 0; i < n; ++i) {
        if (!(registeredCallbacks_[i] & callbacks)) continue;
        Component* c = registered_[i];
        if (c && c->started_) f(c);
      }
    }
  }
  CompactLists();
}

// Systems added during a phase join from the next phase on; one removed during a
// phase is not called again.
template <class F>
void Engine::ForEachSystem(F&& f) {
  const auto depth = static_cast<size_t>(walkingSystems_);
  if (systemSnapshots_.size() <= depth) systemSnapshots_.resize(depth + 1);
  std::vector<EngineSystem*>& snapshot = systemSnapshots_[depth];
  snapshot.assign(systems_.begin(), systems_.end());
  const std::uint64_t removedBefore = systemsRemoved_;
  ++walkingSystems_;
  for (EngineSystem* sys : snapshot) {
    if (systemsRemoved_ != removedBefore &&
        std::find(systems_.begin(), systems_.end(), sys) == systems_.end())
      continue;
    // A system that throws is logged; the others and the frame go on.
    Guarded(nullptr, "An engine system's frame phase", [&] { f(sys); });
  }
  if (--walkingSystems_ == 0) retiredSystems_.clear();
}

void Engine::StepFrame(double unscaledDelta) {
  // Whatever escapes a frame (a scene builder that throws), the next one starts clean.
  Restore<bool> frameFlag(inFrame_);
  Restore<bool> fixedFlag(time_.inFixedTimeStep);
  inFrame_ = true;
  TimeState& t = time_;
  ++t.frameCount;
  float unscaled = static_cast<float>(unscaledDelta);
  t.unscaledDeltaTime = unscaled;
  t.unscaledTime += unscaled;
  t.realtimeSinceStartup = config_.fixedFrameTime ? t.realtimeSinceStartup + unscaledDelta
                                                  : clock_->Now() - startClock_;
  float scaled = std::min(unscaled, t.maximumDeltaTime) * t.timeScale;
  t.deltaTime = scaled;
  t.time += scaled;

  RunPendingStarts();

  // Fixed steps catch up with the scaled clock.
  t.fixedAccumulator += scaled;
  const double step = t.fixedDeltaTime;
  while (t.fixedAccumulator + 1e-7 >= step) {
    t.fixedAccumulator -= step;
    t.fixedTime += t.fixedDeltaTime;
    t.fixedUnscaledTime += t.fixedDeltaTime;
    t.inFixedTimeStep = true;
    ForEachRegistered(FrameCallbacks::kFixedUpdate, [](Component* c) { Guarded(c, "FixedUpdate", [&] { c->FixedUpdate(); }); });
    ForEachSystem([&](EngineSystem* sys) { sys->FixedStep(t.fixedDeltaTime); });
    routines_.RunFixedStep();
    t.inFixedTimeStep = false;
    RunPendingStarts();
  }
  if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;

  ForEachRegistered(FrameCallbacks::kUpdate, [](Component* c) { Guarded(c, "Update", [&] { c->Update(); }); });
  routines_.RunUpdate();
  ForEachSystem([&](EngineSystem* sys) { sys->Update(t.deltaTime); });
  ForEachRegistered(FrameCallbacks::kLateUpdate, [](Component* c) { Guarded(c, "LateUpdate", [&] { c->LateUpdate(); }); });
  ForEachSystem([&](EngineSystem* sys) { sys->LateUpdate(t.deltaTime); });
  routines_.RunEndOfFrame();
  ForEachSystem([](EngineSystem* sys) { sys->EndOfFrame(); });

  const size_t live = Object::LiveObjectCount();
  persistent_->FlushDestroyed();
  active_->FlushDestroyed();
  if (const size_t left = Object::LiveObjectCount(); left < live) gObjectsGoneSinceTrim += live - left;
  if (gObjectsGoneSinceTrim >= kObjectsGoneBetweenTrims || gTrimAfterFrame) {
    gObjectsGoneSinceTrim = 0;
    gTrimAfterFrame = false;
    malloc_trim(0);
  }
  CompactLists();
  AdvanceSceneLoads();
  if (pendingScene_) DoSceneLoad();

  ForEachSystem([](EngineSystem* sys) { sys->Render(); });
}

void Engine::Register(Component* c) {
  c->registered_ = true;
  c->updateIndex_ = static_cast<int>(registered_.size());
  registered_.push_back(c);
  const FrameCallbacks calls = c->FrameCallbacksOverridden();
  const bool ownAnswer = calls.type && *calls.type == typeid(*c);
  // The application callbacks reach every component, whatever its mask.
  registeredCallbacks_.push_back(
      static_cast<std::uint8_t>((ownAnswer ? calls.mask : FrameCallbacks::kAll) |
                                FrameCallbacks::kEveryComponent));
  AddToCallLists(registered_.size() - 1);
  if (!c->started_) pendingStart_.push_back(Ref<Component>(c));
  register_watch::Notify(c, true);
}

void Engine::Unregister(Component* c) {
  if (c->updateIndex_ >= 0 && static_cast<size_t>(c->updateIndex_) < registered_.size() &&
      registered_[static_cast<size_t>(c->updateIndex_)] == c) {
    registered_[static_cast<size_t>(c->updateIndex_)] = nullptr;
    ++registeredHoles_;
  }
  c->registered_ = false;
  c->updateIndex_ = -1;
  register_watch::Notify(c, false);
}

void Engine::CompactLists() {
  // Holes are skipped by every walk; closing them costs a pass over the list,
  // so it waits until they are as many as the components.
  if (iterating_ > 0 || registeredHoles_ == 0 || registeredHoles_ * 2 < registered_.size()) return;
  registeredHoles_ = 0;
  size_t w = 0;
  for (size_t r = 0; r < registered_.size(); ++r) {
    Component* c = registered_[r];
    if (!c) continue;
    c->updateIndex_ = static_cast<int>(w);
    registeredCallbacks_[w] = registeredCallbacks_[r];
    registered_[w++] = c;
  }
  registered_.resize(w);
  registeredCallbacks_.resize(w);
  for (auto& list : callList_) list.clear();
  for (size_t i = 0; i < w; ++i) AddToCallLists(i);
}

void Engine::AddToCallLists(size_t index) {
  const std::uint8_t mask = registeredCallbacks_[index];
  for (int k = 0; k < 3; ++k)
    if (mask & (1u << k)) callList_[k].push_back(static_cast<std::uint32_t>(index));
}

const std::vector<std::uint32_t>* Engine::CallList(std::uint8_t callbacks) const {
  switch (callbacks) {
    case FrameCallbacks::kFixedUpdate: return &callList_[0];
    case FrameCallbacks::kUpdate: return &callList_[1];
    case FrameCallbacks::kLateUpdate: return &callList_[2];
    default: return nullptr;
  }
}

void Engine::RunPendingStarts() {
  // Components enabled during a Start get theirs in the same pass.
  for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c || c->started_ || !c->registered_) continue;
      c->started_ = true;
      Guarded(c, "Start", [&] { c->Start(); });
    }
  }
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  if (!builders_.count(name)) buildOrder_.push_back(name);
  builders_[name] = std::move(builder);
}

std::string Engine::SceneNameAt(int buildIndex) const {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildOrder_.size()) return {};
  return buildOrder_[static_cast<size_t>(buildIndex)];
}

int Engine::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < buildOrder_.size(); ++i)
    if (buildOrder_[i] == name) return static_cast<int>(i);
  return -1;
}

bool Engine::HasScene(const std::string& name) const { return builders_.count(name) > 0; }

bool Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    log::Write(LogLevel::Error, "Scene '" + name + "' couldn't be loaded: it is not registered");
    return false;
  }
  pendingScene_ = name;
  // Outside a frame the load happens at once; a load asked for while a scene is
  // being built waits for the end of the next frame.
  if (!inFrame_ && !loadingScene_) DoSceneLoad();
  return true;
}

AsyncOperation Engine::LoadSceneAsync(const std::string& name) {
  AsyncOperation operation;
  if (!HasScene(name)) {
    log::Write(LogLevel::Error, "Scene '" + name + "' couldn't be loaded: it is not registered");
    operation.state()->done = true;
    return operation;
  }
  backgroundLoads_.push_back(BackgroundLoad{name, operation.state()});
  return operation;
}

void Engine::AdvanceSceneLoads() {
  // Building a scene is instant here, so the "loading" is two frames of
  // progress; what matters to callers is the hold at 0.9 until activation.
  constexpr float kStep = 0.45f;
  constexpr float kHeld = 0.9f;
  for (BackgroundLoad& load : backgroundLoads_) {
    if (load.state->progress + 1e-6f < kHeld) load.state->progress = std::min(kHeld, load.state->progress + kStep);
  }
  // One activation per frame: it replaces the scene the others were asked from.
  for (size_t i = 0; i < backgroundLoads_.size(); ++i) {
    BackgroundLoad& load = backgroundLoads_[i];
    if (load.state->progress + 1e-6f < kHeld || !load.state->allowActivation) continue;
    BackgroundLoad ready = std::move(load);
    backgroundLoads_.erase(backgroundLoads_.begin() + static_cast<std::ptrdiff_t>(i));
    pendingScene_ = ready.name;
    DoSceneLoad();
    ready.state->Finish();
    return;
  }
}

void Engine::DoSceneLoad() {
  std::string name = *pendingScene_;
  pendingScene_.reset();
  Restore<bool> loading(loadingScene_);
  loadingScene_ = true;
  active_->DestroyAll();
  active_ = std::make_unique<Scene>(name, this);
  time_.timeSinceLevelLoadStart = time_.time;
  builders_[name](*active_);
  loadingScene_ = false;
  sceneLoaded.Raise(name);
}

size_t detail::NextSystemSlot() {
  static size_t next = 0;
  return next++;
}

void Engine::Attach(size_t slot, std::unique_ptr<EngineSystem> system) {
  if (bySlot_.size() <= slot) bySlot_.resize(slot + 1, nullptr);
  EngineSystem* s = system.get();
  bySlot_[slot] = s;
  ownedSystems_.push_back(std::move(system));
  systems_.push_back(s);
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

void Engine::Detach(size_t slot) {
  if (slot >= bySlot_.size() || !bySlot_[slot]) return;
  EngineSystem* s = bySlot_[slot];
  bySlot_[slot] = nullptr;
  std::erase(systems_, s);
  ++systemsRemoved_;
  auto it = std::find_if(ownedSystems_.begin(), ownedSystems_.end(),
                         [s](const auto& p) { return p.get() == s; });
  if (it == ownedSystems_.end()) return;
  // A phase may still hold it in its snapshot.
  retiredSystems_.push_back(std::move(*it));
  ownedSystems_.erase(it);
  if (walkingSystems_ == 0) retiredSystems_.clear();
}

void Engine::SendApplicationPause(bool paused) {
  ForEachRegistered(FrameCallbacks::kEveryComponent, [&](Component* c) { Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
}

void Engine::SendApplicationFocus(bool focused) {
  Application::SetFocused(focused);
  ForEachRegistered(FrameCallbacks::kEveryComponent, [&](Component* c) { Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); }); });
}

void Engine::SendApplicationQuit() {
  ForEachRegistered(FrameCallbacks::kEveryComponent, [&](Component* c) { Guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
}

}  // namespace platform
