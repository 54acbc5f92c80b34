#include "core/UIBehaviour.h"

#include "core/BaseGameController.h"

namespace qv {

BaseUIController* UIRoot(const BaseGameController* hub) {
  return hub ? dynamic_cast<BaseUIController*>(hub->uiController.Behaviour()) : nullptr;
}

}  // namespace qv
