#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {
uint64_t KeyOf(uint32_t x, uint32_t y) {
  return x < y ? (uint64_t(x) << 32 | y) : (uint64_t(y) << 32 | x);
}
}  // namespace

void ContactTracker::Add(ContactSample s) {
  if (s.idA > s.idB) {
    std::swap(s.idA, s.idB);
    std::swap(s.a, s.b);
    s.normalOnA = -s.normalOnA;
  }
  const uint64_t key = KeyOf(s.idA, s.idB);
  samples_.push_back({key, static_cast<uint32_t>(samples_.size()), std::move(s)});
}

const std::vector<ContactEvent>& ContactTracker::EndStep() {
  std::sort(samples_.begin(), samples_.end(), [](const Sample& x, const Sample& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });
  points_.clear();
  current_.clear();
  for (size_t i = 0; i < samples_.size();) {
    size_t j = i;
    bool trigger = false;
    const size_t first = points_.size();
    for (; j < samples_.size() && samples_[j].key == samples_[i].key; ++j) {
      const ContactSample& s = samples_[j].s;
      trigger |= s.trigger;
      points_.push_back({s.point, s.normalOnA, s.separation});
    }
    const ContactSample& s = samples_[i].s;
    current_.push_back({samples_[i].key, s.idA, s.idB, s.a, s.b, trigger, first, j - i});
    i = j;
  }

  events_.clear();
  auto event = [](ContactPhase phase, const Pair& p, bool withPoints) {
    ContactEvent e;
    e.phase = phase;
    e.trigger = p.trigger;
    e.idA = p.idA;
    e.idB = p.idB;
    e.a = p.a;
    e.b = p.b;
    if (withPoints && !p.trigger) {
      e.firstPoint = p.firstPoint;
      e.pointCount = p.pointCount;
    }
    return e;
  };
  enters_.clear();
  stays_.clear();
  size_t a = 0, b = 0;
  while (a < previous_.size() || b < current_.size()) {
    if (b == current_.size() || (a < previous_.size() && previous_[a].key < current_[b].key)) {
      events_.push_back(event(ContactPhase::Exit, previous_[a++], false));
    } else if (a == previous_.size() || current_[b].key < previous_[a].key) {
      enters_.push_back(event(ContactPhase::Enter, current_[b++], true));
    } else {
      stays_.push_back(event(ContactPhase::Stay, current_[b++], true));
      ++a;
    }
  }
  events_.insert(events_.end(), enters_.begin(), enters_.end());
  events_.insert(events_.end(), stays_.begin(), stays_.end());
  std::swap(previous_, current_);
  return events_;
}

}  // namespace platform
