#pragma once
// Turns the touching points of each physics step into contact events: a pair
// that touches now and did not last step enters, one that touched and still
// does stays, one that no longer touches exits. Knows nothing of the physics
// library; the world feeds it points after the step and delivers the events.
//
// Events come exits first, then enters, then stays; within each, in the order
// of the pair's ids (the order in which the colliders joined the world).
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace platform {

class Collider;

enum class ContactPhase { Enter, Stay, Exit };

// One touching point of a step, seen from collider `a`.
struct ContactSample {
  uint32_t idA = 0, idB = 0;  // the colliders' ids in the world; any order
  Ref<Collider> a, b;
  bool trigger = false;
  Vector3 point;
  Vector3 normalOnA;  // from b towards a
  float separation = 0;
};

struct ContactEvent {
  ContactPhase phase = ContactPhase::Enter;
  bool trigger = false;
  uint32_t idA = 0, idB = 0;  // idA < idB
  Ref<Collider> a, b;
  // This step's points of the pair (none for exits and triggers), normals from b towards a.
  size_t firstPoint = 0, pointCount = 0;
};

struct ContactSamplePoint {
  Vector3 point, normalOnA;
  float separation = 0;
};

class ContactTracker {
 public:
  // Forgets this step's points; the pairs of the last step are kept to compare.
  void BeginStep() { samples_.clear(); }
  void Add(ContactSample sample);
  // Compares this step's pairs with the last step's and answers the events.
  const std::vector<ContactEvent>& EndStep();

  const std::vector<ContactEvent>& events() const { return events_; }
  const std::vector<ContactSamplePoint>& points() const { return points_; }
  size_t touchingPairs() const { return previous_.size(); }

 private:
  struct Sample {
    uint64_t key;
    uint32_t order;
    ContactSample s;
  };
  struct Pair {
    uint64_t key;
    uint32_t idA, idB;
    Ref<Collider> a, b;
    bool trigger;
    size_t firstPoint, pointCount;
  };
  std::vector<Sample> samples_;
  std::vector<Pair> previous_, current_;
  std::vector<ContactSamplePoint> points_;
  std::vector<ContactEvent> events_;
  std::vector<ContactEvent> enters_, stays_;  // kept between steps for their capacity
};

}  // namespace platform
