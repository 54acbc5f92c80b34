/*
 * Runs the remote-config code without a network or a real clock. A service built here gets an HTTP
 * function that only counts the request and queues its callback, so a request stays open until the
 * test calls Answer. StartController brings the services up, builds the controller, initialises it
 * and steps one frame, after which a test can answer. Time comes from now_, which a test moves by
 * hand.
 */
#pragma once
// Shared pieces of the live-services tests: a data folder of the test's own,
// a remote controller over the real platform whose HTTP answers the test
// gives by hand, and a controller stand-in holding texts per key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "services/remote/BaseRemoteConfigFirebase.h"
#include "services/remote/RemoteController.h"
#include "services/startup/AnalyticsCrashlytics.h"
#include "services/startup/FirebaseCore.h"
#include "support/SceneFixture.h"

namespace servicestest {

using TimePoint = platform::DateTime;

// Holds a text per key; everything else answers as a controller with data.
class TextController : public qv::IRemoteController {
 public:
  std::map<std::string, std::string> texts;
  bool hasData = true;
  qv::RemoteData data;

  bool IsInitialized() const override { return true; }
  bool HasData() const override { return hasData; }
  qv::RemoteData& Data() override { return data; }
  // A missing key reads as empty text. IsRemoteConfigDataNew builds on this, so a key that is
  // absent and one stored with "" both count as not new.
  std::string RemoteText(const std::string& key) override {
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
  }
  bool IsRemoteConfigDataNew(const std::string& key) override { return !RemoteText(key).empty(); }
  void OnRemoteChanges() override {}
  void OnRemoteFailed() override {}
};

class ServicesTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(testing::TempDir()) /
           (std::string("services-") + info->test_suite_name() + "-" + info->name() + "-" +
            std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    platform::storage::SetDataFolder(dir_);
    platform::Preferences::ResetDevice();
    // This state is static and would carry over from one test to the next, so it is reset both
    // before and after each test.
    qv::FirebaseCore::ResetForTesting();
    qv::FirebaseCore::SetDependencyCheckForTesting({});
  }
  void TearDown() override {
    qv::FirebaseCore::ResetForTesting();
    qv::FirebaseCore::SetDependencyCheckForTesting({});
    platform::Preferences::ResetDevice();
    platform::storage::SetDataFolder({});
    std::filesystem::remove_all(dir_);
  }

  // Creates missing parent folders and replaces a file that is already there.
  void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  void ServicesReady() {
    qv::FirebaseCore::Initialize();
    qv::FirebaseCore::WaitForCheck();
  }

  std::unique_ptr<qv::RemoteConfigService> MakeService(const std::string& endpoint) {
    qv::RemoteServiceSettings settings;
    settings.endpoint = endpoint;
    return MakeService(settings);
  }
  std::unique_ptr<qv::RemoteConfigService> MakeService(const qv::RemoteServiceSettings& settings) {
    auto service = std::make_unique<qv::RemoteConfigService>(settings, dir_ / "defaults.json",
                                                             dir_ / "remote-cache.json");
    // Both functions capture the fixture, so a service must not be used after the fixture is gone.
    service->SetClock([this] { return now_; });
    service->SetHttp([this](const std::string&, float,
                            std::function<void(qv::RemoteConfigService::HttpResult)> done) {
      ++requests_;
      pending_.push_back(std::move(done));
    });
    return service;
  }
  // The endpoint is only a setting here: the replaced HTTP function ignores the address it is
  // given.
  qv::RemoteController* MakeController(const std::string& endpoint = "http://127.0.0.1:1/remote") {
    qv::RemoteServiceSettings settings;
    settings.endpoint = endpoint;
    return MakeController(settings);
  }
  qv::RemoteController* MakeController(const qv::RemoteServiceSettings& settings) {
    auto* controller = scene().CreateGameObject("RemoteController")->AddComponent<qv::RemoteController>();
    // The platform has to be in place before Initialize, which is why StartController initialises
    // only after this returns.
    controller->platform = std::make_unique<qv::RemoteConfigFirebase>(MakeService(settings));
    return controller;
  }
  // Services ready, a controller made and initialised, and its start-up request sent.
  qv::RemoteController* StartController() {
    ServicesReady();
    qv::RemoteController* controller = MakeController();
    controller->Initialize();
    Step();  // the waiting routine sees the platform ready and requests
    return controller;
  }
  // Answers the oldest open request; its result reaches the controller next frame.
  void Answer(int status, const std::string& body, int retryAfter = -1) {
    // An answer without an open request fails the test here, before the empty queue is touched.
    ASSERT_FALSE(pending_.empty());
    // The callback leaves the queue before it runs, so a request it sends in turn joins the end
    // and is not removed by mistake.
    auto done = std::move(pending_.front());
    pending_.pop_front();
    // Status 0 stands for a request that never got through and carries an error text; any other
    // status, such as 200 or 500, has an empty one.
    done({status, body, status == 0 ? "connection refused" : "", retryAfter});
  }

  std::filesystem::path dir_;
  TimePoint now_ = platform::DateTime(2026, 12, 27, 12, 0, 0, platform::DateTimeKind::Utc);
  // Callbacks of the open requests, oldest first.
  std::deque<std::function<void(qv::RemoteConfigService::HttpResult)>> pending_;
  // Counts requests sent, and answering does not lower it, so a test can tell whether another one
  // went out.
  int requests_ = 0;
};

}  // namespace servicestest
