/*
 * Start applies one random speed and action at once; a loop without end then waits a freshly drawn
 * interval and repeats the change about half the time.
 */
#include "run/CrowdMember.h"

#include "platform/random/Random.h"

namespace qv {

void Spectator::Start() {
  RandomizeActions();
  StartCoroutine(RandomizeLoop());
}

void Spectator::RandomizeActions() {
  if (!crowdAnimator) return;
  crowdAnimator->SetSpeed(randomSpeed.GetRandom());
  crowdAnimator->SetTrigger(idleTriggerAnim);
  crowdAnimator->SetInteger(actionIntAnim, platform::Random::Range(0, actionIntMax));
}

platform::Routine Spectator::RandomizeLoop() {
  while (true) {
    co_await platform::Wait(randomInterval.GetRandom());
    if (platform::Random::value() > 0.5f) RandomizeActions();
  }
}

}  // namespace qv
