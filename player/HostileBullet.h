#pragma once
// A bullet fired at the hero: the hero's contact trigger takes its shot's
// damage, credited to its shooter, and ends its flight. The enemies' pooled
// bullet is one.
#include "player/BulletBase.h"

namespace qv {

class HostileBullet : public BulletBase {
 public:
  // Shown and not yet back in its pool.
  virtual bool InFlight() const = 0;
  // Ends the flight: the impact effect when asked, trails cleared, back to
  // its pool hidden. A bullet already back is left alone.
  virtual void Deactivate(bool playVFX) = 0;
};

}  // namespace qv
