#include "services/ads/FreeEnergyVideo.h"

#include "platform/scene/Ref.h"
#include "services/ads/IAdController.h"

namespace qv {

std::function<void(std::function<void(bool, bool)>)> FreeEnergyVideo(IAdController* ads) {
  return [adsRef = platform::Ref<IAdController>(ads)](std::function<void(bool, bool)> done) {
    if (!adsRef) return;
    adsRef->ShowIncentivized(
        AdPlacement::FreeEnergy,
        [done](bool rewarded) {
          if (done) done(true, rewarded);
        },
        [done](bool) {
          if (done) done(false, false);
        });
  };
}

}  // namespace qv
