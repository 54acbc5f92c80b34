/*
 * Passes the call straight on to the listeners wired to onOpenSaveSlots.
 */
#include "services/debug/DebugTrigger.h"

namespace qv {

void DebugTrigger::OpenSaveSlots() { onOpenSaveSlots.Invoke(); }

}  // namespace qv
