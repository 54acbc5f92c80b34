#pragma once
// Something the hero may aim at besides enemies.
#include "platform/math/Vector3.h"

namespace qv {

class ITargetable {
 public:
  virtual ~ITargetable() = default;
  virtual int Priority() const = 0;
  virtual float TargetHeight() const = 0;
  virtual float RingSize() const = 0;
  virtual bool IsTargetable() const = 0;
  virtual platform::Vector3 GetPosition() const = 0;
};

}  // namespace qv
