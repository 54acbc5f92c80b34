#pragma once
// Bases of the screen classes. SelfAssign is a hook nothing calls; screens
// keep it empty.
#include "core/GameBehaviour.h"

namespace qv {

class UIController;

class BaseUIBehaviour : public GameBehaviour {
 public:
  virtual void SelfAssign(UIController* controller) = 0;
};

class UIBehaviour : public BaseUIBehaviour {};

// A screen root outside the UIElement line.
class UIGameBehaviour : public GameBehaviour {
 public:
  virtual void SelfAssign(UIController* controller) = 0;
};

// Root of the screen controller.
class BaseUIController : public GameBehaviour {
 public:
  virtual UIController* This() = 0;
};

}  // namespace qv
