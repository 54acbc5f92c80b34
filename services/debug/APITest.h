#pragma once
// A micro test of what a call and an event raise cost: each measurement runs
// `number` times inside a named stopwatch that logs its time.
#include "platform/scene/Component.h"

namespace qv {

class APITest : public platform::Component {
  PLATFORM_COMPONENT(APITest)

 public:
  static constexpr int NUMBER = 100000000;

  // Repetitions of each measurement (smaller in tests).
  int number = NUMBER;

  void RunNow();
  void FunctionCallTests();
  void EventTests();

  // The targets being measured; they only count, so no call is optimised away.
  void CallMe();
  void OnInt(int value);

  long long calls = 0;
  long long intSum = 0;
};

}  // namespace qv
