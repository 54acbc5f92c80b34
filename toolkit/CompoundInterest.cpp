#include "toolkit/CompoundInterest.h"

#include <cmath>

#include "toolkit/MathU.h"

namespace qv {

double BasicCompoundInterestData::Calculate(double level) const {
  return base * std::pow(interestRate + 1, level);
}

double CompoundInterestData::Calculate(double level) const {
  return CompoundInterest::Calculate(*this, level);
}

double CompoundInterest::Calculate(const CompoundInterestData& data, double things) {
  return data.base * std::pow(data.Body(), data.timesPerThing * things);
}

double CompoundInterest::Calculate(double startValue, double interestRate, int timesPerThing,
                                   double things, double interestFloor) {
  return std::pow(interestRate / timesPerThing + interestFloor, timesPerThing * things) *
         startValue;
}

std::uint64_t CompoundInterest::Calculate(std::uint64_t startValue, double interestRate,
                                          int timesPerThing, double things, double interestFloor) {
  return MathU::ToULong(Calculate(static_cast<double>(startValue), interestRate, timesPerThing,
                                  things, interestFloor));
}

}  // namespace qv
