/*
 * Gives definitions value equality with a matching hash; rewards take no part, so two game offers
 * that differ only in their rewards are equal and hash alike.
 */
#include "services/offers/OfferDefinition.h"

#include <typeinfo>

namespace qv {

bool OfferDefinition::Equals(const OfferDefinition& other) const {
  if (this == &other) return true;
  return typeid(*this) == typeid(other) && name == other.name && timed == other.timed &&
         duration.ticks == other.duration.ticks;
}

std::size_t OfferDefinition::GetHashCode() const {
  std::size_t hash = std::hash<std::string>{}(name);
  hash = hash * 397 ^ std::hash<bool>{}(timed);
  hash = hash * 397 ^ std::hash<std::int64_t>{}(duration.ticks);
  return hash;
}

}  // namespace qv
