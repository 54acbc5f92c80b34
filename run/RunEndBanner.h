#pragma once
// The banner the level controller places at the gateway after a run's last
// regular floor: on its first frame it shows one of its victory texts and
// plays its opening tween from the start.
#include <string>
#include <vector>

#include "platform/assets/RefJson.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TextMesh.h"

namespace qv {

class RunEndBanner : public platform::Component {
  PLATFORM_COMPONENT(RunEndBanner)

 public:
  std::vector<std::string> victoryTexts;
  platform::Ref<platform::TextMesh> bannerText;  // drawn in the world at the gateway
  std::string openTweenId;

  void Start() override;

  template <class V>
  void Fields(V& v) {
    v("victoryTexts", victoryTexts);
    v("bannerText", bannerText);
    v("openTweenId", openTweenId);
  }
};

}  // namespace qv
