#pragma once
// A hub with an in-memory save store, the settings root, world progress
// over `count` worlds, analytics, and a trusted clock whose wall and
// monotonic readings the test moves by hand.
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "core/Core.h"
#include "core/CoreFixtures.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/IRemoteController.h"
#include "platform/time/TrustedClock.h"
#include "run/RunController.h"
#include "run/WorldController.h"
#include "services/analytics/QV_Analytics.h"
#include "services/remote/RemoteData.h"
#include "support/FakeRemote.h"

namespace progressiontest {

using FakeRemote = testsupport::FakeRemote;

class HubTest : public coretest::CoreSceneTest {
 protected:
  using Wall = std::chrono::system_clock;
  using Steady = std::chrono::steady_clock;

  void SetUp() override {
    CoreSceneTest::SetUp();
    qv::Core& core = LoadCore();
    // 2026-03-01 09:00 UTC on the device clock.
    wall_ = Wall::time_point(std::chrono::seconds(1772355600));
    steady_ = Steady::time_point(std::chrono::hours(1000));
    core.unbiasedTime() = platform::TrustedClock([this] { return wall_; }, [this] { return steady_; });
    core.unbiasedTime().StartSession();
    hubObject_ = scene().CreateGameObject("GameController");
    store_ = hubObject_->AddComponent<coretest::MemoryStore>();
    settings_ = hubObject_->AddComponent<qv::GameSettings>();
    hub_ = hubObject_->AddComponent<qv::GameController>();
    hub_->saveGame = store_;
    hub_->preferences = store_;
    hub_->gameSettings.Reset(settings_);
    analytics_ = scene().CreateGameObject("Analytics")->AddComponent<qv::QV_Analytics>();
    hub_->analytics.Set(analytics_);
    // The hub's own start (its Restart) runs now, before the test fills
    // slots and initialises each controller itself.
    Step();
  }

  void AddWorlds(int count) {
    collection_ = std::make_unique<qv::WorldCollection>();
    for (int w = 0; w < count; ++w) {
      qv::WorldSettings world;
      world.worldName = "World" + std::to_string(w);
      collection_->worlds.push_back(world);
    }
    world_ = scene().CreateGameObject("World")->AddComponent<qv::WorldController>();
    world_->worldCollection.Reset(collection_.get());
    hub_->worldController.Set(world_);
  }
  qv::RunController* AddRun() {
    run_ = scene().CreateGameObject("Run")->AddComponent<qv::RunController>();
    hub_->runController.Set(run_);
    return run_;
  }

  // Real time passes: both clocks move.
  void Elapse(std::chrono::seconds s) {
    wall_ += s;
    steady_ += s;
  }
  // The device clock is moved; no time passes.
  void MoveDeviceClock(std::chrono::seconds s) { wall_ += s; }
  // The application closes and reopens after `closed`: a new session reads
  // the device clock again.
  void Reopen(std::chrono::seconds closed) {
    Elapse(closed);
    qv::Core::Instance().unbiasedTime().EndSession();
    qv::Core::Instance().unbiasedTime().StartSession();
  }

  template <class T>
  T* Add(const char* name) {
    return scene().CreateGameObject(name)->AddComponent<T>();
  }

  Wall::time_point wall_;
  Steady::time_point steady_;
  platform::GameObject* hubObject_ = nullptr;
  coretest::MemoryStore* store_ = nullptr;
  qv::GameSettings* settings_ = nullptr;
  qv::GameController* hub_ = nullptr;
  qv::QV_Analytics* analytics_ = nullptr;
  qv::WorldController* world_ = nullptr;
  qv::RunController* run_ = nullptr;
  std::unique_ptr<qv::WorldCollection> collection_;
};

}  // namespace progressiontest
