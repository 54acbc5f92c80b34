/*
 * Sets a random victory text if there are any, then restarts each tween found under the banner
 * with the opening id; an empty id restarts none.
 */
#include "run/RunEndBanner.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/TweenAnimation.h"
#include "toolkit/RandomExtensions.h"

namespace qv {

void RunEndBanner::Start() {
  if (bannerText && !victoryTexts.empty()) bannerText->text = RandomExtensions::GetRandom(victoryTexts);
  if (openTweenId.empty()) return;
  for (platform::TweenAnimation* tween :
       gameObject()->GetComponentsInChildren<platform::TweenAnimation>(true))
    if (tween->id == openTweenId) tween->Restart(true);
}

}  // namespace qv
