/*
 * Stores the popup as the module's host, which modules later ask for the equipped item.
 */
#include "items/screens/InventoryModuleBase.h"

#include "items/screens/InventoryUIController.h"

namespace qv {

void InventoryModuleBase::Setup(InventoryUIController* host) { inventory.Reset(host); }

}  // namespace qv
