#include "platform/assets/AsyncOperation.h"

#include "platform/scene/Engine.h"

namespace platform {

namespace {
// Finishes operations one frame after they were asked for.
class DelayedCompletions : public EngineSystem {
 public:
  struct Item {
    std::shared_ptr<AsyncOperation::State> state;
    int frame;
  };
  std::vector<Item> items;
  void Update(float) override {
    int now = Time::frameCount();
    std::vector<Item> due;
    std::erase_if(items, [&](const Item& i) {
      if (i.frame >= now) return false;
      due.push_back(i);
      return true;
    });
    for (auto& i : due) i.state->Finish();
  }
};
}  // namespace

void AsyncOperation::FinishNextFrame() {
  if (Engine* e = Engine::Current())
    e->OwnedSystem<DelayedCompletions>().items.push_back({state_, Time::frameCount()});
  else
    state_->Finish();
}

}  // namespace platform
