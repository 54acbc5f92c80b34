/*
 * Holds requested completions until the frame number has moved on, then runs their callbacks.
 */
#include "platform/scene/AsyncOperation.h"

#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace platform {

void DelayedCompletions::Update(float) {
  int now = Time::frameCount();
  std::vector<Item> due;
  // Due items leave items_ before any Finish, since a callback may add to it.
  std::erase_if(items_, [&](const Item& i) {
    if (i.frame >= now) return false;
    due.push_back(i);
    return true;
  });
  for (auto& i : due) i.state->Finish();
}

void AsyncOperation::FinishNextFrame() {
  if (auto* delayed = Engine::CurrentSystem<DelayedCompletions>())
    delayed->Add(state_, Time::frameCount());
  else
    state_->Finish();
}

}  // namespace platform
