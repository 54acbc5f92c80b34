#pragma once
// The start pack's popup as its manager makes and shows it.
#include "core/GameBehaviour.h"
#include "platform/scene/Ref.h"

namespace qv {

class OfferManager;

class StartPackPopupBase : public GameBehaviour {
 public:
  // The manager that made it (its record says whether this is the last chance).
  platform::Ref<OfferManager> manager;

  virtual void Show() = 0;
  virtual void SetLastChance() = 0;
};

}  // namespace qv
