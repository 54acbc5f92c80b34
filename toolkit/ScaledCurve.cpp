#include "toolkit/ScaledCurve.h"

#include "toolkit/DevLog.h"

namespace qv {

float ScaledCurve::EndTime() const {
  if (curve.length() == 0) {
    DevLog::LogError(nullptr, "[ScaledCurve] EndTime of a curve without keys; using 0");
    return 0.0f;
  }
  return curve.lastKeyTime();
}

}  // namespace qv
