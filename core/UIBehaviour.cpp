#include "core/UIBehaviour.h"

#include "core/BaseGameController.h"

namespace qv {

BaseUIController* UIRoot(const BaseGameController* hub) {
  return hub ? dynamic_cast<BaseUIController*>(hub->uiController.Behaviour()) : nullptr;
}

MessageBarBase* UIMessageBar(const BaseGameController* hub) {
  BaseUIController* ui = UIRoot(hub);
  return ui ? ui->MessageBar() : nullptr;
}

}  // namespace qv
