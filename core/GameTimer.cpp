#include "core/GameTimer.h"

#include "core/AbstractGameController.h"

namespace qv {

float GameTimer::CurrentTime() const {
  const AbstractGameController* hub = AbstractGameController::AbstractGC();
  return hub ? hub->GameTime() : 0.0f;
}

}  // namespace qv
