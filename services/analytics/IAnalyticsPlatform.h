#pragma once
// One analytics destination.
#include <string>

#include "services/analytics/AnalyticPlatforms.h"
#include "services/analytics/Dic.h"

namespace qv {

class GameController;

class IAnalyticsPlatform {
 public:
  virtual ~IAnalyticsPlatform() = default;
  // The destination's name in error logs ("Amplitude", "FireBase", "AppsFlyer").
  virtual std::string TAG() const = 0;
  virtual void PlanCompatibileV1() = 0;
  virtual void Initialize(GameController* gc) = 0;
  virtual void SetGDPR(bool state, AnalyticPlatforms sendTo) = 0;
  // `parameters` may be none.
  virtual void SendEvent(const std::string& name, const Dic* parameters, AnalyticPlatforms sendTo) = 0;
  virtual void SetProperty(const std::string& name, const DicValue& value, AnalyticPlatforms sendTo) = 0;
};

}  // namespace qv
