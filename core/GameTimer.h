#pragma once
// A Timer on the hub's game time: it stands still while the game is paused,
// not started or in a tutorial, however much real time passes.
#include "toolkit/Timer.h"

namespace qv {

class GameTimer : public Timer {
 public:
  using Timer::Timer;
  // The hub's game time; 0 while there is no hub.
  float CurrentTime() const override;
};

}  // namespace qv
