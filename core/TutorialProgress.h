#pragma once
// The tutorials as the services follow them: when they are initialised,
// when the first run is done, and whether the lootbox tutorial is.
#include "toolkit/TypedEvents.h"

namespace qv {

class TutorialProgress {
 public:
  virtual ~TutorialProgress() = default;
  virtual ActionEvent& TutorialInitialized() = 0;
  virtual ActionEvent& TutorialCompleted() = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool LootboxTutorialCompleted() = 0;
};

}  // namespace qv
