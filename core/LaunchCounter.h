#pragma once
// The analytics record's count of the application's launches, for the
// folders below the services that only read it.

namespace qv {

class LaunchCounter {
 public:
  virtual ~LaunchCounter() = default;
  // Grows when the application comes back from the background.
  virtual int LaunchCount() = 0;
};

}  // namespace qv
