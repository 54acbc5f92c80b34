#pragma once
// The hero collects what lies on the floor through its pickup range: a
// trigger on the pickup layer on the hero's object or under it. Pickups
// touch it with their own triggers (or, for coin and gem particles, by
// lying inside it); nothing is collected by its distance to the hero.
namespace platform {
class Collider;
}

namespace qv {

class PlayerInstance;

inline constexpr int kPickupLayer = 22;  // PlayerPickupRange

// The living hero whose pickup range `other` is, or null.
PlayerInstance* HeroOfPickupRange(const platform::Collider& other);

}  // namespace qv
