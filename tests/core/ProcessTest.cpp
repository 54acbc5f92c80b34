#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppProcessController.h"
#include "core/LoadNextSceneAfter.h"
#include "support/SceneFixture.h"

namespace {

using qv::AppProcess;
using qv::AppProcessController;
using qv::ProcessState;

// A process that runs until released, noting the frame it started on.
class ManualProcess : public AppProcess {
  PLATFORM_COMPONENT(ManualProcess)
 public:
  bool release = false;
  int startedOnFrame = -1;
  void RegisterProcess() override { process = Run(); }

 private:
  platform::Routine Run() {
    startedOnFrame = platform::Time::frameCount();
    while (!release) co_await platform::NextFrame();
  }
};

class ProcessTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    engine().RegisterScene("Boot", [](platform::Scene&) {});
    engine().RegisterScene("MainGame", [this](platform::Scene& s) {
      ++mainBuilds_;
      s.CreateGameObject("Hub");
    });
    engine().RegisterScene("Third", [](platform::Scene&) {});
    engine().LoadScene("Boot");
    controller_ = scene().CreateGameObject("AppProcesses")->AddComponent<AppProcessController>();
    controller_->onProcessesComplete.AddListener([this] { ++completions_; });
  }

  ManualProcess* AddProcess(const std::string& name, std::vector<AppProcess*> dependencies = {}) {
    auto* p = scene().CreateGameObject(name)->AddComponent<ManualProcess>();
    for (AppProcess* d : dependencies) p->AddDependency(d);
    controller_->appProcesses.emplace_back(p);
    return p;
  }

  AppProcessController* controller_ = nullptr;
  int completions_ = 0;
  int mainBuilds_ = 0;
};

TEST_F(ProcessTest, DependentsStartOnlyAfterTheirDependenciesFinished) {
  // Listed before its dependencies: the array order must not matter.
  ManualProcess* a = nullptr;
  ManualProcess* b = nullptr;
  ManualProcess* both = AddProcess("Both");
  a = AddProcess("A");
  b = AddProcess("B");
  both->AddDependency(a);
  both->AddDependency(b);
  controller_->StartProcesses();
  const int startFrame = platform::Time::frameCount();

  EXPECT_EQ(a->State(), ProcessState::NOT_STARTED)
      << "processes start one frame after StartProcesses";
  Step();
  EXPECT_EQ(a->startedOnFrame, startFrame + 1);
  EXPECT_EQ(b->startedOnFrame, startFrame + 1);
  EXPECT_EQ(a->State(), ProcessState::RUNNING);
  EXPECT_EQ(both->State(), ProcessState::NOT_STARTED);

  a->release = true;
  Step(3);
  EXPECT_EQ(a->State(), ProcessState::FINISHED);
  EXPECT_EQ(both->State(), ProcessState::NOT_STARTED);

  b->release = true;
  Step(3);
  EXPECT_EQ(both->State(), ProcessState::RUNNING);
  EXPECT_EQ(completions_, 0);
  both->release = true;
  Step(6);
  EXPECT_EQ(completions_, 1);
  Step(5);
  EXPECT_EQ(completions_, 1);

  int finishedLines = 0;
  for (const auto& line : log_.lines())
    finishedLines += line.text.find("All processes finished!") != std::string::npos;
  EXPECT_EQ(finishedLines, 1);
  EXPECT_TRUE(log_.Contains("[App Processes] Process Both was started!"));
  EXPECT_TRUE(log_.Contains("[App Processes] Process Both was completed!"));
}

TEST_F(ProcessTest, TheMainSceneWaitsForTheLastProcessEvenWhenLoaded) {
  auto* loader = scene().CreateGameObject("Loader")->AddComponent<qv::LoadNextSceneAfter>();
  loader->appProcessController = controller_;
  auto* sceneLoad = loader->gameObject()->AddComponent<qv::SceneLoadProcess>();
  sceneLoad->sceneLoader = loader;
  controller_->appProcesses.emplace_back(sceneLoad);
  ManualProcess* slow = AddProcess("Slow");

  Step(20);
  EXPECT_EQ(sceneLoad->State(), ProcessState::FINISHED);
  ASSERT_TRUE(loader->asyncLoad);
  EXPECT_FLOAT_EQ(loader->asyncLoad->progress(), 0.9f);
  EXPECT_EQ(engine().activeSceneName(), "Boot");
  EXPECT_EQ(mainBuilds_, 0);

  slow->release = true;
  Step(5);
  EXPECT_EQ(engine().activeSceneName(), "MainGame");
  EXPECT_EQ(mainBuilds_, 1);
}

TEST_F(ProcessTest, AnEmptyProcessListStillActivatesTheNextScene) {
  auto* loader = scene().CreateGameObject("Loader")->AddComponent<qv::LoadNextSceneAfter>();
  loader->appProcessController = controller_;
  Step(5);
  EXPECT_TRUE(log_.Contains("[App Processes] No processes to run!"));
  EXPECT_EQ(completions_, 1);
  EXPECT_EQ(engine().activeSceneName(), "MainGame");
}

TEST_F(ProcessTest, TheSceneCanBeChosenByBuildIndex) {
  auto* loader = scene().CreateGameObject("Loader")->AddComponent<qv::LoadNextSceneAfter>();
  loader->useName = false;
  loader->sceneIndex = 2;
  loader->appProcessController = controller_;
  Step(5);
  EXPECT_EQ(engine().activeSceneName(), "Third");
}

TEST_F(ProcessTest, ABackgroundLoadHoldsAtNineTenthsUntilAllowed) {
  platform::AsyncOperation load = engine().LoadSceneAsync("MainGame");
  load.SetAllowSceneActivation(false);
  Step(10);
  EXPECT_FLOAT_EQ(load.progress(), 0.9f);
  EXPECT_FALSE(load.isDone());
  EXPECT_EQ(engine().activeSceneName(), "Boot");
  load.SetAllowSceneActivation(true);
  Step();
  EXPECT_TRUE(load.isDone());
  EXPECT_EQ(engine().activeSceneName(), "MainGame");

  platform::AsyncOperation unknown = engine().LoadSceneAsync("Nowhere");
  EXPECT_TRUE(unknown.isDone());
  EXPECT_EQ(unknown.progress(), 0.0f) << "a failed load does not report progress";
}

}  // namespace
