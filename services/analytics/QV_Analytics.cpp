#include "services/analytics/QV_Analytics.h"

namespace qv {

void QV_Analytics::OnPause(bool pause) {
  if (!pause) return;
  LastSeen(Now());
  SaveData();
}

void QV_Analytics::OnExit() {
  LastSeen(Now());
  SaveData();
}

}  // namespace qv
