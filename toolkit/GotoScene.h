#pragma once
// Scene changes from a button or a script: at once, or in the background
// with the load's progress reported each frame.
#include <functional>
#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace qv {

class GotoScene : public platform::Component {
  PLATFORM_COMPONENT(GotoScene)

 public:
  bool IsLoading() const { return isLoading.IsRunning(); }
  void GotoDirect(const std::string& scene);
  // Ignored while a load runs. progress (optional) gets 0 to 1 once per frame.
  void GotoAsync(const std::string& scene, std::function<void(float)> progress = {});

  platform::RoutineHandle isLoading;

 private:
  platform::Routine LoadAsync(std::string scene, std::function<void(float)> progress);
};

}  // namespace qv
