/*
 * Compares the cost of direct calls with event raises through one and two listeners, with and
 * without an int argument. RunNow runs both groups, and the shared counters add up across the
 * measurements, as nothing here resets them.
 */
#include "services/debug/APITest.h"

#include "toolkit/ApiTimer.h"
#include "toolkit/TypedEvents.h"

namespace qv {

void APITest::CallMe() { ++calls; }

void APITest::OnInt(int value) {
  ++calls;
  // At the default 100000000 repetitions one loop adds 4999999950000000, far beyond a 32-bit int.
  intSum += value;
}

void APITest::RunNow() {
  FunctionCallTests();
  EventTests();
}

void APITest::FunctionCallTests() {
  {
    ApiTimer timer("Call Me");
    for (int i = 0; i < number; ++i) CallMe();
  }
  {
    ApiTimer timer("On Int");
    for (int i = 0; i < number; ++i) OnInt(i);
  }
}

void APITest::EventTests() {
  ActionEvent plain;
  plain.AddListener(this, "CallMe", [this] { CallMe(); });
  {
    ApiTimer timer("Event 1 listener");
    for (int i = 0; i < number; ++i) plain.Invoke();
  }
  // Joins the first listener, so each raise now makes two calls.
  plain.AddListener(this, "CallMe again", [this] { CallMe(); });
  {
    ApiTimer timer("Event 2 listeners");
    for (int i = 0; i < number; ++i) plain.Invoke();
  }
  IntEvent withInt;
  withInt.AddListener(this, "OnInt", [this](int v) { OnInt(v); });
  {
    ApiTimer timer("Event int listener");
    for (int i = 0; i < number; ++i) withInt.Invoke(i);
  }
  withInt.AddListener(this, "OnInt again", [this](int v) { OnInt(v); });
  {
    ApiTimer timer("Event 2 int listener");
    for (int i = 0; i < number; ++i) withInt.Invoke(i);
  }
}

}  // namespace qv
