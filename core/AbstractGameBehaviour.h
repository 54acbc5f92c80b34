#pragma once
// Root of every game component.
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace qv {

class ISaveController;

class AbstractGameBehaviour : public platform::Component {
 public:
  virtual platform::Vector3 Position() const;
  virtual void SetPosition(platform::Vector3 position);
  virtual ISaveController* Preferences() const = 0;
  virtual ISaveController* SaveGame() const = 0;
  virtual bool IsNotRunning() const = 0;
  bool IsRunning() const { return !IsNotRunning(); }

 protected:
  virtual void OnInitialize() = 0;
};

}  // namespace qv
